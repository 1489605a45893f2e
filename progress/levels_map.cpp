/*
 * Turns stored star counts into locked or open markers on a level map and turns touches and mouse
 * moves into level choices. Each frame the map finds the marker under the pointer and calls its
 * handlers; a release on it runs through OnLevelSelected and GoToLevel to a teleport or a walk,
 * which ends in RaiseLevelReached. The static functions share one registered map and one progress
 * store, so parts of them work with no map present. Markers hold a copy of their stars and lock,
 * which goes stale until UpdateMapLevels runs again. The small components at the end fill labels
 * and icons from object names, settings and level texts.
 */
#include "progress/levels_map.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "progress/map_camera.h"
#include "progress/waypoints.h"

namespace mirlobo {

namespace {

// An unset object is skipped, so a marker may lack any of its star or lock pictures.
void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// The result is a view into the caller's text and lives no longer than it. Removing '\r' matters
// for level texts with Windows line ends, since LoadTarget splits rows at '\n' alone.
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The whole text as a decimal integer.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character that is no digit, so the end test is what rejects
    // "12a". In that case out already holds 12: its value counts only when the result is true.
    return ec == std::errc{} && end == s.data() + s.size();
}

// The number in an object name such as "Level12": the name without the text "Level".
bool NumberInName(std::string name, int& out) {
    // The name is a copy, so erasing leaves the object's own name alone. "Level12" becomes "12";
    // "Level12b" becomes "12b", which ParseInt refuses.
    for (size_t at; (at = name.find("Level")) != std::string::npos;) name.erase(at, 5);
    return ParseInt(name, out);
}

}  // namespace

// ---- progress store ----

std::string SettingsMapProgressManager::GetLevelKey(int number) {
    return LevelStarsKey(number);
}

// The default of 0 is what keeps the next level locked: IsLevelLocked takes it as a level not yet
// completed.
int SettingsMapProgressManager::LoadLevelStarsCount(int level) {
    return Settings::GetInt(GetLevelKey(level), 0);
}

// Writes the count as given, even below the stored one. Keeping the best result is up to the
// caller, as CompleteLevelInternal does.
void SettingsMapProgressManager::SaveLevelStarsCount(int level, int starsCount) {
    Settings::SetInt(GetLevelKey(level), starsCount);
}

void SettingsMapProgressManager::ClearLevelProgress(int level) {
    Settings::DeleteKey(GetLevelKey(level));
}

// ---- LevelsMap ----

IMapProgressManager& LevelsMap::MapProgressManager() {
    // A reference to the shared pointer, so the store made on the first call is kept for the later
    // ones.
    auto& m = Statics()._mapProgressManager;
    if (!m) m = std::make_unique<SettingsMapProgressManager>();
    return *m;
}

// The previous store is destroyed here, so a reference taken earlier from MapProgressManager()
// must not be used afterwards. The markers show the old store's stars until UpdateMapLevels runs.
void LevelsMap::OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager) {
    Statics()._mapProgressManager = std::move(manager);
}

void LevelsMap::Awake() {
    // The map that woke last is the one the static functions use.
    instance() = this;
}

void LevelsMap::OnEnable() {
    // The camera scrolls the map only while the map shows: on the board a drag is a chain.
    if (MapCamera) MapCamera->SetEnabled(true);
    // Stars stored while the map was hidden reach the markers here.
    if (IsGenerated) Reset();
}

void LevelsMap::OnDisable() {
    if (MapCamera) MapCamera->SetEnabled(false);
}

void LevelsMap::OnDestroy() {
    // If a newer map has registered itself before this one goes, its registration must stay.
    if (instance() == this) instance() = nullptr;
}

std::vector<MapLevel*> LevelsMap::GetMapLevels() {
    // Drops null references first. The scene is searched again only if nothing is left, so a
    // marker added while others are still listed is not picked up.
    std::erase_if(MapLevels, [](const Ref<MapLevel>& m) { return !m; });
    if (MapLevels.empty()) {
        if (Engine* engine = Engine::Instance()) {
            std::vector<MapLevel*> found;
            for (const auto& root : engine->roots())
                for (MapLevel* m : root->GetComponentsInChildren<MapLevel>(true)) found.push_back(m);
            // The stable sort keeps markers with equal numbers in the order they were found, which
            // settles which one GetLevel treats as the first.
            std::stable_sort(found.begin(), found.end(),
                             [](const MapLevel* a, const MapLevel* b) { return a->Number < b->Number; });
            MapLevels.assign(found.begin(), found.end());
        }
    }
    std::vector<MapLevel*> out;
    out.reserve(MapLevels.size());
    // These are plain pointers for immediate use; unlike the Refs in MapLevels, they do not show
    // that a marker is gone.
    for (const Ref<MapLevel>& m : MapLevels) out.push_back(m.get());
    return out;
}

