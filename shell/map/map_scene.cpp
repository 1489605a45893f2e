#include "shell/map/map_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "match/level_manager.h"
#include "platform/core/input.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/lives_counter.h"
#include "progress/map_camera.h"
#include "progress/map_focus.h"
#include "progress/waypoints.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {

constexpr float kFirstMarkerY = 3.4f;
// Each land picture lasts two sections and holds twenty levels: its first marker as far above
// its lower edge as its last one is below its upper edge, so the hedge between two lands always
// falls between level 20k and 20k + 1.
constexpr int kLevelsPerLand = 2 * MapLayout::kLevelsPerSection;
constexpr float kMarkerStep = (2 * MapLayout::kSectionHeight - 2 * kFirstMarkerY) / (kLevelsPerLand - 1);
constexpr float kMarkerSize = 2.2f;
constexpr float kDotStep = 0.56f;
constexpr float kAvatarSpeed = 3.2f;  // world units per second along the path
// The avatar's pin stands beside its marker, to the right, with its tip a little below the
// marker's middle: clear of the marker's number and stars, and (markers being a step apart
// upwards) of the marker above, also at the top of its bob. The pin is 1.3 x 1.52.
constexpr Vec2 kAvatarPin{1.5f, 0.1f};
constexpr Vec2 kAvatarPinSize{1.3f, 1.52f};
// The least half-height of the map's view: a window wider than tall shows this much of the
// map above and below its middle (about eight levels), and the land beyond the map's sides.
constexpr float kMapMinHalfHeight = 10.25f;

// Drawing order on the map: land, path, markers and what sits on them, the avatar.
namespace map_order {
constexpr int kLand = -50;
constexpr int kPath = -40;
constexpr int kMarker = -30;
constexpr int kAvatar = -20;
}  // namespace map_order

// The horizontal swing of the path: two slow waves, so that the path winds without
// repeating itself every few levels.
float PathX(int i) {
    const float t = static_cast<float>(i);
    return 4.1f * std::sin(t * 0.72f) + 1.2f * std::sin(t * 0.23f + 1.f);
}

Vec2 CatmullRom(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * -1.f + p2 * 3.f - p3 * 3.f + p4) * (0.5f * t3) +
           (p1 * 2.f - p2 * 5.f + p3 * 4.f - p4) * (0.5f * t2) + (p3 - p1) * (0.5f * t) + p2;
}

SpriteRenderer* MakeSprite(GameObject* parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                           int order) {
    auto* go = GameObject::Create(std::move(name), parent);
    go->transform().localPosition = {pos.x, pos.y, 0};
    auto* sr = go->AddComponent<SpriteRenderer>(std::move(sprite));
    sr->size = size;
    sr->sortingOrder = order;
    return sr;
}

// Three star marks over a marker: the empty ones always, the lit ones as `lit` says.
GameObject* MakeStarRow(GameObject* parent, std::string name, int lit, bool separate, MapLevel* marker) {
    auto* row = GameObject::Create(std::move(name), parent);
    row->transform().localPosition = {0, -1.05f, 0};
    for (int k = 0; k < 3; ++k) {
        // A smile under the marker: the middle star lowest.
        const Vec2 pos{-0.66f + 0.66f * k, k == 1 ? -0.14f : 0.f};
        MakeSprite(row, "Empty" + std::to_string(k + 1), "icon_star_empty", pos, {0.62f, 0.62f},
                   map_order::kMarker + 3);
        if (separate) {
            SpriteRenderer* star = MakeSprite(row, "Star" + std::to_string(k + 1), "icon_star", pos,
                                              {0.62f, 0.62f}, map_order::kMarker + 4);
            Ref<GameObject>& slot = k == 0 ? marker->Star1 : k == 1 ? marker->Star2 : marker->Star3;
            slot = star->gameObject();
            star->gameObject()->SetActive(false);
        } else if (k < lit) {
            MakeSprite(row, "Lit" + std::to_string(k + 1), "icon_star", pos, {0.62f, 0.62f},
                       map_order::kMarker + 4);
        }
    }
    return row;
}

