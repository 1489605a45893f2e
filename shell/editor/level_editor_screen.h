#pragma once
// The level editor as a mode of the game scene: the board of a level drawn as in play (the
// board controller builds it, without pieces), a tool bar, an inspector of the level's fields,
// the checker's messages with the cells they are about lit on the board, and saving. Pieces
// are not painted: a level text says each cell's floor and obstacle, the pieces come from the
// board's first fill, so the editor offers none.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_edit.h"
#include "platform/core/context.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "shell/editor/level_estimator.h"

namespace mirlobo {

class Button;
class Image;
class Text;

// Where a save goes. On the desktop a file, written whole or not at all (SaveLevelText); a
// browser build puts its own behind the same interface (the browser's storage and a
// download).
class LevelSaveTarget {
  public:
    virtual ~LevelSaveTarget() = default;
    // What the editor shows of it (a path).
    virtual std::string Name() const = 0;
    // Saves the editor's level text; false with why when nothing was written.
    virtual bool Save(LevelEditor& editor, std::string* why) = 0;
};

// A file on the disk, saved through a temporary file and a rename.
class FileSaveTarget : public LevelSaveTarget {
  public:
    explicit FileSaveTarget(std::string path) : path_(std::move(path)) {}
    std::string Name() const override { return path_; }
    bool Save(LevelEditor& editor, std::string* why) override;

  private:
    std::string path_;
};

// The editor's estimate of how hard its level is: the run under way or the last one.
enum class EstimateState { None, Running, Done, Stopped };
struct EditorEstimate {
    EstimateState state = EstimateState::None;
    EstimateRequest request;  // of the last run started
    int done = 0;             // plays done (Running, Stopped) or all (Done)
    EstimateFigures figures;  // Done: the run's figures
    bool stale = false;       // the level was edited since the run
    std::string stopReason;   // Stopped: why
    double seconds = 0;       // real time the run took (Done), or has taken
};

// What the editor paints with: a cell tool of the model, or the eraser.
struct EditorBrush {
    std::optional<EditTool> tool;  // none: the eraser
    bool operator==(const EditorBrush&) const = default;
};

class LevelEditorScreen : public Component {
  public:
    // The editor of the game scene, null when it has none (one per context).
    static LevelEditorScreen* current();

    // Opens a level: `which` is a level number of the pack (its text is the start; the save
    // goes to `savePath`, by default DefaultSavePath(N)) or the path of a level text, existing
    // (saved back to it) or new (a new 9 x 9 level saved there). False when the text cannot
    // be opened: the editor then shows the checker's messages with file and line and writes
    // nothing (error says the same in one line).
    bool OpenLevel(const std::string& which, std::optional<std::string> savePath = std::nullopt,
                   std::string* error = nullptr);
    // Opens a level text given as data (a file uploaded to the browser's page) named `name`,
    // kept and saved where LevelStoragePath(name) says. A text that cannot be opened leaves the
    // level being edited as it was: the editor shows the checker's messages with file and line
    // over the inspector and writes nothing.
    bool OpenText(const std::string& name, std::string_view text, std::string* error = nullptr);
    // The Open button, in the browser build only: the page's chooser of the levels kept in the
    // browser's store and of an upload; the level chosen is opened on a later frame.
    void RequestOpen();
    // Puts away the messages of a chosen text that could not be opened (the Back button under
    // them), back to the level kept open.
    void DismissOpenFailure();
    // Opens an editor already made, saving to `target`.
    void Open(LevelEditor editor, std::unique_ptr<LevelSaveTarget> target);
    // Shows the editor again as it was left for a play from it (the board, its history).
    void Return();
    // Opens `which` (as OpenLevel) as soon as the game scene has started.
    void OpenWhenStarted(std::string which, std::optional<std::string> savePath = std::nullopt);
    // Leaves the editor for the level map.
    void Close();
    // The Close button and the back key: with unsaved edits the first press only says so, a
    // second one leaves.
    void RequestClose();
    bool shown() const { return shown_; }
    // The level being edited; null while none is open (a text that could not be opened).
    LevelEditor* editor() { return editor_ ? &*editor_ : nullptr; }
    const LevelEditor* editor() const { return editor_ ? &*editor_ : nullptr; }
    // The messages of a text that could not be opened, as "FILE:LINE: ..." lines.
    const std::vector<std::string>& openFailure() const { return openFailure_; }
    const LevelSaveTarget* saveTarget() const { return target_.get(); }

    // The tool bar: the brush, and whether a press fills (the region of cells written alike)
    // rather than paints. Tool names are the model's ("hole", "double-block" ...) and "erase".
    const EditorBrush& brush() const { return brush_; }
    bool fillMode() const { return fill_; }
    void SetBrush(EditorBrush brush);
    void SetFillMode(bool fill);
    static std::optional<EditorBrush> BrushNamed(std::string_view name);
    static std::string BrushName(const EditorBrush& brush);

