#pragma once
// The board controller: one per game scene, reachable through LevelManager::i(). It owns the
// grid and the level fields and answers every query about the board. Its member functions
// live in several files, one per concern (grid queries, level loading, ...).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board_model.h"
#include "board/level_data.h"
#include "board/types.h"
#include "match/board_cursor.h"
#include "match/boost_button.h"
#include "match/boost_firing.h"
#include "match/cascade.h"
#include "match/chain_input.h"
#include "match/goal_tracker.h"
#include "match/prefab_paths.h"
#include "match/square.h"
#include "platform/core/context.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class Item;
class Slider;
class Line;
struct GoalState;

class LevelManager;

// The scene objects the board controller works with and how the scene wants the board, made
// by the scene that builds it and handed over in one piece (LevelManager::SetUpScene).
struct BoardScene {
    float squareWidth = 1.2f;  // cell spacing in world units
    float squareHeight = 1.2f;
    GameObject* GameField = nullptr;          // root of every board object
    GameObject* Level = nullptr;              // the in-level interface; hidden on the map
    GameObject* textGratzWord = nullptr;      // praise of a combo 6 to 8
    GameObject* textGratzWord1 = nullptr;     // combo 9 to 11
    GameObject* textGratzWord2 = nullptr;     // combo 12 and more
    GameObject* textNoMoreMatches = nullptr;  // the "no more moves" message; hides itself
    // Space (reshuffle), W (win) and L (one move or second left) while playing; off unless
    // the app is started for development.
    bool developerKeys = false;
    bool FacebookEnable = false;  // the social buttons (share) are shown
};

// The goal displays, star marks and score bar of the in-level interface, handed over by the
// interface that builds them (LevelManager::AttachHud); null until then.
struct HudLinks {
    GameObject* panelTop = nullptr;
    GameObject* blocksObject = nullptr;
    GameObject* ingrObject = nullptr;  // collect and items goals
    GameObject* scoreTargetObject = nullptr;
    GameObject* cageTargetObject = nullptr;
    GameObject* bombTargetObject = nullptr;
    GameObject* star1Anim = nullptr;
    GameObject* star2Anim = nullptr;
    GameObject* star3Anim = nullptr;
    Ref<Slider> scoreBar;
    std::vector<std::string> targetDiscriptions;  // entry 6 picks the wording of a score goal
};

// What the board controller keeps for the whole game rather than per component: its static
// reference, the score and the notifications. One per context.
struct LevelManagerStatics {
    LevelManager* i = nullptr;
    int Score = 0;
    Event<> OnMapState, OnEnterGame, OnLevelLoaded, OnMenuPlay, OnMenuComplete, OnStartPlay, OnWin, OnLose;
    Event<const LevelError&> OnLevelFailed;
};

class LevelManager : public Component, public LevelData {
  public:
    static LevelManagerStatics& Statics() { return Context::Current().Get<LevelManagerStatics>(); }
    static LevelManager*& i() { return Statics().i; }

    // The scene's objects and the interface's displays, each handed over in one piece.
    void SetUpScene(const BoardScene& scene) { scene_ = scene; }
    const BoardScene& scene() const { return scene_; }
    void AttachHud(HudLinks links) { hud_ = std::move(links); }
    const HudLinks& hud() const { return hud_; }
    // The level map; shown on the map.
    void SetLevelsMap(GameObject* map) { LevelsMap_ = map; }
    GameObject* LevelsMap() const { return LevelsMap_; }
    // The in-level boost buttons (objects holding a BoostButton): 0 extra moves, 1 extra
    // time, then the others.
    void SetInGameBoosts(std::vector<GameObject*> buttons) { InGameBoosts_ = std::move(buttons); }
    const std::vector<GameObject*>& InGameBoosts() const { return InGameBoosts_; }
    // More moves (or seconds, by the limit's kind) for the level being played.
    void AddMoves(int n) { Limit += n; }

    // Grid (level_manager.cpp). maxCols, maxRows and levelSquaresFile come from LevelData.
    Vec2 firstSquarePosition{0, 0};         // world centre of cell (0, 0)
    std::vector<Ref<Square>> squaresArray;  // row-major; entries are empty until built