MapLevel* MakeMarker(GameObject* parent, int number, Vec2 at) {
    auto* go = GameObject::Create("Level" + std::to_string(number), parent);
    go->SetActive(false);
    go->transform().localPosition = {at.x, at.y, 0};
    auto* sr = go->AddComponent<SpriteRenderer>("map_marker_open");
    sr->size = Vec2{kMarkerSize, kMarkerSize};
    sr->sortingOrder = map_order::kMarker;
    go->AddComponent<CircleCollider2D>()->radius = kMarkerSize * 0.5f;
    auto* marker = go->AddComponent<MapLevel>();
    marker->Number = number;

    // The number, under the lock: a locked marker shows its padlock instead.
    auto* label = GameObject::Create("Label", go);
    auto* numberGo = GameObject::Create("Number", label);
    numberGo->transform().localPosition = {0, 0.02f, 0};
    auto* text = numberGo->AddComponent<WorldText>(std::to_string(number));
    text->fontSize = number >= 100 ? 0.5f : 0.66f;
    text->bold = true;
    text->color = Color::white();
    text->outlineColor = Color::RGBA8(30, 40, 110);
    text->outlineWidth = 0.06f;
    text->sortingOrder = map_order::kMarker + 1;

    marker->Lock = MakeSprite(go, "Lock", "map_marker_locked", {0, 0}, {kMarkerSize, kMarkerSize},
                              map_order::kMarker + 2)
                       ->gameObject();
    marker->PathPivot = GameObject::Create("PathPivot", go);

    marker->StarsHoster = MakeStarRow(go, "StarsHoster", 0, true, marker);
    GameObject* solidHoster = GameObject::Create("SolidStarsHoster", go);
    solidHoster->transform().localPosition = {0, -1.05f, 0};
    marker->SolidStarsHoster = solidHoster;
    Ref<GameObject>* solids[] = {&marker->SolidStars0, &marker->SolidStars1, &marker->SolidStars2,
                                 &marker->SolidStars3};
    for (int n = 0; n <= 3; ++n) {
        GameObject* solid = MakeStarRow(solidHoster, "SolidStars" + std::to_string(n), n, false, marker);
        solid->transform().localPosition = {0, 0, 0};
        *solids[n] = solid;
    }
    go->SetActive(true);
    return marker;
}

// The land under the map and, as far as the window shows, beyond it. The map is one picture
// wide; a window wider than that (a landscape one) sees past its sides, and one taller than
// the whole map below its first land. The pictures beyond the sides are the map's own, the
// columns mirrored in turn, so that each meets its neighbour edge to edge with the same
// pixels (no seam); below the first land it goes on downwards, as every land picture's top
// edge meets its own bottom edge. Columns and rows are added as the view first needs them.
class MapLand : public Component {
  public:
    int sections = 0;  // the map's own sections, built with the map in column 0

    void Update() override { Cover(); }
    void LateUpdate() override { Cover(); }

    // Builds the map's own column.
    void BuildMapColumn() {
        for (int k = 0; k < sections; ++k) BuildTile(0, k);
        built_ = {0, 0, 0, sections - 1};
    }

  private:
    struct Range {
        int c0, c1, k0, k1;  // columns and rows, both ends included
        bool Has(int c, int k) const { return c >= c0 && c <= c1 && k >= k0 && k <= k1; }
    };

    static int BiomeOf(int section) { return MapLayout::Biome(std::max(section, 0)); }

    void BuildTile(int column, int section) {
        const std::string where = column == 0 ? std::to_string(section)
                                              : std::to_string(section) + "_" + std::to_string(column);
        const float x = MapLayout::kWidth * static_cast<float>(column);
        const bool mirrored = column % 2 != 0;
        SpriteRenderer* picture = MakeSprite(
            gameObject(), "Section" + where, "map_bg_" + std::to_string(BiomeOf(section)),
            {x, MapLayout::kSectionHeight * (static_cast<float>(section) + 0.5f)},
            {MapLayout::kWidth, MapLayout::kSectionHeight}, map_order::kLand);
        picture->flipX = mirrored;
        // A hedge hides the line where one land gives way to another.
        if (section > 0 && BiomeOf(section) != BiomeOf(section - 1))
            MakeSprite(gameObject(), "Hedge" + where, "map_hedge",
                       {x, MapLayout::kSectionHeight * static_cast<float>(section)},
                       {MapLayout::kWidth, MapLayout::kWidth * 200 / 1080}, map_order::kLand + 1)
                ->flipX = mirrored;
    }