    // A press on cell (col, row) with the current brush, as a click does: a fill in fill mode,
    // else a paint (a drag paints between BeginStroke and EndStroke, one undo).
    EditResult PressCell(int col, int row);
    void BeginStroke();
    void EndStroke();
    // Every edit and history step goes through here, so the board and the panels follow it.
    EditResult Edit(const std::function<EditResult(LevelEditor&)>& edit);
    bool Undo();
    bool Redo();
    // Saves through the save target; false with why when nothing was written. `path` saves
    // to that file instead, and it becomes the target.
    bool Save(std::string* why, std::optional<std::string> path = std::nullopt);
    // Runs the level from the editor through onPlay; false with why when it cannot be played.
    bool Play(std::string* why);
    // The estimate (the Estimate button): `plays` plays of the level as it is now by the level
    // bot, at the pace and from the seed set, through makeEstimator. False with why when none
    // can start (the level cannot be played, or the scene has no estimator).
    bool StartEstimate(int plays, std::string* why);
    // Stops the run under way, saying why; its plays done are dropped.
    void StopEstimate(const std::string& reason);
    // The Estimate button: a run of kDefaultEstimatePlays, or the stop of the one under way.
    void PressEstimate();
    // Sets the three star scores to the estimate's suggestion, one edit (one undo).
    bool ApplySuggestedStars(std::string* why);
    // The bot's reaction time before each chain (0: its own pace; kPersonPace plays as a
    // person would, which matters on time levels). The Pace button toggles the two.
    void SetEstimatePace(double seconds);
    double estimatePace() const { return estimatePace_; }
    void SetEstimateSeed(uint64_t seed) { estimateSeed_ = seed; }
    uint64_t estimateSeed() const { return estimateSeed_; }
    const EditorEstimate& estimate() const { return estimate_; }
    // The estimate's panel takes the inspector's place while shown (Hide brings it back).
    bool estimatePanelShown() const { return estimatePanel_; }
    void ShowEstimatePanel(bool shown);
    static constexpr int kDefaultEstimatePlays = 100;
    static constexpr double kPersonPace = 1.0;
    static constexpr uint64_t kDefaultEstimateSeed = 1;  // the bot's own default

    // The last refused edit's reason ("" when the last edit was taken).
    const std::string& lastRefusal() const { return lastRefusal_; }
    // What the status line says now (saved, refused, cannot play ...).
    const std::string& status() const { return status_; }

    // The game scene's hooks: playing the level text, and what the editor's Close leads to.
    std::function<void(const std::string& levelText)> onPlay;
    std::function<void()> onClose;
    // Makes the estimators of the Estimate button (none: the button is greyed).
    LevelEstimatorFactory makeEstimator;

    // Where `--edit N` saves level N: levels/N.txt in the data folder (N.txt in the current
    // folder when there is none).
    static std::string DefaultSavePath(int level);

    // The objects the builder made; set before the component wakes.
    Ref<GameObject> canvas;      // the editor's interface, shown with it
    Ref<GameObject> topBar;      // the tool bar: the board stays below it
    Ref<GameObject> bottomArea;  // the messages and the inspector: the board stays above them

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    // The builder's part: the interface is made once, then refreshed from the model.
    struct Widgets;
    std::shared_ptr<Widgets> widgets;

  private:
    void Show();
    void SetStatus(std::string english, std::string_view key = {}, std::vector<std::string> args = {},
                   bool error = false);
    void Changed(bool relayout);
    bool StepHistory(bool (LevelEditor::*step)());
    void DrawBoard();
    void Relayout();
    void Refresh();
    void HandleTouches();
    void HandleKeys();
    void LevelChanged();
    void UpdateEstimate();
    void ResetEstimate();
    std::optional<std::pair<int, int>> CellAt(Vec2 screen) const;
    void OpenPageFile();
    bool FailOpen(std::vector<std::string> lines, std::vector<std::string> shown, const std::string& name,
                  std::string* error);

    bool shown_ = false;
    bool cornerTaken_ = false;  // the page was asked to keep its corner button away
    std::optional<LevelEditor> editor_;
    std::unique_ptr<LevelSaveTarget> target_;
    std::vector<std::string> openFailure_;
    std::vector<std::string> openFailureShown_;  // the same in the player's language
    EditorBrush brush_{EditTool::Plain};
    bool fill_ = false;
    bool stroking_ = false;
    std::optional<std::pair<int, int>> lastCell_;
    std::optional<Vec2> lastPoint_;  // where the finger was last seen in this stroke (screen pixels)
    std::string lastRefusal_;
    std::string status_;  // in English (the dump's)
    // What the status line shows of status_: its key in the language table and the values of
    // its placeholders (no key: status_ as it is).
    std::string statusKey_;
    std::vector<std::string> statusArgs_;
    bool statusIsError_ = false;
    std::optional<std::pair<int, int>> laidOut_;  // the screen size the board was fitted to
    int laidOutCols_ = 0, laidOutRows_ = 0;
    bool closeArmed_ = false;  // Close pressed once with unsaved edits
    std::optional<std::pair<std::string, std::optional<std::string>>> pendingOpen_;
    EditorEstimate estimate_;
    std::unique_ptr<LevelEstimator> estimator_;              // the run under way
    std::vector<std::unique_ptr<LevelEstimator>> stopping_;  // stopped runs ending their plays
    double estimateStart_ = 0;                               // steady clock, seconds
    double estimatePace_ = 0;
    uint64_t estimateSeed_ = kDefaultEstimateSeed;
    bool estimatePanel_ = false;
};

// Builds the editor's interface under a canvas of its own, hidden until a level is opened.
LevelEditorScreen* BuildLevelEditor();

}  // namespace mirlobo