MapLevel* LevelsMap::GetLevel(int number) {
    MapLevel* first = nullptr;
    // The loop goes through all markers instead of stopping at the first match, so that a number
    // used twice can be reported.
    int count = 0;
    for (MapLevel* m : GetMapLevels())
        if (m->Number == number && count++ == 0) first = m;
    if (count > 1)
        Log::Error("LevelsMap: {} markers have the level number {}; the first one ('{}') is used", count,
                   number, first->gameObject()->name);
    return first;
}

bool LevelsMap::IsLevelLocked(int number) {
    // Asks the store, not the marker, so it works without a map. Level 5 is locked while level 4
    // has 0 stars; for level 1 and below the store is not asked at all.
    return number > 1 && MapProgressManager().LoadLevelStarsCount(number - 1) == 0;
}

void LevelsMap::UpdateMapLevels() {
    IMapProgressManager& store = MapProgressManager();
    for (MapLevel* m : GetMapLevels()) {
        m->UpdateState(store.LoadLevelStarsCount(m->Number), IsLevelLocked(m->Number));
        // The map's star settings: the picture kind it asks for, or no stars at all.
        m->UpdateStarsType(StarsType);
        // Must come after UpdateStarsType, which shows the hoster of the chosen kind and would
        // undo the hiding.
        if (!StarsEnabled) {
            Show(m->StarsHoster, false);
            Show(m->SolidStarsHoster, false);
        }
    }
}

void LevelsMap::Reset() {
    // The order matters: placing the avatar reads the IsLocked flags set here, and the camera then
    // reads the avatar's new position.
    UpdateMapLevels();
    PlaceCharacterToLastUnlockedLevel();
    SetCameraToCharacter();
}

void LevelsMap::PlaceCharacterToLastUnlockedLevel() {
    // With stars stored for levels 1 and 2, markers 1 to 3 are open and the avatar goes to 3. If
    // no marker is open, last stays 0 and the avatar is not moved.
    int last = 0;
    for (MapLevel* m : GetMapLevels())
        if (!m->IsLocked) last = std::max(last, m->Number);
    // Quiet, because a reported arrival would raise LevelReached and could load the level's scene
    // each time the map is refreshed.
    if (last > 0) TeleportToLevelInternal(last, true);
}

void LevelsMap::SetCameraToCharacter() {
    if (MapCamera && WaypointsMover) MapCamera->SetPosition(WaypointsMover->transform().position().xy());
}

void LevelsMap::OnLevelSelected(int number) {
    LevelsMap* map = instance();
    // A locked level raises no event here. Without confirmation it still goes on to GoToLevel,
    // where the marker's own lock stops it with a log line.
    if (LevelSelected().Count() > 0 && !IsLevelLocked(number))
        LevelSelected().Invoke(map, LevelReachedEventArgs(number));
    // With confirmation on, the choice ends here, and the avatar moves once GoToLevel is called
    // separately.
    if (GetIsConfirmationEnabled()) return;
    GoToLevel(number);
}

void LevelsMap::GoToLevel(int number) {
    LevelsMap* map = instance();
    if (!map) {
        Log::Error("LevelsMap: no map to go to level {} on", number);
        return;
    }
    if (map->TranslationType == mirlobo::TranslationType::Walk)
        map->WalkToLevelInternal(number);
    else
        map->TeleportToLevelInternal(number, false);
}