    void Cover() {
        const Camera* cam = Camera::main();
        if (!cam || sections <= 0 || Screen::width() <= 0 || Screen::height() <= 0) return;
        const float halfHeight = cam->orthographicSize;
        const float halfWidth = halfHeight * static_cast<float>(Screen::width()) /
                                static_cast<float>(Screen::height());
        const Vec2 at = cam->transform().position().xy();
        const float w = MapLayout::kWidth, h = MapLayout::kSectionHeight;
        const Range need{
            std::min(built_.c0, static_cast<int>(std::floor((at.x - halfWidth) / w + 0.5f))),
            std::max(built_.c1, static_cast<int>(std::floor((at.x + halfWidth) / w + 0.5f))),
            std::min(built_.k0, static_cast<int>(std::floor((at.y - halfHeight) / h))),
            std::max(built_.k1, static_cast<int>(std::floor((at.y + halfHeight) / h))),
        };
        if (need.c0 == built_.c0 && need.c1 == built_.c1 && need.k0 == built_.k0 && need.k1 == built_.k1)
            return;
        for (int c = need.c0; c <= need.c1; ++c)
            for (int k = need.k0; k <= need.k1; ++k)
                if (!built_.Has(c, k)) BuildTile(c, k);
        built_ = need;
    }

    Range built_{0, 0, 0, -1};
};

// How the markers look beyond what they track themselves: the last open level is drawn as
// the current one, and the empty star places show only on open levels.
class MarkerLooks : public Component {
  public:
    void LateUpdate() override {
        auto* map = GetComponent<LevelsMap>();
        if (!map) return;
        const std::vector<MapLevel*> markers = map->GetMapLevels();
        int current = 1;
        for (const MapLevel* m : markers)
            if (!m->IsLocked) current = std::max(current, m->Number);
        for (MapLevel* m : markers) {
            if (auto* sr = m->GetComponent<SpriteRenderer>()) {
                const std::string_view look = m->Number == current ? "map_marker_current" : "map_marker_open";
                if (sr->sprite != look) sr->sprite = look;
            }
            if (GameObject* hoster = m->StarsHoster.get())
                for (GameObject* empty : EmptyPlaces(m, hoster))
                    if (empty) empty->SetActive(!m->IsLocked);
        }
    }

  private:
    // A marker's three empty star places, looked up by name once (this runs every frame,
    // over every marker of the map).
    struct Places {
        Ref<GameObject> hoster;
        std::array<Ref<GameObject>, 3> empty;
    };
    std::array<GameObject*, 3> EmptyPlaces(MapLevel* m, GameObject* hoster) {
        Places& p = places_[m];
        if (p.hoster.get() != hoster) {
            p.hoster = hoster;
            for (int k = 1; k <= 3; ++k)
                p.empty[static_cast<size_t>(k - 1)] = hoster->FindChild("Empty" + std::to_string(k));
        }
        return {p.empty[0].get(), p.empty[1].get(), p.empty[2].get()};
    }
    std::unordered_map<const MapLevel*, Places> places_;
};

// The map's own interface: lives with the clock of the next one, and gems.
class MapBalances : public Component {
  public:
    Text* lives = nullptr;
    Text* gems = nullptr;
    void Update() override {
        // Through GetLife: lives stored above the cap are brought down to it.
        InitScript* init = InitScript::Instance();
        if (lives) lives->text = std::to_string(init ? init->GetLife() : InitScript::lifes());
        if (gems) gems->text = std::to_string(InitScript::Gems());
    }
};

Text* MakeBadgeText(GameObject* parent, std::string name, Vec2 pos, Vec2 size, float fontSize) {
    Text* t = MakeText(parent, std::move(name), AnchorPreset::Center, pos, size, "", fontSize);
    t->bold = true;
    t->wrap = false;
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = Color::RGBA8(50, 20, 100);
    o->effectDistance = 3;
    return t;
}