    // Level loading (level_loader.cpp).
    bool levelLoaded = false;
    int currentLevel = 1;
    int NumIngredients = 4;
    std::optional<LevelError> lastLevelError;  // why the latest read was refused

    // Game state; the backing value of the state property.
    GameState GameStatus = GameState::Map;

    // Game state (game_state.cpp). Writing the state runs its entry actions, also when the
    // value is the current one, then lets the advert rules look at it.
    GameState gameStatus() const { return GameStatus; }
    void SetGameStatus(GameState value);
    static Event<>& OnMapState() { return Statics().OnMapState; }
    static Event<>& OnEnterGame() { return Statics().OnEnterGame; }
    static Event<>& OnLevelLoaded() { return Statics().OnLevelLoaded; }
    static Event<>& OnMenuPlay() { return Statics().OnMenuPlay; }
    static Event<>& OnMenuComplete() { return Statics().OnMenuComplete; }
    static Event<>& OnStartPlay() { return Statics().OnStartPlay; }
    static Event<>& OnWin() { return Statics().OnWin; }
    static Event<>& OnLose() { return Statics().OnLose; }
    // Raised when a level text could not be read while a level was being prepared.
    static Event<const LevelError&>& OnLevelFailed() { return Statics().OnLevelFailed; }
    static void MenuPlayEvent() { OnMenuPlay().Invoke(); }

    // The level number under which a level played from a text in memory is shown.
    static constexpr int kTestPlayLevel = 9999;
    // A test play (the level editor's): `levelText` is prepared and played at once as a level
    // of the pack is (the banner, then the same rules, HUD and menus) under kTestPlayLevel,
    // but it takes no life and gives none back, stores no result and gives the advert rules
    // no look; `origin` is what a message about the text names in place of a file. Replaying
    // plays the same text. The next entry into Map ends it: the map comes back as after any
    // level, then onEnd runs.
    void StartTestPlay(std::string levelText, std::string origin, std::function<void()> onEnd);
    bool testPlaying() const { return testPlay_.has_value(); }
    static int Score() { return Statics().Score; }
    static void ResetScore() { Statics().Score = 0; }
    int moveID = 0;
    int ExtraFailedMoves = 5;
    int ExtraFailedSecs = 30;
    int FailedCost = 12;  // gems of one continue after a lost level
    int scoreForItem = 10;
    float extraItemEvery = 6.0f;
    bool enableInApps = false;
    bool dragBlocked = false;
    std::vector<int> bombTimers;
    std::vector<GameObject*> itemExplPool;
    std::vector<GameObject*> flowersPool;
    std::string itemExplPrefab{prefabs::kItemExpl};
    std::string flower{prefabs::kFlower};
    void PrepareGame();
    void EnableMap(bool enable);
    void RestartTimer();
    Routine TimeTick();
    bool timerRunning() const;

  private:
    RoutineId timerRoutine_ = 0;
    std::optional<float> panelTopLaidOutY_;  // the top bar's anchored y as laid out

  public:
    // The chain input (chain_input.h): the chain while the player drags, the next
    // destruction pass after.
    ChainInput& chain() { return chain_; }
    const ChainInput& chain() const { return chain_; }
    void ClearSelection();
    bool DragBlocked() const { return dragBlocked; }
    void SetDragBlocked(bool value) { dragBlocked = value; }
    void Update() override;
    void ChainPass();
    void DrawChainLine();
    // One piece the finger reached: the chain steps of one touched piece.
    // Touches every piece on the finger's way through each of the world points in turn, in
    // order, starting from `previous` (where the previous pass left the finger: the piece
    // under it only when the finger is still on it) or else from the first point.
    void TouchPiecesAlong(std::optional<Vec2> previous, const std::vector<Vec2>& points);
    void TouchChainPiece(Item* piece);
    // The chain is let go as a lifted finger lets it go: three pieces or more are destroyed
    // (a move), fewer are put back.
    void ReleaseChain();
    // The chain is dropped without a move, whatever its length.
    void CancelChain();

    // The board cursor (board_cursor.h): moved and confirmed by keys and pads, it draws a
    // chain through the chain input above.
    const BoardCursor& cursor() const { return cursor_; }
    void CursorPass();
    // The cursor's cell in world space while it draws a chain (the count follows it as it
    // follows a finger), else none.
    std::optional<Vec2> KeyChainPoint() const;