void LevelsMap::TeleportToLevelInternal(int number, bool isQuietly) {
    MapLevel* m = GetLevel(number);
    if (!m) {
        Log::Error("LevelsMap: no marker has the level number {}", number);
        return;
    }
    // This is the marker's copy of the lock. After a direct change to the store, UpdateMapLevels
    // has to run before a newly opened level can be reached.
    if (m->IsLocked) {
        Log::Info("Can't jump to locked level number {0}.", number);
        return;
    }
    if (WaypointsMover && m->PathPivot) {
        Transform& avatar = WaypointsMover->transform();
        const Vec3 p = m->PathPivot->transform().position();
        // The avatar takes x and y from the pivot but keeps its own z, so its depth on the map
        // does not change.
        avatar.SetPosition({p.x, p.y, avatar.position().z});
    }
    // Set even when there is no mover or pivot, and before the event, so listeners already see the
    // new marker. It is also where the next walk starts.
    CharacterLevel = m;
    if (!isQuietly) RaiseLevelReached(number);
}

void LevelsMap::WalkToLevelInternal(int number) {
    MapLevel* m = GetLevel(number);
    if (!m) {
        Log::Error("LevelsMap: no marker has the level number {}", number);
        return;
    }
    if (m->IsLocked) {
        Log::Info("Can't go to locked level number {0}.", number);
        return;
    }
    // A walk needs a starting point. CharacterLevel is empty until a teleport has set it, which
    // Reset does when it finds an open level.
    if (!WaypointsMover || !CharacterLevel) {
        Log::Error("LevelsMap: level {} cannot be walked to: {}", number,
                   WaypointsMover ? "the avatar stands on no level" : "no avatar mover");
        return;
    }
    // The callback runs when the walk is over, and the map may be gone by then: the Ref shows
    // that, where a plain this would dangle. Until arrival CharacterLevel remains the marker the
    // walk began at.
    Ref<LevelsMap> self = this;
    Ref<MapLevel> target = m;
    WaypointsMover->Move(CharacterLevel->PathPivot.get(), m->PathPivot.get(), [self, target, number] {
        if (!self) return;
        self->RaiseLevelReached(number);
        self->CharacterLevel = target;
    });
}

void LevelsMap::RaiseLevelReached(int number) {
    MapLevel* m = GetLevel(number);
    if (m && !m->SceneName.empty()) {
        // The engine knows its scenes by number: a scene name is the number of a registered scene.
        int index = 0;
        // A SceneName of "3" loads scene 3; a name such as "Forest" is logged as an error.
        if (ParseInt(m->SceneName, index) && Engine::Instance())
            Engine::Get().LoadScene(index);
        else
            Log::Error("LevelsMap: level {}: the scene '{}' cannot be loaded (scenes are loaded by number)",
                       number, m->SceneName);
    }
    // Raised in every case: with no scene name, after a scene load was asked for, and after a
    // failed one.
    LevelReached().Invoke(instance(), LevelReachedEventArgs(number));
}

void LevelsMap::CompleteLevel(int number) {
    // One star is the least that opens the next level.
    CompleteLevelInternal(number, 1);
}

void LevelsMap::CompleteLevel(int number, int starsCount) {
    CompleteLevelInternal(number, starsCount);
}

void LevelsMap::CompleteLevelInternal(int number, int starsCount) {
    if (IsLevelLocked(number)) {
        Log::Info("Can't complete locked level {0}.", number);
    } else if (starsCount >= 1 && starsCount <= 3) {
        IMapProgressManager& store = MapProgressManager();
        // Keeps the better result: completing a level with 1 star when 3 are stored writes 3
        // again.
        store.SaveLevelStarsCount(number, std::max(store.LoadLevelStarsCount(number), starsCount));
        // Without a map the stars are stored all the same; just the refresh of the markers is left
        // out.
        if (LevelsMap* map = instance()) map->UpdateMapLevels();
    } else {
        Log::Info("Can't complete level {0}. Invalid stars count {1}.", number, starsCount);
    }
}

void LevelsMap::ClearAllProgress() {
    // Needs a map, because the markers tell which levels to clear. ClearLevelProgress works on the
    // store alone.
    if (LevelsMap* map = instance()) map->ClearAllProgressInternal();
}

void LevelsMap::ClearAllProgressInternal() {
    IMapProgressManager& store = MapProgressManager();
    // A level without a marker keeps its stars. The Reset afterwards locks the markers again and
    // moves avatar and camera back.
    for (MapLevel* m : GetMapLevels()) store.ClearLevelProgress(m->Number);
    Reset();
}

void LevelsMap::ClearLevelProgress(int number) {
    MapProgressManager().ClearLevelProgress(number);
    // Refreshes stars and locks but leaves the avatar where it is, even if its level has just
    // become locked.
    if (LevelsMap* map = instance()) map->UpdateMapLevels();
}