void BuildMapInterface(GameObject* map, MapCamera* mapCamera, Vec2 moreLevelsAt) {
    Canvas* canvas = MakeCanvas("MapCanvas", 4);
    canvas->transform().SetParent(&map->transform(), false);

    // The note that more levels are coming, above the last marker: a label of the interface
    // (in the player's language) that the map camera keeps over its place on the map. It is
    // the first child, so the top bar covers it when the two meet.
    Text* note = MakeText(canvas->gameObject(), "MoreLevels", AnchorPreset::BottomLeft, {0, 0}, {1000, 150},
                          "", 56);
    note->bold = true;
    note->bestFit = true;
    note->minFontSize = 28;
    auto* noteOutline = note->gameObject()->AddComponent<Outline>();
    noteOutline->effectColor = Color::RGBA8(30, 60, 40);
    noteOutline->effectDistance = 4;
    if (auto* rt = note->GetComponent<RectTransform>()) rt->pivot = {0.5f, 0.5f};
    if (mapCamera) {
        mapCamera->textMoreLevels = note;
        mapCamera->moreLevelsAt = moreLevelsAt;
    }
    GameObject* root =
        MakeRect(canvas->gameObject(), "Top", AnchorPreset::TopCenter, {0, -110}, {1080, 220})->gameObject();
    auto* balances = root->AddComponent<MapBalances>();

    Image* lifeBox = MakeImage(root, "Lives", AnchorPreset::Center, {-250, 0}, {420, 150}, "ui_panel");
    lifeBox->raycastTarget = true;  // a touch on the box is not a drag of the map
    MakeImage(lifeBox->gameObject(), "Heart", AnchorPreset::Center, {-130, 4}, {130, 130}, "icon_life");
    balances->lives = MakeBadgeText(lifeBox->gameObject(), "Lifes", {-130, 2}, {120, 80}, 56);
    // The clock (or "Full") keeps clear of the plus badge at the box's right end.
    Text* clock = MakeBadgeText(lifeBox->gameObject(), "LifeTimer", {50, 0}, {200, 90}, 58);
    clock->gameObject()->AddComponent<LIFESAddCounter>();

    Image* gemBox = MakeImage(root, "Gems", AnchorPreset::Center, {250, 0}, {380, 150}, "ui_panel");
    gemBox->raycastTarget = true;
    MakeImage(gemBox->gameObject(), "Gem", AnchorPreset::Center, {-110, 4}, {120, 120}, "icon_gem");
    balances->gems = MakeBadgeText(gemBox->gameObject(), "GemsCount", {50, 0}, {200, 90}, 58);

    // The plus badges open the shops: lives (while below the cap) and gems.
    MakeButton(lifeBox->gameObject(), "BuyLives", AnchorPreset::Center, {195, -45}, {90, 90}, "ui_badge_plus",
               [] {
                   if (GameManager* gm = GameManager::i()) gm->BuyLifeShop();
               });
    MakeButton(gemBox->gameObject(), "BuyGems", AnchorPreset::Center, {175, -45}, {90, 90}, "ui_badge_plus",
               [] {
                   if (GameManager* gm = GameManager::i()) gm->BuyGems();
               });
}

}  // namespace

GameObject* BuildNoLivesNotice(GameObject* canvasRoot, GameObject* map) {
    RectTransform* root = MakeRect(canvasRoot, "NoLives", AnchorPreset::Stretch, {0, 0}, {0, 0});
    GameObject* go = root->gameObject();
    MakeImage(go, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.55f));
    Image* box = MakeImage(go, "Box", AnchorPreset::Center, {0, 60}, {860, 640}, "ui_panel");
    box->raycastTarget = false;
    GameObject* b = box->gameObject();
    // Title, heart, clock and button one under the other, none over the next.
    Text* title = MakeText(b, "Title", AnchorPreset::TopCenter, {0, -105}, {760, 90}, "", 64,
                           Color::RGBA8(0x4a, 0x2c, 0x6a));
    title->bold = true;
    Localize(title, "NoLivesTitle");
    MakeImage(b, "Heart", AnchorPreset::Center, {0, 30}, {130, 130}, "icon_life_empty")->raycastTarget =
        false;
    Text* next = MakeText(b, "NextLife", AnchorPreset::Center, {0, -95}, {760, 80}, "", 52,
                          Color::RGBA8(0x3a, 0x2c, 0x5a));
    auto* display = next->gameObject()->AddComponent<NextLifeDisplay>();
    if (map)
        if (GameObject* clock = map->FindChild("MapCanvas/Top/Lives/LifeTimer"))
            display->counter = clock->GetComponent<LIFESAddCounter>();
    Button* ok = MakeButton(b, "Ok", AnchorPreset::BottomCenter, {0, 40}, {360, 130}, "ui_button_green",
                            [go] { go->SetActive(false); });
    Localize(MakeText(ok->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "", 60), "ButtonOk")
        ->bold = true;
    go->SetActive(false);
    return go;
}

MapLayout LayOutMap(int levels) {
    MapLayout m;
    for (int i = 0; i < levels; ++i)
        m.markers.push_back(
            {PathX(i), 2 * MapLayout::kSectionHeight * static_cast<float>(i / kLevelsPerLand) +
                           kFirstMarkerY + kMarkerStep * static_cast<float>(i % kLevelsPerLand)});
    // The path between neighbours follows the curve the avatar walks, with a dot every
    // kDotStep and none under a marker.
    const int n = static_cast<int>(m.markers.size());
    auto at = [&](int k) { return m.markers[static_cast<size_t>(std::clamp(k, 0, n - 1))]; };
    for (int i = 0; i + 1 < n; ++i) {
        Vec2 prev = at(i);
        float run = 0;
        for (int s = 1; s <= 64; ++s) {
            const Vec2 p = CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), static_cast<float>(s) / 64);
            run += Vec2::Distance(prev, p);
            prev = p;
            if (run < kDotStep) continue;
            run = 0;
            if (Vec2::Distance(p, at(i)) < kMarkerSize * 0.62f ||
                Vec2::Distance(p, at(i + 1)) < kMarkerSize * 0.62f)
                continue;
            m.pathDots.push_back(p);
        }
    }
    // The map ends a little above the last marker, with room for the note that more levels
    // are coming, and is never shorter than the tallest screen shows; the land covers it.
    const float last = m.markers.empty() ? 0 : m.markers.back().y;
    m.moreLevelsNote = {0, last + 4.2f};
    m.top = std::max(last + 9.5f, 34.f);
    m.sections = static_cast<int>(std::ceil(m.top / MapLayout::kSectionHeight));
    return m;
}

