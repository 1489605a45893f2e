/*
 * Shows the pictures of the sprites folder as a scrolling grid of named tiles and plays sounds and
 * music on key presses. Build sets up the camera, the help band, the lists of pictures and sounds,
 * and then the tiles; the lists must be filled before Layout and FitCamera use them. Scrolling
 * moves the camera, not the tiles, and the band and caption are its children, so they stay in
 * view. In each frame Update fits the view, applies keys and dragging to the camera's height, and
 * fits again to bring it back within the limits.
 */
#include "shell/scenes/gallery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/audio_device.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

namespace mirlobo {

namespace {
constexpr const char* kHelp =
    "Drag, Up/Down or Page Up/Down: scroll\nSpace: next sound   Backspace: previous   M: music";
constexpr float kLabelSize = 0.15f;     // a name's letters, world units
constexpr float kLabelWidth = 1.44f;    // the widest a name may be (the tile is 1.54 wide)
constexpr float kTwoLineSize = 0.125f;  // a name broken in two lines

// Width of a text in world units at a font size, as the device draws it; 0 without a device.
float LabelWidth(RenderDevice* device, const std::string& text, float fontSize) {
    // A width of 0 counts as fitting, so without a device names stay on one line at full size.
    if (!device) return 0;
    constexpr float kPx = 64;
    TextStyle style;
    style.sizePx = kPx;
    style.align = TextAlign::Center;
    // Measured once at 64 pixels and scaled down: 640 pixels at a font size of 0.15 give 1.5
    // units.
    return static_cast<float>(device->Text(text, style).width) / kPx * fontSize;
}

// A long picture name is broken after the underscore nearest its middle.
std::string BrokenInTwo(const std::string& name) {
    // Comparing twice the position with the length avoids halves, and the signed casts keep the
    // difference from wrapping below zero. In "boost_colorful_bomb" (19 letters) the underscores
    // at 5 and 14 are both 9 off, and the first wins a tie: "boost_" over "colorful_bomb". A name
    // without an underscore comes back unchanged.
    size_t best = std::string::npos;
    for (size_t at = name.find('_'); at != std::string::npos; at = name.find('_', at + 1))
        if (best == std::string::npos ||
            std::abs(static_cast<long>(2 * at) - static_cast<long>(name.size())) <
                std::abs(static_cast<long>(2 * best) - static_cast<long>(name.size())))
            best = at;
    if (best == std::string::npos) return name;
    return name.substr(0, best + 1) + "\n" + name.substr(best + 1);
}
}  // namespace

std::vector<std::string> Gallery::PictureNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that can't be opened gives an empty loop and a log line, not an
    // exception.
    for (auto& e : std::filesystem::directory_iterator(Resources::AssetPath("sprites"), ec))
        if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
    if (ec) Log::Error("cannot list {}: {}", Resources::AssetPath("sprites").string(), ec.message());
    // Directory order is unspecified; sorting gives each picture a predictable place.
    std::sort(names.begin(), names.end());
    return names;
}

Gallery* Gallery::Build() {
    auto* root = GameObject::Create("Gallery");
    auto* g = root->AddComponent<Gallery>();
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    g->camera_ = cam->AddComponent<Camera>();
    g->camera_->backgroundColor = Color::RGBA8(0x4a, 0x3f, 0x6b);
    // The key help on an opaque band in front of the pictures, which scroll under it.
    auto* band = GameObject::Create("HelpBand", cam);
    g->band_ = band->AddComponent<SpriteRenderer>("ui_dim");  // flat black
    // Above the tiles, whose labels use order 2, and just below the caption at 100.
    g->band_->sortingOrder = 99;
    auto* caption = GameObject::Create("Caption", cam);
    g->caption_ = caption->AddComponent<WorldText>(kHelp);
    g->caption_->fontSize = 0.28f;
    g->caption_->outlineWidth = 0.03f;
    g->caption_->sortingOrder = 100;
    g->pictures_ = PictureNames();
    g->bank_ = BuildSoundBank();
    // The list points into bank_, so the bank must not be rebuilt or have clips added or removed
    // afterwards. A sound with several clips is listed by clip name, a single one by its bank
    // name.
    for (auto& [name, clips] : g->bank_)
        for (auto& c : clips) g->sounds_.push_back({clips.size() > 1 ? c.name : name, &c});
    g->Layout();
    g->FitCamera();
    Log::Info("gallery: {} pictures, {} sounds", g->pictures_.size(), g->sounds_.size());
    return g;
}