int LevelsMap::GetLastestReachedLevel() {
    // Away from the map the level being played counts, even when higher levels are open.
    if (const LevelManager* lm = LevelManager::i(); lm && lm->GameStatus != GameState::Map)
        return lm->currentLevel;
    int last = 0;
    for (MapLevel* m : GetMapLevels())
        if (!m->IsLocked) last = std::max(last, m->Number);
    return last;
}

bool LevelsMap::IsStarsEnabled() {
    return instance() && instance()->StarsEnabled;
}

bool LevelsMap::GetIsClickEnabled() {
    // False without a map, which makes the markers' pointer handlers do nothing.
    return instance() && instance()->IsClickEnabled;
}

bool LevelsMap::GetIsConfirmationEnabled() {
    return instance() && instance()->IsConfirmationEnabled;
}

// ---- the markers' touch path ----

MapLevel* LevelsMap::MarkerAt(Vec2 screen) {
    // The map camera's own camera comes first; the main camera is the fallback.
    mirlobo::Camera* cam = MapCamera && MapCamera->Camera ? MapCamera->Camera.get() : mirlobo::Camera::main();
    if (!cam) return nullptr;
    const Vec2 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    MapLevel* best = nullptr;
    float bestDistance = 0;
    for (Collider2D* c : Physics2D::OverlapPointAll(world)) {
        // The collider may sit on a child of the marker, so the search goes up through the
        // parents.
        MapLevel* m = c->gameObject()->GetComponentInParent<MapLevel>();
        if (!m || !m->isActiveAndEnabled()) continue;
        const float d = Vec2::Distance(m->transform().position().xy(), world);
        // Where colliders overlap, the marker whose position is nearest to the point wins; at
        // equal distance the first one found stays.
        if (!best || d < bestDistance) best = m, bestDistance = d;
    }
    return best;
}

void LevelsMap::Update() {
    DispatchTouches();
    DispatchHover();
}

void LevelsMap::DispatchTouches() {
    const std::vector<Touch> touches = Input::touches();  // the handlers may feed input
    // Presses whose touch is gone without an end seen.
    std::erase_if(presses_, [&](const Press& p) {
        const bool gone = std::none_of(touches.begin(), touches.end(),
                                       [&](const Touch& t) { return t.fingerId == p.fingerId; });
        // Without this the marker would keep its pressed scale, since no release will come for
        // that finger.
        if (gone && p.marker) p.marker->OnPointerCancel();
        return gone;
    });
    const EventSystem* events = EventSystem::current();
    const float dragThreshold = events ? events->dragThreshold : 10.f;
    auto find = [&](int finger) {
        return std::find_if(presses_.begin(), presses_.end(),
                            [&](const Press& p) { return p.fingerId == finger; });
    };
    for (const Touch& t : touches) {
        auto it = find(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            // A finger has at most one press: a new touch with the same id replaces what was left
            // of the old one.
            if (it != presses_.end()) presses_.erase(it);
            // No press is recorded, so the later moves and the release of this touch are ignored
            // too. A touch that begins on a button cannot choose the marker behind it.
            if (EventSystem::PointerStartedOnUI(t.fingerId)) continue;
            if (MapLevel* m = MarkerAt(t.position)) {
                presses_.push_back({t.fingerId, t.position, m});
                m->OnPointerDown();
            }
            continue;
        }
        // The touch began on the interface or beside the markers. Sliding onto a marker afterwards
        // does not choose it.
        if (it == presses_.end()) continue;
        // A copy, because the press is erased before the last handler is called.
        Ref<MapLevel> marker = it->marker;
        if (!marker) {
            presses_.erase(it);
            continue;
        }
        // A touch that travels as far as the interface's drag threshold is a drag of the map,
        // not a choice: the marker gets its scale back and the release chooses nothing. So is
        // one that lifts off the marker it went down on. (Releasing always chose the pressed
        // level, so every scroll of the map that began on a marker opened a level.)
        if (!it->drag && (t.position - it->pressPosition).magnitude() >= dragThreshold) {
            // Stays set until the touch ends, even if the finger comes back. With a threshold of
            // 10, a press at (100, 100) moved to (106, 108) has travelled exactly 10 and is
            // already a drag.
            it->drag = true;
            marker->OnPointerCancel();
        }
        const bool over = !it->drag && MarkerAt(t.position) == marker.get();
        // Handlers run on a change, not on every frame. A press starts with over set, so the first
        // possible call is an exit; sliding back on gives the marker OverScale, not ClickScale.
        if (!it->drag && over != it->over) {
            it->over = over;
            if (over)
                marker->OnPointerEnter();
            else
                marker->OnPointerExit();
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // A canceled touch chooses nothing, even while it is over its marker.
            const bool choose = t.phase == TouchPhase::Ended && !it->drag && over;
            // Erased before the handler runs: OnPointerUp leads to event listeners and perhaps a
            // scene load, and no finished press should be left by then.
            presses_.erase(it);
            if (!marker) continue;
            if (choose)
                marker->OnPointerUp();
            else
                marker->OnPointerCancel();
        }
    }
}