  private:
    void CursorKeys();
    CellPos CursorHome() const;
    ChainInput chain_;
    BoardCursor cursor_;
    GoalTracker goals_;
    Cascade cascade_;

  public:
    // Chain resolution (chain_resolution.cpp): the destruction pass, flowers, praise words.
    Routine FallingDown();
    // The cascade's bookkeeping (cascade.h): routines running, stuck board, reshuffles.
    Cascade& cascade() { return cascade_; }
    const Cascade& cascade() const { return cascade_; }
    Routine DestroyPass(int& combo);
    void DestroyGatheredExtraItems(Item* item);
    std::vector<Item*> GetRandomItems(int count);
    GameObject* GetFlowerFromPool();
    bool CheckFlowerStillFly() const;
    void SetGratzWord(int combo);
    // Cascade (cascade.cpp): falling, refill, slides and the end of a move.
    void FindMatches();
    Routine FindMatchDelay();
    bool IsAllItemsFallDown() const;
    void CheckIngredient();
    // Starts the search for possible chains of the hint system.
    void StartPossibleMoveSearch();
    // Possible moves and reshuffle (tips_manager.cpp, reshuffle.cpp).
    void NoMatches();  // declares the board stuck and reshuffles it
    Routine NoMatchesCor();
    void ReGenLevel();  // replaces every piece but the ingredients
    void DestroyItems(bool withoutEffects);
    // Bombs and ingredients (bombs.cpp, ingredients.cpp).
    Routine InitBombs();  // tops the timed bombs up to bombsCollect
    // Ingredient pieces on the board: every kind for kind < 0, else those of that kind.
    std::vector<Item*> GetIngredients(int kind) const;
    // Goals (goals.cpp, goal_tracker.h): the stars, the bombs collected and in flight.
    GoalTracker& goalTracker() { return goals_; }
    const GoalTracker& goalTracker() const { return goals_; }
    bool IsGoalMet() const;
    int GetRestIngredients() const;
    int GetScoresOfTargetStars() const;
    void CheckWinLose();
    Routine PreWinAnimationsCor();
    // Goals and HUD (goal_flight.cpp): the goal displays of the in-level interface, the
    // flights of collected pieces to them and the goal's description.
    std::vector<Ref<GameObject>> listIngredientsGUIObjects;  // the entries made in ingrObject
    std::string collectGuiPrefab{prefabs::kCollectGUIObj};
    void CreateCollectableTarget(GameObject* parent, Target tar, bool ForDialog);
    // The picture of goal entry k of an ingredient or colour goal (empty when it has none).
    std::string GoalEntryPicture(size_t k) const;
    Routine StartAnimateIngredient(Ref<GameObject> copy, int kind);
    int GetActualIngredients() const;
    std::string GetTargetDescription() const;
    void RechargeBombs();
    // The text of a goal key of the language table ("TargetScore" ...), "{0}" standing for
    // the number it is formatted with.
    static std::string TargetText(std::string_view key);
    // Where an interface object is, as a world point on the board's plane.
    static Vec3 InterfaceWorldPoint(GameObject* go);
    void Start() override;

    void Awake() override;
    void OnDestroy() override;

    int TargetBlocks() const { return targetBlocks; }
    void SetTargetBlocks(int v) { targetBlocks = v; }

