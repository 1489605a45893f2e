#pragma once
// The level map: every level is a marker (MapLevel) on a scrolling world. LevelsMap decides
// which markers are locked and how many stars each shows, keeps the player's avatar on the last
// open level, moves it when another level is chosen and raises the map events (map_events.h).
//
// Progression: level 1 is always open; level n above 1 is open once level n - 1 has a star.
// Stars are read through IMapProgressManager (the settings store by default).
//
// Markers are world objects (a sprite with a collider), so the interface's event system does not
// see them: LevelsMap's Update sends the touches and the mouse to them itself.
#include <memory>
#include <string>
#include <vector>

#include "board/types.h"
#include "platform/core/context.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "progress/map_events.h"

namespace mirlobo {

class MapCamera;
class MapLevel;
class Text;
class WaypointsMover;

// Where the stars of each level are kept.
class IMapProgressManager {
  public:
    virtual ~IMapProgressManager() = default;
    virtual int LoadLevelStarsCount(int level) = 0;
    virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
    virtual void ClearLevelProgress(int level) = 0;
};

// The stars in the settings store, under "Level.007.StarsCount". Saving does not flush the store.
class SettingsMapProgressManager : public IMapProgressManager {
  public:
    static std::string GetLevelKey(int number);
    int LoadLevelStarsCount(int level) override;  // 0 when nothing is stored
    void SaveLevelStarsCount(int level, int starsCount) override;
    void ClearLevelProgress(int level) override;  // deletes the key
};

// What the map keeps for the whole game: the map of the scene and the progress store.
struct LevelsMapStatics {
    LevelsMap* _instance = nullptr;
    std::unique_ptr<IMapProgressManager> _mapProgressManager;  // made on first use
};

class LevelsMap : public Component {
  public:
    static LevelsMapStatics& Statics() { return Context::Current().Get<LevelsMapStatics>(); }
    static LevelsMap*& instance() { return Statics()._instance; }
    static IMapProgressManager& MapProgressManager();
    // Replaces the progress store (a null one puts the settings store back).
    static void OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager);
    static Event<LevelsMap*, const LevelReachedEventArgs&>& LevelSelected() {
        return MapEvents::Get().LevelSelected;
    }
    static Event<LevelsMap*, const LevelReachedEventArgs&>& LevelReached() {
        return MapEvents::Get().LevelReached;
    }

    bool IsGenerated = false;  // the markers exist: the map refreshes itself when it is enabled
    Ref<mirlobo::WaypointsMover> WaypointsMover;  // the avatar's mover
    Ref<MapLevel> CharacterLevel;                 // the marker the avatar stands on
    mirlobo::TranslationType TranslationType = mirlobo::TranslationType::Teleportation;
    bool StarsEnabled = true;
    mirlobo::StarsType StarsType = mirlobo::StarsType::Separated;
    bool ScrollingEnabled = true;
    Ref<mirlobo::MapCamera> MapCamera;
    bool IsClickEnabled = true;
    bool IsConfirmationEnabled = false;    // choosing a level does not move the avatar
    std::vector<Ref<MapLevel>> MapLevels;  // sorted by Number, built on first use

    // The markers of the scene by ascending Number (collected once, inactive ones included).
    std::vector<MapLevel*> GetMapLevels();
    // The marker of a level, or null.
    MapLevel* GetLevel(int number);
    static bool IsLevelLocked(int number);
    // Every marker's stars and lock from the store.
    void UpdateMapLevels();
    // Markers from the store, the avatar on the last open level, the camera on the avatar.
    void Reset();
    void PlaceCharacterToLastUnlockedLevel();
    void SetCameraToCharacter();

    // A marker was released over itself: raises LevelSelected for an open level and, unless
    // choices wait for a confirmation, sends the avatar there.
    static void OnLevelSelected(int number);
    static void GoToLevel(int number);
    void TeleportToLevelInternal(int number, bool isQuietly);
    void WalkToLevelInternal(int number);
    void RaiseLevelReached(int number);