float Gallery::contentHeight() const {
    // Rounds up: one picture more than a full row opens another row, and no pictures give a height
    // of 0.
    const int rows = (static_cast<int>(pictures_.size()) + kColumns - 1) / kColumns;
    return rows * kCell;
}

void Gallery::Layout() {
    RenderDevice* device = RenderSystem::device();
    // Centre of the first column, chosen so that the whole grid is centred on x = 0. Rows start at
    // y = 0 and go down into negative y.
    const float left = -kColumns * kCell / 2 + kCell / 2;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        auto* tile = GameObject::Create(pictures_[i], gameObject());
        tile->transform().localPosition = {left + col * kCell, -row * kCell, 0};
        auto* back = GameObject::Create("back", tile);
        auto* bs = back->AddComponent<SpriteRenderer>("floor_" + std::string((col + row) % 2 ? "a" : "b"));
        bs->size = Vec2{kCell * 0.96f, kCell * 0.96f};
        bs->sortingOrder = -1;
        // The name under the picture keeps to the tile: a long one is broken in two lines
        // (and the picture made a little smaller over them), then shrunk if still too wide.
        std::string name = pictures_[i];
        float fontSize = kLabelSize;
        bool twoLines = false;
        // A name without an underscore is only shrunk: 1.8 units wide at 0.15 becomes 0.15 * 1.44
        // / 1.8 = 0.12. A broken one is measured again at 0.125 and shrunk from there if its wider
        // line still doesn't fit.
        if (LabelWidth(device, name, fontSize) > kLabelWidth) {
            name = BrokenInTwo(name);
            twoLines = name != pictures_[i];
            if (twoLines) fontSize = kTwoLineSize;
            if (const float w = LabelWidth(device, name, fontSize); w > kLabelWidth)
                fontSize *= kLabelWidth / w;
        }
        auto* pic = GameObject::Create("picture", tile);
        pic->transform().localPosition = {0, twoLines ? 0.16f : 0.12f, 0};
        auto* sr = pic->AddComponent<SpriteRenderer>(pictures_[i]);
        // Fit the picture in the tile, keeping its shape.
        Vec2 natural{100, 100};
        // Only the proportions matter here, so without a known size the picture is treated as
        // square.
        if (device)
            if (auto s = device->PictureSize(pictures_[i])) natural = *s;
        const float box = kCell * (twoLines ? 0.62f : 0.72f);
        // The longer side fills the box: a 200 by 100 picture becomes box by box / 2.
        const float k = box / std::max(natural.x, natural.y);
        sr->size = Vec2{natural.x * k, natural.y * k};
        auto* label = GameObject::Create("label", tile);
        label->transform().localPosition = {0, -kCell * (twoLines ? 0.37f : 0.4f), 0};
        auto* t = label->AddComponent<WorldText>(name);
        t->fontSize = fontSize;
        t->color = Color::RGBA8(0x3a, 0x2c, 0x5a);
        t->sortingOrder = 2;
    }
}

float Gallery::helpBandTop() const {
    return camera_->transform().localPosition.y - camera_->orthographicSize + kHelpBand;
}