    // Board generation (board_generation.cpp): templates by resource path and picture names.
    std::string squarePrefab{prefabs::kSquare};
    std::string squareSprite = "floor_a";
    std::string squareSprite1 = "floor_b";
    std::string blockPrefab{prefabs::kBlock};
    std::string doubleBlock = "block_double";
    std::string wireBlockPrefab{prefabs::kWireBlock};
    std::string solidBlockPrefab{prefabs::kSolidBlock};
    std::string doubleSolidBlock = "solid_double";
    std::string undesroyableBlockPrefab{prefabs::kUndestroyableBlock};
    std::string thrivingBlockPrefab{prefabs::kThrivingBlock};
    std::string outline1 = "outline_edge";
    std::string outline2 = "outline_inner";
    std::string outline3 = "outline_outer";
    void InitLevel();
    void GenerateLevel();
    // Every cell of the board, row by row, in the alternating colours of a chess board.
    void CreateSquares();
    Square* CreateSquare(int col, int row, bool chessColor);
    // Where the board's root rests when it has slid in (the depth `z` kept): centred across,
    // and lifted on an ingredient level, whose bottom row leads the ingredients out.
    Vec3 FieldRestPosition(float z) const;
    void CreateObstacles(int col, int row, Square* square, SquareTypes type);
    void GenerateOutline();
    void SetOutline(int col, int row, float zRot);
    GameObject* CreateOutline(Square* square);
    void AnimateField(Vec3 pos);
    void InitTargets();
    void SetupGameCamera();
    void Scale(float defaultScale);
    // The camera's size for the board before it is fitted, by the screen's shape.
    float GameCameraSize() const;
    // The top bar's place for the screen's shape.
    void ApplyScreenShape();
    // Fits the camera to the board again (the screen size changed while the board is shown).
    void RelayoutBoard();
    bool ScreenChangedSinceLayout() const;
    // The board of `level` drawn still (board_preview.cpp): the cells, layers, cages,
    // obstacles and outline as play builds them, without pieces and without the slide-in, the
    // map and the in-level interface hidden. Each call builds it anew; the level editor draws
    // its board so.
    void ShowBoardPreview(const LevelData& level);
    // Sizes and moves the camera so that the board with its outline fits inside `free`
    // (screen pixels, origin bottom-left) and sits in its middle, the camera never smaller
    // than minSize: Scale's rule for any part of the screen. With holesToo the hole cells
    // count by what is drawn on them (the level editor draws its holes faintly, to be painted
    // back): the whole grid fits.
    void FitBoardInto(Rect free, float minSize, bool holesToo = false);
    // The board with its outline, in world units, where the slide-in leaves it (empty
    // without a board), and the screen pixels the top panel covers (none when hidden).
    Rect BoardWorldRect(bool holesToo = false) const;
    std::optional<Rect> HudScreenRect() const;

  private:
    Vec3 boardRestPosition_{};
    std::optional<std::pair<int, int>> laidOutScreen_;  // screen size the camera was last fitted for

  public:
    // Obstacles (obstacles.cpp).
    int scoreForBlock = 100;
    int scoreForWireBlock = 100;
    int scoreForSolidBlock = 100;
    int scoreForThrivingBlock = 100;
    // One spreading step of the THRIVING obstacles; true when one has spread.
    bool SpreadThriving();
    void PopupScore(int value, Vec3 pos, int color);
    void CheckCollectedTarget(GameObject* obj);
    // A board sound of the sound bank; an array field plays a random variant.
    static void PlayBoardSound(std::string_view field);

    // Spawning (spawning.cpp).
    std::string itemPrefab{prefabs::kItem};
    std::vector<std::string> ingrediendSprites{"ingredient_0", "ingredient_1", "ingredient_2",
                                               "ingredient_3"};
    void GenerateNewItems(bool falling);

    // Destruction and kind changes (score.cpp). The popup colours are per piece colour:
    // red, yellow-orange, green, blue, purple, cyan.
    bool showPopupScores = true;
    std::string popupScore{prefabs::kScorePopup};
    std::vector<Color> scoresColors{Color::RGBA8(255, 92, 100),  Color::RGBA8(255, 196, 60),
                                    Color::RGBA8(120, 220, 90),  Color::RGBA8(80, 160, 255),
                                    Color::RGBA8(190, 120, 255), Color::RGBA8(80, 230, 235)};
    std::vector<Color> scoresColorsOutline{Color::RGBA8(130, 20, 30), Color::RGBA8(140, 80, 0),
                                           Color::RGBA8(30, 100, 30), Color::RGBA8(20, 60, 140),
                                           Color::RGBA8(80, 30, 130), Color::RGBA8(10, 100, 110)};
    Ref<GameObject> canvasScore;  // holder of the score popups ("CanvasScore")
    GameObject* GetExplFromPool();
    bool IsAllDestoyFinished() const;
    void UpdateBar();
    void CheckStars();