void LevelsMap::DispatchHover() {
    // The mouse hovering without a button down. Only a mouse that moved counts, so a finger
    // lifted from a touch screen leaves no marker enlarged under the point where it lifted.
    const Vec2 mouse = Input::mousePosition();
    const bool moved = mouse != lastMouse_;
    // Stored before the early returns, so a move made during a touch is not taken for mouse
    // movement once the touch is over.
    lastMouse_ = mouse;
    if (Input::touchCount() > 0) {
        hovered_.reset();  // a press takes over the marker's scale
        return;
    }
    if (!moved) return;
    // Over the interface there is no marker to hover, so the one hovered before gets its exit call
    // below.
    MapLevel* m = EventSystem::IsPointerOverUI(0) ? nullptr : MarkerAt(mouse);
    if (m == hovered_.get()) return;
    // The old marker shrinks before the new one grows, so at most one is enlarged by hovering.
    if (hovered_) hovered_->OnPointerExit();
    hovered_ = m;
    if (m) m->OnPointerEnter();
}

// ---- MapLevel ----

void MapLevel::Start() {
    // A marker already scaled by a pointer must not have that changed scale recorded as its
    // original.
    if (!_isScaled) _originalScale = transform().localScale;
}

void MapLevel::UpdateState(int starsCount, bool isLocked) {
    StarsCount = starsCount;
    UpdateStars(starsCount);
    IsLocked = isLocked;
    Show(Lock, isLocked);
}

// The separate stars add up, while a single solid picture fits each count: for n = 2, Star1, Star2
// and SolidStars2 are switched on. Which set is visible depends on the hosters.
void MapLevel::UpdateStars(int n) {
    Show(Star1, n > 0);
    Show(Star2, n > 1);
    Show(Star3, n > 2);
    Show(SolidStars0, n == 0);
    Show(SolidStars1, n == 1);
    Show(SolidStars2, n == 2);
    Show(SolidStars3, n == 3);
}

void MapLevel::UpdateStarsType(mirlobo::StarsType type) {
    Show(StarsHoster, type == mirlobo::StarsType::Separated);
    Show(SolidStarsHoster, type == mirlobo::StarsType::Solid);
}

void MapLevel::OnPointerEnter() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    // Computed from the original scale, not the current one, so effects do not pile up: going from
    // pressed to hovered gives 1.05, not 0.95 * 1.05.
    transform().localScale = _originalScale * OverScale;
    _isScaled = true;
}

void MapLevel::OnPointerDown() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    transform().localScale = _originalScale * ClickScale;
    _isScaled = true;
}

void MapLevel::OnPointerExit() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    RestoreScale();
}

void MapLevel::OnPointerUp() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    // Restored first, because the selection may load another scene or hide the map.
    RestoreScale();
    LevelsMap::OnLevelSelected(Number);
}

void MapLevel::OnPointerCancel() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    RestoreScale();
}

void MapLevel::OnDisable() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    // A marker hidden while pressed or hovered would otherwise come back at the wrong size.
    RestoreScale();
}

void MapLevel::RestoreScale() {
    // Calls may repeat, for example a cancel for a drag and another at its release; the later ones
    // change nothing.
    if (!_isScaled) return;
    transform().localScale = _originalScale;
    _isScaled = false;
}

// ---- labels and the level list ----