void Gallery::FitCamera() {
    const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height()
                                              : 0.5625f;
    // The orthographic size is half the view's height. Deriving it from the width keeps all
    // columns visible, with 0.1 to spare on each side, whatever the window's shape.
    camera_->orthographicSize = (kColumns * kCell / 2 + 0.1f) / aspect;
    const float bottom = -camera_->orthographicSize;
    band_->transform().localPosition = {0, bottom + kHelpBand / 2, 10};
    band_->size = Vec2{2 * camera_->orthographicSize * aspect + 0.2f, kHelpBand};
    caption_->transform().localPosition = {0, bottom + kHelpBand / 2, 10};
    // The view scrolls between the first row at the top and the last row above the band.
    const float top = kCell / 2 - camera_->orthographicSize;
    // With a cell of 2, a half height of 5 and a band of 1, top is -4 and 20 rows give a lowest of
    // -35. Three rows would give -1, above the top; the min then makes both limits -4, so a short
    // list doesn't scroll and clamp gets its bounds in order.
    const float lowest = std::min(top, -contentHeight() + kCell / 2 + camera_->orthographicSize - kHelpBand);
    Vec3& p = camera_->transform().localPosition;
    // Only the first call jumps to the top; later calls keep the scroll position and just limit
    // it.
    if (!placed_) {
        p.y = top;
        placed_ = true;
    }
    p.y = std::clamp(p.y, lowest, top);
}

void Gallery::PlaySound(int delta) {
    if (sounds_.empty()) return;
    const int n = static_cast<int>(sounds_.size());
    // Wraps both ways. With 5 sounds, stepping back from 0 gives -1 % 5 = -1, and adding 5 turns
    // it into 4.
    soundIndex_ = ((soundIndex_ + delta) % n + n) % n;
    lastSound_ = sounds_[soundIndex_].first;
    Audio::Device().PlayEffect(*sounds_[soundIndex_].second, 1);
    caption_->text = "sound " + std::to_string(soundIndex_ + 1) + "/" + std::to_string(n) + ": " +
                     lastSound_ + "\nDrag, Up/Down or Page Up/Down: scroll";
}

void Gallery::Update() {
    // Fits first so that a resized window is accounted for before the touch is converted to world
    // units below.
    FitCamera();
    if (Input::GetKeyDown(KeyCode::Space)) PlaySound(1);
    if (Input::GetKeyDown(KeyCode::Backspace)) PlaySound(-1);
    if (Input::GetKeyDown(KeyCode::M)) {
        musicIndex_ = (musicIndex_ + 1) % 2;
        // Both tracks are built on the first press and kept; later presses only switch between
        // them.
        if (music_.empty()) {
            music_.push_back(BuildMusicTrack(0));
            music_.push_back(BuildMusicTrack(1));
        }
        Audio::Device().PlayMusic(music_[musicIndex_], true, 1);
        caption_->text = "music track " + std::to_string(musicIndex_) +
                         "\nDrag, Up/Down or Page Up/Down: scroll";
    }
    // A reference, so the changes below move the camera directly and may overshoot until the last
    // FitCamera.
    Vec3& p = camera_->transform().localPosition;
    // 12 units per second at any frame rate: a frame of 0.02 s moves 0.24.
    const float step = Time::unscaledDeltaTime() * 12;
    if (Input::GetKey(KeyCode::Down)) p.y -= step;
    if (Input::GetKey(KeyCode::Up)) p.y += step;
    if (Input::GetKeyDown(KeyCode::PageDown)) p.y -= camera_->orthographicSize;
    if (Input::GetKeyDown(KeyCode::PageUp)) p.y += camera_->orthographicSize;
    // Dragging moves the view with the finger.
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        // Measured relative to the camera. A plain world position would shift with each camera
        // move and feed the drag back into itself.
        const float y = camera_->ScreenToWorldPoint(Vec3(t.position)).y - p.y;
        if (t.phase == TouchPhase::Began) {
            dragging_ = true;
            dragStartY_ = y;
            cameraStartY_ = p.y;
        } else if (dragging_) {
            // Worked out from the start of the drag, so no error adds up. If the finger goes up
            // from 1 to 3 with the camera at -4, the camera goes to -6 and the pictures follow the
            // finger up.
            p.y = cameraStartY_ - (y - dragStartY_);
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) dragging_ = false;
    }
    FitCamera();
}

}  // namespace mirlobo
