/*
 * Image shares end in ShareImage, which puts the message on the clipboard, fills a folder with the
 * picture and the text, and opens it; the other picture methods only prepare a path for it. A path
 * that is empty or names no file means a share without a picture. A press of the map button runs
 * ButtonShare::Share, a delay coroutine and then DelayedShare, which looks the service up only
 * when the wait is over. Screenshot makes its own capture at the end of a frame and hands the file
 * to the same ShareImage.
 */
#include "shell/share/share.h"

#include <fmt/format.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/app_service.h"
#include "shell/menus/menu_pause.h"

namespace mirlobo {

namespace {

constexpr char kScreenshotFile[] = "screenshot.png";
constexpr char kTestLink[] = "https://example.org/mirlobo";

// The stream is closed before it is checked, so bytes that fail to reach the disk in the last
// flush also count as a failure. A file that could not be opened ends in the same branch.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        Log::Error("{}: cannot be written", path.string());
        return false;
    }
    return true;
}

// Fills the first "{0}" only, three characters long: "Level {0}!" with 12 gives "Level 12!". A
// text without the mark comes back unchanged.
std::string Format(std::string text, int value) {
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

}  // namespace

std::string ShareText(std::string_view key) {
    return LocalizedText(key);
}

Share*& Share::instance() {
    return InstanceRef<Share>();
}

void Share::Awake() {
    if (instance() && instance() != this) {
        Destroy(this);
        return;
    }
    instance() = this;
    gameObject()->DontDestroyOnLoad();
}

void Share::OnDestroy() {
    // A second copy destroyed by Awake also comes through here and must not unregister the first.
    if (instance() == this) instance() = nullptr;
}

void Share::ShareStreamingAssetImage(const std::string& subject, const std::string& message,
                                     const std::string& filename) {
    std::string why;
    const auto bytes = Resources::ReadFile(Resources::StreamingAssetsPath() / filename, &why);
    std::filesystem::path copy = filename;
    if (!bytes) Log::Warning("share: the picture {} cannot be read ({}); shared without it", filename, why);
    if (const auto& dir = ServicesDataDir(); dir && bytes) {
        copy = *dir / filename;
        // A failed write may leave part of a file behind, so the path is emptied and the share
        // goes on without a picture.
        if (!WriteFile(copy, *bytes)) copy.clear();
    }
    ShareImage(subject, message, copy);
}

void Share::ShareImage(const std::string& subject, const std::string& message,
                       const std::filesystem::path& path, const std::string& /*type*/) {
    // Counted before anything can fail, so a share that only reached the clipboard counts too.
    ++shares_;
    // The clipboard comes first because each early return below still has to leave the player with
    // the text.
    SetClipboardText(message);
    const auto& dir = ServicesDataDir();
    if (!dir) {
        Log::Info("share: no data folder; the text is on the clipboard");
        return;
    }
    const std::filesystem::path folder = *dir / kSharesFolder;
    std::error_code ec;
    // A folder left by an earlier share is no error here, so later shares reuse it.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("share: the folder {} cannot be made: {}", folder.string(), ec.message());
        return;
    }
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        // Without overwrite_existing a second share of the same file name would fail, as its copy
        // is already in the folder. A failed copy is only logged; the text is still written and
        // the folder opened.
        std::filesystem::copy_file(path, folder / path.filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            Log::Error("share: {} cannot be copied into {}: {}", path.string(), folder.string(),
                       ec.message());
    }
    WriteFile(folder / kShareTextFile, "Mirlobo\n\n" + subject + "\n\n" + message + "\n");
    OpenUrl(FileUrl(folder));
}

void Share::ShareTexture(const std::string& subject, const std::string& message, const WindowPicture& picture,
                         const std::string& name) {
    const auto& dir = ServicesDataDir();
    if (!dir) {
        // Even without a data folder the call goes through ShareImage, which sets the clipboard
        // and counts the share.
        ShareImage(subject, message, {});
        return;
    }
    const std::filesystem::path path = *dir / (name + ".jpg");
    ShareImage(subject, message, SavePicture(picture, path) ? path : std::filesystem::path());
}

void Share::CaptureScreenshot() {
    const auto& dir = ServicesDataDir();
    if (!dir) return;
    if (auto picture = ReadWindowPixels()) SavePicture(*picture, *dir / kScreenshotFile);
}