    // Developer tools: stores the stars of an open level (never fewer than it has).
    static void CompleteLevel(int number);
    static void CompleteLevel(int number, int starsCount);
    static void CompleteLevelInternal(int number, int starsCount);
    static void ClearAllProgress();
    void ClearAllProgressInternal();
    static void ClearLevelProgress(int number);
    // The game's current level while a level is on; on the map, the highest open level.
    int GetLastestReachedLevel();

    static bool IsStarsEnabled();
    static bool GetIsClickEnabled();
    static bool GetIsConfirmationEnabled();

    // The marker under a screen point (through the main camera), or null.
    MapLevel* MarkerAt(Vec2 screen);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The touch path of the markers (once per frame).
    void DispatchTouches();
    void DispatchHover();
    struct Press {
        int fingerId = 0;
        Vec2 pressPosition;
        Ref<MapLevel> marker;  // the marker the touch went down on
        bool over = true;      // the finger is over that marker now
        bool drag = false;     // the touch moved far enough to be a drag of the map
    };
    std::vector<Press> presses_;
    Ref<MapLevel> hovered_;  // the marker under the mouse while no button is down
    Vec2 lastMouse_;
};

// One marker of the map.
class MapLevel : public Component {
  public:
    Vec3 _originalScale{1, 1, 1};
    bool _isScaled = false;
    float OverScale = 1.05f;
    float ClickScale = 0.95f;
    int Number = 0;
    bool IsLocked = false;
    Ref<GameObject> Lock;       // shown while locked
    Ref<GameObject> PathPivot;  // the waypoint where the avatar stands for this level
    std::string SceneName;      // when set, reaching the level loads that scene (by number)
    int StarsCount = 0;
    Ref<GameObject> StarsHoster;  // separate stars
    Ref<GameObject> Star1, Star2, Star3;
    Ref<GameObject> SolidStarsHoster;  // one picture per star count
    Ref<GameObject> SolidStars0, SolidStars1, SolidStars2, SolidStars3;

    void UpdateState(int starsCount, bool isLocked);
    void UpdateStars(int starsCount);
    void UpdateStarsType(mirlobo::StarsType type);

    // Touch handlers; none does anything while the map's clicks are off.
    void OnPointerEnter();
    void OnPointerDown();
    void OnPointerExit();
    // Released over the marker: the original scale, then the level is chosen.
    void OnPointerUp();
    // The touch became a drag of the map or lifted elsewhere: the original scale, no choice.
    void OnPointerCancel();

    // Takes the original scale (the scale the scene gave the marker).
    void Start() override;
    void OnDisable() override;

  private:
    void RestoreScale();
};

// The number label of a marker: the number in the name of its parent's parent ("Level12" gives
// 12), shown by the label on its object (a world text or an interface text).
class MapLevelNumber : public Component {
  public:
    int number = 0;
    void Start() override;
};

// A level button of a grid-style level list: open once the previous level has a score, with a
// star child ("Star1" ...) shown per stored star.
class Level : public Component {
  public:
    int number = 1;
    Ref<GameObject> lockimage;
    Ref<Text> label;
    void Start() override;
    void StartLevel() {}  // the grid's buttons choose nothing by themselves
};

// Labels of the level menus that describe the current level; missing ones are skipped.
class LevelDetails : public Component {
  public:
    Ref<Text> textLevel;
    Ref<Text> textScore;
    Ref<Text> textTargetDescription;
    Ref<Text> textBestScore;
    void Show();
};

// A goal icon on a marker. Its loading routine reads the goal and the limit of the level named by
// its parent ("Level12") and shows the matching picture; nothing starts it by itself.
class MapTargetIcon : public Component {
  public:
    int num = 0;
    std::vector<std::string> targetSprite;  // pictures by goal kind; [4] for time-limited levels
    Target tar = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    Routine LoadTarget();
};

}  // namespace mirlobo