int CountLevels() {
    int n = 0;
    while (n < 10000 && Resources::Exists(LevelManager::LevelResource(n + 1))) ++n;
    return n;
}

GameObject* BuildLevelsMap(LevelManager& lm, int levels) {
    const MapLayout layout = LayOutMap(levels);
    auto* root = GameObject::Create("LevelsMap");
    root->SetActive(false);

    auto* land = GameObject::Create("Land", root)->AddComponent<MapLand>();
    land->sections = layout.sections;
    land->BuildMapColumn();

    auto* pathGo = GameObject::Create("Path", root);
    for (size_t k = 0; k < layout.pathDots.size(); ++k)
        MakeSprite(pathGo, "Dot" + std::to_string(k), "map_path_dot", layout.pathDots[k], {0.44f, 0.44f},
                   map_order::kPath);
    auto* path = pathGo->AddComponent<Path>();
    path->IsCurved = true;

    auto* levelsGo = GameObject::Create("Levels", root);
    for (int n = 1; n <= levels; ++n) {
        MapLevel* marker = MakeMarker(levelsGo, n, layout.markers[static_cast<size_t>(n - 1)]);
        path->Waypoints.push_back(marker->PathPivot);
    }

    // The avatar walks the path through the markers' middles; what is drawn of it stands
    // beside that point: its shadow and, as the second child, the bobbing pin, whose tip is
    // over the shadow. (Drawn over the point itself, the pin covered the marker above.)
    auto* character = GameObject::Create("Character", root);
    const float pinTip = kAvatarPin.y - kAvatarPinSize.y * (0.5f - 8.f / 140);  // the art's tip
    MakeSprite(character, "Shadow", "map_path_dot", {kAvatarPin.x, pinTip}, {0.9f, 0.32f}, map_order::kAvatar)
        ->color = Color(0, 0, 0, 0.3f);
    auto* token = GameObject::Create("Avatar", character);
    token->transform().localPosition = {kAvatarPin.x, kAvatarPin.y, 0};
    auto* tokenSr = token->AddComponent<SpriteRenderer>("map_avatar");
    tokenSr->size = kAvatarPinSize;
    tokenSr->sortingOrder = map_order::kAvatar + 1;
    auto* avatar = token->AddComponent<PlayerAvatar>();
    avatar->image = GameObject::Create("Picture", token);
    auto* mover = character->AddComponent<WaypointsMover>();
    mover->Path = path;
    mover->Speed = kAvatarSpeed;

    // The camera of the map is the main camera, kept inside the land.
    MapCamera* mapCamera = nullptr;
    if (Camera* cam = Camera::main()) {
        mapCamera = cam->gameObject()->AddComponent<MapCamera>();
        mapCamera->Camera = cam;
        mapCamera->Bounds = {{0, layout.top / 2}, {MapLayout::kWidth / 2, layout.top / 2}};
        // Every window shows the map's whole width, a landscape one at a least height.
        mapCamera->FitWidth = MapLayout::kWidth;
        mapCamera->MinHalfHeight = kMapMinHalfHeight;
        mapCamera->SetEnabled(false);  // the map enables it when it shows
    }

    auto* map = root->AddComponent<LevelsMap>();
    root->AddComponent<MarkerLooks>();
    root->AddComponent<MapFocus>();  // the markers by keys and pad
    map->WaypointsMover = mover;
    map->MapCamera = mapCamera;
    map->TranslationType = TranslationType::Walk;
    map->StarsEnabled = true;
    map->StarsType = StarsType::Separated;
    map->ScrollingEnabled = true;
    map->IsClickEnabled = true;
    map->IsConfirmationEnabled = false;
    map->IsGenerated = true;

    BuildMapInterface(root, mapCamera, layout.moreLevelsNote);
    lm.SetLevelsMap(root);
    root->SetActive(true);
    return root;
}

}  // namespace mirlobo