// Takes no picture itself: it shares the file the last CaptureScreenshot left, or the text alone
// if there is none.
void Share::ShareScreenShot(const std::string& subject, const std::string& message) {
    const auto& dir = ServicesDataDir();
    ShareImage(subject, message, dir ? *dir / kScreenshotFile : std::filesystem::path());
}

void Share::ShareText(const std::string& /*subject*/, const std::string& message) {
    SetClipboardText(message);
}

Share* CreateShare() {
    if (Share* s = Share::instance()) return s;
    return GameObject::Create("ShareService")->AddComponent<Share>();
}

GameObject* BuildShareButton(GameObject* parent) {
    Button* b = MakeButton(parent, "Share", AnchorPreset::BottomLeft, {110, 110}, {150, 150},
                           "ui_button_round");
    GameObject* go = b->gameObject();
    // The icon lies over the button, so it must not take the presses meant for it.
    MakeImage(go, "Icon", AnchorPreset::Center, {0, 4}, {96, 96}, "icon_share")->raycastTarget = false;
    auto* share = go->AddComponent<ButtonShare>();
    b->onClick.Add([share] { share->Share(); });
    go->AddComponent<GUIEvents>();
    return go;
}

// Stops at the first level whose stored value is 0: with values for levels 1, 2, 3 and 5 the
// result is 3. With nothing stored for level 1 it is 0, and Message then picks the text without a
// number.
int ButtonShare::GetLastLevel() {
    int n = 0;
    while (Settings::GetInt(InitScript::GetLevelKey(n + 1), 0) != 0) ++n;
    return n;
}

std::string ButtonShare::Message() {
    const int n = GetLastLevel();
    return n != 0 ? Format(ShareText("ShareBody"), n) : ShareText("ShareBodyNoLevel");
}

void ButtonShare::Share() {
    // Input stays off until the share is asked for, so a second press starts nothing.
    if (waiting_) return;
    // From here until DelayedShare or OnDisable clears the flag, this button owes the interface
    // its input back.
    waiting_ = true;
    SetInterfaceInput(false);
    if (SoundBase* s = SoundBase::i()) s->PlayClip("bubbleButton");
    StartCoroutine(DelayedShareCR());
}

Routine ButtonShare::DelayedShareCR() {
    co_await WaitForSecondsRealtime(kDelay);
    DelayedShare();
}

void ButtonShare::DelayedShare() {
    waiting_ = false;
    // Inside ButtonShare the plain name Share means the method, so the service class needs its
    // namespace. Input is given back below whether or not a service was found.
    if (mirlobo::Share* share = mirlobo::Share::instance())
        share->ShareStreamingAssetImage(ShareText("ShareSubject"), Message(), kSharePicture);
    else
        Log::Warning("share: no share service");
    SetInterfaceInput(true);
}

// With no share waiting the input is left alone, since this button did not turn it off.
void ButtonShare::OnDisable() {
    // A share that was waiting is dropped with the button; input comes back.
    if (!waiting_) return;
    waiting_ = false;
    SetInterfaceInput(true);
}

void Screenshot::TakeScreenShotAndShare() {
    StartCoroutine(CaptureCR());
}

Routine Screenshot::CaptureCR() {
    // The pixels are read once the frame is drawn, so the picture is not a half-finished one.
    co_await WaitForEndOfFrame();
    auto picture = ReadWindowPixels();
    const auto& dir = ServicesDataDir();
    if (!picture || !dir) co_return;
    const std::filesystem::path folder = *dir / kFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / kFile;
    if (ec || !SavePicture(*picture, path)) co_return;
    StartCoroutine(ShareCR(path));
}

// The path is taken by value because this coroutine can outlive the local variable of CaptureCR it
// was started with.
Routine Screenshot::ShareCR(std::filesystem::path path) {
    Log::Info("{}", path.string());
    if (mirlobo::Share* share = mirlobo::Share::instance())
        share->ShareImage("Picture Share", fmt::format("Text To share {}", kTestLink), path, "image/png");
    // Nothing follows this wait; a co_await is what makes the function a coroutine.
    co_await NextFrame();
}

}  // namespace mirlobo