    // Special effects (stripes.cpp, color_mix.cpp).
    std::string stripesEffect{prefabs::kStripesBeam};
    // The 3 x 3 cells around a cell, clamped into the board (9 entries, edges repeat).
    std::vector<Square*> GetSquaresAround(Square* square) const;
    void StrippedShow(Item* item, bool horrizontal);  // the beam of a fired line
    std::vector<Item*> GetAllExtraItems() const;
    void SetColorToRandomItems();  // the colour mix: recolours a third of the pieces

    // Boosts (boosts.cpp, boost_firing.h). The armed in-level boost is spent when its effect
    // starts; ExtraMoves and ExtraTime act and are spent at once.
    BoostFiring& boostFiring() { return boostFiring_; }
    const BoostFiring& boostFiring() const { return boostFiring_; }

  private:
    BoostFiring boostFiring_;

  public:
    BoostButton* ActivatedBoost() const;
    // Arms v (locking the other buttons), or with null disarms, spending the armed boost
    // while playing. ExtraMoves and ExtraTime add to the limit and are spent at once.
    void SetActivatedBoost(BoostButton* v);
    void LockBoosts();
    void UnLockBoosts();
    // Starts the board effect of the armed boost from the template at resource on square.
    void ActivateBoost(std::string_view resource, Square* square);
    // Applies the selected pre-level boosts when a level starts, then plays (at once, or
    // when the colour mix ends).
    void SetPreBoosts();
    // With boost true, switches off every square's cage preview and highlight.
    void ClearHighlight(bool boost);
    // The board tap that applies an armed tap boost (the released touch this frame).
    void BoostTap();
    // Fires the armed tap boost on square (nothing on a cell without a piece or with an
    // ingredient).
    void FireTapBoost(Square* square);
    // The developer keys of the per-frame routine.
    void DeveloperKeys();
    // The back key's release: on the map the main menu, during play the pause menu; a shown
    // dialog or menu takes it instead.
    void BackKey();
    // The pause menu of a level in play (nothing in another state or under a dialog).
    void OpenPauseMenu();
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    // True while a Bomb, Shovel or Energy is armed: touching pieces then builds no chain.
    bool TapBoostArmed() const;
    // The square whose cell holds a world point, or null off the board.
    Square* TouchedSquare(Vec2 world) const;

    // Grid queries. Lists are new and owned by the caller.
    Square* GetSquare(int col, int row, bool safe = false) const;
    std::vector<Square*> GetRowSquare(int row) const;
    std::vector<Square*> GetColumnSquare(int col) const;
    std::vector<Item*> GetRow(int row) const;
    std::vector<Item*> GetColumn(int col) const;
    std::vector<Square*> GetSquares() const;
    std::vector<Item*> GetItems() const;
    Vec2 GetPosition(const Square* square) const;
    Vec2 GetPosition(const Item* item) const;
    std::vector<Square*> GetBottomRow() const;
    // World position of the centre of cell (col, row).
    Vec2 CellWorldPosition(int col, int row) const;
    // The board and the goal as plain values, for the rules (board_snapshot.cpp). FillModel
    // reuses the buffers of a model kept by the caller.
    BoardModel Model() const;
    void FillModel(BoardModel& into) const;
    GoalState Goals() const;

    // Level loading. Each returns false (and keeps every level field) when the level could
    // not be read; lastLevelError then says why.
    bool LoadLevel();
    bool LoadDataFromLocal(int n);
    bool ProcessGameDataFromString(std::string_view mapText);
    bool ProcessGameDataFromString(std::string_view mapText, std::string_view resource);

    // The ingredient catalogue of the player state, empty without one.
    static const std::vector<CollectedIngredients>& IngredientCatalogue();
    static std::string LevelResource(int n) { return "Levels/" + std::to_string(n); }

  private:
    // Last, after the fields of the concerns: what the scene and the interface handed over.
    BoardScene scene_;
    HudLinks hud_;
    GameObject* LevelsMap_ = nullptr;
    std::vector<GameObject*> InGameBoosts_;
    struct TestPlay {
        std::string levelText, origin;
        std::function<void()> onEnd;
        int levelBefore = 0;  // the level the game was on, given back when the play ends
    };
    std::optional<TestPlay> testPlay_;
};

}  // namespace mirlobo