void MapLevelNumber::Start() {
    GameObject* parent = gameObject()->parent();
    GameObject* holder = parent ? parent->parent() : nullptr;
    if (!holder || !NumberInName(holder->name, number)) {
        Log::Error("MapLevelNumber '{}': '{}' names no level number", gameObject()->name,
                   holder ? holder->name : "(no parent's parent)");
        return;
    }
    const std::string text = std::to_string(number);
    if (auto* world = GetComponent<WorldText>()) world->text = text;
    if (auto* ui = GetComponent<Text>()) ui->text = text;
}

void Level::Start() {
    // This code hides the lock but never shows it, so the scene has to start with the lock
    // visible. The label gets its number only when the level is open.
    if (Settings::GetInt(LevelScoreKey(number - 1), 0) > 0) {
        Show(lockimage, false);
        if (label) label->text = std::to_string(number);
    }
    const int stars = Settings::GetInt(LevelStarsKey(number), 0);
    // With 2 stars stored, Star1 and Star2 are shown. A missing child is skipped, and stars beyond
    // the count are not hidden here.
    for (int i = 1; i <= stars; ++i)
        if (GameObject* star = gameObject()->FindChild("Star" + std::to_string(i))) star->SetActive(true);
}

void LevelDetails::Show() {
    const LevelManager* lm = LevelManager::i();
    if (textLevel && lm) textLevel->text = fmt::format("{0} {1}", LocalizedText("Level"), lm->currentLevel);
    if (textScore) textScore->text = std::to_string(LevelManager::Score());
    if (textTargetDescription && lm) textTargetDescription->text = lm->GetTargetDescription();
    if (textBestScore && lm && lm->testPlaying()) {
        textBestScore->text.clear();  // nothing is kept for a test play
    } else if (textBestScore) {
        // The level comes from the settings, not from LevelManager, so this label is filled even
        // when there is no manager.
        const int level = Settings::GetInt(kOpenLevelKey, 0);
        textBestScore->text = LocalizedFormat("BestScore", Settings::GetInt(LevelScoreKey(level), 0));
    }
}

Routine MapTargetIcon::LoadTarget() {
    GameObject* parent = gameObject()->parent();
    if (!parent || !NumberInName(parent->name, num)) {
        Log::Error("MapTargetIcon '{}': '{}' names no level number", gameObject()->name,
                   parent ? parent->name : "(no parent)");
        co_return;
    }
    const std::string resource = LevelManager::LevelResource(num);
    std::string why;
    const std::optional<std::string> text = Resources::LoadText(resource, &why);
    if (!text) {
        Log::Error("MapTargetIcon '{}': {}: {}", gameObject()->name, resource, why);
        co_return;
    }
    // A view into text, which has to stay alive while the rows are read.
    std::string_view rest = *text;
    for (int line = 1; !rest.empty(); ++line) {
        const size_t end = rest.find('\n');
        const std::string_view row = rest.substr(0, end);
        // A last line without a line break gives npos: the row is then all that remains, and the
        // empty rest ends the loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (row.starts_with("MODE")) {
            int mode = 0;
            // A value outside the range of goals is logged and tar keeps what it had. If several
            // MODE rows are valid, the last one counts.
            if (ParseInt(row.substr(4), mode) && mode >= 0 && mode <= static_cast<int>(Target::BOMBS))
                tar = static_cast<Target>(mode);
            else
                Log::Error("{} line {}: MODE '{}' is not a goal number", resource, line, Trim(row.substr(4)));
        } else if (row.starts_with("LIMIT")) {
            const std::string_view value = Trim(row.substr(5));
            int kind = 0;
            // "LIMIT 1/60" gives the value "1/60", and the part before '/' makes kind 1. Without a
            // '/' the whole value is read as the kind.
            if (ParseInt(value.substr(0, value.find('/')), kind) && (kind == 0 || kind == 1))
                limitType = static_cast<LIMIT>(kind);
            else
                Log::Error("{} line {}: LIMIT '{}' has no limit kind (0 or 1) before '/'", resource, line,
                           value);
        }
    }
    co_await WaitForSeconds(0.1f);
    // A time limit takes precedence over the goal: picture 4 is used whatever tar is. Otherwise
    // the goal's number is the index.
    const size_t picture = limitType == LIMIT::TIME ? 4 : static_cast<size_t>(tar);
    auto* sprite = GetComponent<SpriteRenderer>();
    // If the list is too short for the index, the icon keeps the sprite it has.
    if (sprite && picture < targetSprite.size()) sprite->sprite = targetSprite[picture];
}

}  // namespace mirlobo
