#include "shell/editor/level_editor_screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "board/level_writer.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/language_table.h"
#include "platform/io/paths.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_builder.h"
#include "platform/web/page_files.h"
#include "platform/web/page_screen.h"
#include "shell/editor/estimate_panel.h"
#include "shell/editor/page_level_files.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

namespace {

struct EditorSlot {
    LevelEditorScreen* screen = nullptr;
};

constexpr int kCanvasOrder = 6;  // over the board, under the dialogs
constexpr int kHighlightOrder = board_order::kEffect + 3;
constexpr int kNewLevelSide = 9;
const Color kPanelColor = Color::RGBA8(40, 30, 70, 235);
const Color kSelectedColor = Color::RGBA8(255, 214, 90);
const Color kIdleColor = Color::RGBA8(120, 110, 160);
const Color kErrorColor = Color::RGBA8(255, 120, 120);
const Color kWarningColor = Color::RGBA8(255, 220, 130);
const Color kLabelColor = Color::RGBA8(235, 230, 255);

// The tool bar's brushes with the board's own pictures. A picture alone does not say every
// tool: the hole is a dim floor with a cross; the double layers are their picture twice, one
// over the other (a double block tile is drawn on the board much as a single one); the
// obstacle remover is a faint obstacle with a cross, the eraser a floor with the "back"
// arrow (the cell as a new board has it). No letters: the marks read in every language, and
// the tool's name is written beside the file's.
struct BrushButton {
    const char* name;
    std::optional<EditTool> tool;
    const char* picture;
    const char* mark;         // a sign over the picture (a text), or ""
    std::string_view key;     // its name in the language table
    const char* badge = "";   // a small picture in the lower right corner, or ""
    bool stacked = false;     // the picture twice, offset: a layer of two
    float alpha = 1;          // of the picture
    bool badgeWhole = false;  // the badge over the whole picture instead of in its corner
};
const BrushButton kBrushes[] = {
    {"hole", EditTool::Hole, "floor_b", "\xC3\x97",
     TextKey("EditorToolHole")},  // a multiplication sign: no cell
    {"plain", EditTool::Plain, "floor_a", "", TextKey("EditorToolPlain")},
    {"block", EditTool::Block, "block", "", TextKey("EditorToolBlock")},
    {"double-block", EditTool::DoubleBlock, "block_double", "", TextKey("EditorToolDoubleBlock"), "", true},
    {"cage", EditTool::Cage, "cage", "", TextKey("EditorToolCage")},
    {"solid", EditTool::Solid, "solid", "", TextKey("EditorToolSolid")},
    {"double-solid", EditTool::DoubleSolid, "solid_double", "", TextKey("EditorToolDoubleSolid"), "", true},
    {"permanent", EditTool::Permanent, "undestroyable", "", TextKey("EditorToolPermanent")},
    {"spreading", EditTool::Spreading, "thriving", "", TextKey("EditorToolSpreading")},
    {"clear-obstacle", EditTool::ClearObstacle, "solid", "", TextKey("EditorToolClear"), "icon_close", false,
     0.45f},
    {"erase", std::nullopt, "floor_a", "", TextKey("EditorToolErase"), "icon_retry", false, 1, true},
};

// The six goals with the pictures the in-level interface shows for them.
struct GoalButton {
    Target goal;
    const char* name;
    const char* picture;
};
const GoalButton kGoals[] = {
    {Target::SCORE, "SCORE", "icon_star"}, {Target::COLLECT, "COLLECT", "ingredient_0"},
    {Target::ITEMS, "ITEMS", "item_0"},    {Target::BLOCKS, "BLOCKS", "block"},
    {Target::CAGES, "CAGES", "cage"},      {Target::BOMBS, "BOMBS", "item_0_bomb"},
};

// How far one press of a stepper moves a value: finer for small values.
int StepOf(int value) {
    const int v = std::abs(value);
    if (v < 20) return 1;
    if (v < 100) return 5;
    if (v < 1000) return 50;
    if (v < 10000) return 250;
    return 1000;
}

Text* Label(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size, std::string text,
            float fontSize, Color color = kLabelColor) {
    Text* t = MakeText(parent, std::move(name), anchor, pos, size, std::move(text), fontSize, color);
    t->bold = true;
    t->wrap = false;
    t->bestFit = true;
    // The least size a player reads (16 pixels on a 540 x 960 screen, the canvas being 1080
    // units wide); a longer text wraps where its box lets it.
    t->minFontSize = 32;
    t->richText = false;
    return t;
}

Button* TextButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                   std::string sprite, std::string caption, std::function<void()> onClick) {
    Button* b = MakeButton(parent, name, anchor, pos, size, std::move(sprite), std::move(onClick));
    Label(b->gameObject(), "Text", AnchorPreset::Stretch, {0, 4}, {-16, 0}, std::move(caption), 40,
          Color::white());
    return b;
}

// A text button whose caption is the language table's text of key (and follows a change of
// language).
Button* KeyButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                  std::string sprite, std::string_view key, std::function<void()> onClick) {
    Button* b = TextButton(parent, std::move(name), anchor, pos, size, std::move(sprite), "",
                           std::move(onClick));
    Localize(b->gameObject()->FindChild("Text")->GetComponent<Text>(), key);
    return b;
}

// A checker's message as the editor lists it, in the game's language: its line (when asked),
// its cell, "error" for what the loader refuses, and the message. A message without a key is
// shown in its English words (the checker's "cell C,R: " is said once, by the editor).
std::string ProblemWords(const LintProblem& p, bool withLine) {
    std::string words = p.key.empty() ? p.message : LocalizedFormat(p.key, p.args);
    if (p.key.empty() && p.cell) {
        const std::string said = "cell " + std::to_string(p.cell->col) + "," + std::to_string(p.cell->row) +
                                 ": ";
        if (words.rfind(said, 0) == 0) words.erase(0, said.size());
    }
    if (p.isError) words = LocalizedFormat("EditorErrorMessage", {words});
    if (p.cell)
        words = LocalizedFormat("EditorCellMessage",
                                {std::to_string(p.cell->col), std::to_string(p.cell->row), words});
    if (withLine && p.line > 0) words = LocalizedFormat("EditorLineMessage", {std::to_string(p.line), words});
    return words;
}

bool IsNumber(const std::string& s, int& n) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// Why a text did not open: the log's lines (English, FILE:LINE) and the same in the player's
// language, as the editor shows them.
struct OpenMessages {
    std::vector<std::string> lines, shown;
};

OpenMessages CannotRead(const std::string& name, const std::string& why) {
    return {{name + ": cannot read the level text (" + why + ")"},
            {LocalizedFormat("EditorCannotRead", {name, why})}};
}

// The checker's errors and unplayable findings of a text the editor refused.
OpenMessages NotOpened(const std::string& name, const std::vector<LintProblem>& problems) {
    OpenMessages m;
    for (const LintProblem& p : problems)
        if (p.isError || p.unplayable) {
            m.lines.push_back(FormatLintProblem(name, p));
            m.shown.push_back(LocalizedFormat(
                "EditorFailureLine",
                {p.line > 0 ? name + ":" + std::to_string(p.line) : name, ProblemWords(p, false)}));
        }
    if (m.lines.empty()) {
        m.lines.push_back(name + ": the level text cannot be opened");
        m.shown.push_back(LocalizedFormat("EditorCannotOpenText", {name}));
    }
    return m;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Text* EditorLabel(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                  std::string text, float fontSize) {
    return Label(parent, std::move(name), anchor, pos, size, std::move(text), fontSize);
}

Button* EditorTextButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                         std::string sprite, std::string caption, std::function<void()> onClick) {
    return TextButton(parent, std::move(name), anchor, pos, size, std::move(sprite), std::move(caption),
                      std::move(onClick));
}

// The interface's parts that the refresh changes.
struct LevelEditorScreen::Widgets {
    Text* title = nullptr;
    Text* toolName = nullptr;
    Text* status = nullptr;
    Button* undo = nullptr;
    Button* redo = nullptr;
    Button* save = nullptr;
    Button* play = nullptr;
    Button* estimate = nullptr;
    Button* pace = nullptr;
    EstimatePanel estimatePanel;
    std::vector<std::pair<EditorBrush, Image*>> brushFrames;
    Image* fillFrame = nullptr;
    std::vector<std::pair<Target, Image*>> goalFrames;
    std::vector<Text*> messages;
    GameObject* inspector = nullptr;
    GameObject* failure = nullptr;
    Text* failureText = nullptr;
    Button* failureBack = nullptr;  // back to the level kept open
    // The goal's own rows.
    GameObject* scoreRow = nullptr;
    GameObject* entriesRow = nullptr;
    GameObject* blocksRow = nullptr;
    GameObject* bombsRow = nullptr;
    struct Entry {
        GameObject* root = nullptr;
        Image* picture = nullptr;
        Text* count = nullptr;
    };
    std::vector<Entry> entries;
    Button* addEntry = nullptr;
    Button* removeEntry = nullptr;
    Text* blocksText = nullptr;
    // name -> shown value
    std::vector<std::pair<std::string, Text*>> values;
    Text* limitKind = nullptr;
    Text* goalWords = nullptr;
};

bool FileSaveTarget::Save(LevelEditor& editor, std::string* why) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ec))
        std::filesystem::create_directories(folder, ec);
    return editor.Save(path_, why);
}

LevelEditorScreen* LevelEditorScreen::current() {
    return Context::Current().Get<EditorSlot>().screen;
}

void LevelEditorScreen::Awake() {
    Context::Current().Get<EditorSlot>().screen = this;
}

void LevelEditorScreen::OnDestroy() {
    EditorSlot& slot = Context::Current().Get<EditorSlot>();
    if (slot.screen == this) slot.screen = nullptr;
    if (cornerTaken_) PageCornerTaken(false);
}

std::string LevelEditorScreen::DefaultSavePath(int level) {
    const std::filesystem::path data = DataDir();
    const std::string name = std::to_string(level) + ".txt";
    return data.empty() ? name : (data / "levels" / name).string();
}

std::optional<EditorBrush> LevelEditorScreen::BrushNamed(std::string_view name) {
    if (name == "erase") return EditorBrush{std::nullopt};
    if (auto tool = EditToolNamed(name)) return EditorBrush{*tool};
    return std::nullopt;
}

std::string LevelEditorScreen::BrushName(const EditorBrush& brush) {
    return brush.tool ? std::string(Name(*brush.tool)) : "erase";
}

bool LevelEditorScreen::OpenLevel(const std::string& which, std::optional<std::string> savePath,
                                  std::string* error) {
    int number = 0;
    std::string text, resource, why;
    std::string target;
    std::vector<LintProblem> problems;
    openFailure_.clear();
    openFailureShown_.clear();
    if (IsNumber(which, number)) {
        resource = LevelManager::LevelResource(number);
        auto loaded = number >= 1 ? Resources::LoadText(resource, &why) : std::nullopt;
        if (!loaded) {
            openFailure_.push_back(resource + ": " + (number < 1 ? "level numbers start at 1" : why));
            openFailureShown_.push_back(number < 1 ? LocalizedFormat("EditorLevelNumbers", {resource})
                                                   : LocalizedFormat("EditorFailureLine", {resource, why}));
        } else {
            text = *loaded;
        }
        target = LevelStoragePath(savePath ? *savePath : DefaultSavePath(number));
    } else {
        // In the browser a level is kept in the page's store: its copy there, saved earlier,
        // is the one opened again (natively the path is the file itself).
        std::error_code ec;
        const std::string stored = LevelStoragePath(which);
        const std::string path = std::filesystem::exists(stored, ec) ? stored : which;
        resource = path;
        target = savePath ? LevelStoragePath(*savePath) : stored;
        if (!std::filesystem::exists(path, ec)) {
            // A new level, written at the first save.
            LevelEditor fresh(kNewLevelSide, kNewLevelSide, path);
            Open(std::move(fresh), MakeLevelSaveTarget(target));
            return true;
        }
        if (auto loaded = Resources::ReadFile(path, &why, Resources::kMaxTextBytes)) {
            text = *loaded;
        } else {
            OpenMessages m = CannotRead(which, why);
            openFailure_ = std::move(m.lines);
            openFailureShown_ = std::move(m.shown);
        }
    }
    if (openFailure_.empty()) {
        auto opened = LevelEditor::Open(text, resource, &problems);
        if (opened) {
            Open(std::move(*opened), MakeLevelSaveTarget(target));
            return true;
        }
        OpenMessages m = NotOpened(resource, problems);
        openFailure_ = std::move(m.lines);
        openFailureShown_ = std::move(m.shown);
    }
    // Nothing is opened and nothing will be written: the editor shows why.
    editor_.reset();
    target_.reset();
    ResetEstimate();
    SetStatus("Cannot open " + resource, TextKey("EditorCannotOpen"), {resource}, true);
    if (error) *error = openFailure_.front();
    for (const std::string& line : openFailure_) Log::Warning("{}", line);
    Show();
    return false;
}

bool LevelEditorScreen::OpenText(const std::string& name, std::string_view text, std::string* error) {
    if (text.size() > Resources::kMaxTextBytes) {
        OpenMessages m = CannotRead(name, "longer than 1 MB");
        return FailOpen(std::move(m.lines), std::move(m.shown), name, error);
    }
    std::vector<LintProblem> problems;
    if (auto opened = LevelEditor::Open(text, name, &problems)) {
        Open(std::move(*opened), MakeLevelSaveTarget(LevelStoragePath(name)));
        return true;
    }
    OpenMessages m = NotOpened(name, problems);
    return FailOpen(std::move(m.lines), std::move(m.shown), name, error);
}

// A chosen text that cannot be opened: its messages are shown, the level being edited (if
// any) stays as it was, with its save target and history.
bool LevelEditorScreen::FailOpen(std::vector<std::string> lines, std::vector<std::string> shown,
                                 const std::string& name, std::string* error) {
    openFailure_ = std::move(lines);
    openFailureShown_ = std::move(shown);
    if (editor_)
        SetStatus("Cannot open " + name + ": the level being edited is kept", TextKey("EditorCannotOpenKept"),
                  {name}, true);
    else
        SetStatus("Cannot open " + name, TextKey("EditorCannotOpen"), {name}, true);
    if (error) *error = openFailure_.front();
    for (const std::string& line : openFailure_) Log::Warning("{}", line);
    if (shown_)
        Refresh();
    else
        Show();
    return false;
}

void LevelEditorScreen::DismissOpenFailure() {
    if (!editor_) return;  // with no level open the messages are all there is to show
    openFailure_.clear();
    openFailureShown_.clear();
    SetStatus({});
    Refresh();
}

void LevelEditorScreen::RequestOpen() {
    if (!PageFilesAvailable()) return;
    AskPageForFile(StoredLevelsFolder(),
                   editor_ && editor_->Edited() ? LocalizedText("EditorOpenUnsaved") : "");
}

// The file the page's chooser handed over: an upload's text, or a level kept in the store.
void LevelEditorScreen::OpenPageFile() {
    std::optional<PageFile> file = TakePageFile();
    if (!file) return;
    if (!file->stored) {
        OpenText(file->name, file->text);
        return;
    }
    std::string why;
    if (auto text = Resources::ReadFile(file->name, &why, Resources::kMaxTextBytes)) {
        OpenText(file->name, *text);
        return;
    }
    OpenMessages m = CannotRead(file->name, why);
    FailOpen(std::move(m.lines), std::move(m.shown), file->name, nullptr);
}

void LevelEditorScreen::Open(LevelEditor editor, std::unique_ptr<LevelSaveTarget> target) {
    openFailure_.clear();
    openFailureShown_.clear();
    editor_ = std::move(editor);
    target_ = std::move(target);
    lastRefusal_.clear();
    SetStatus({});
    closeArmed_ = false;
    // Each level starts with the plain floor as the brush, painting.
    brush_ = EditorBrush{EditTool::Plain};
    fill_ = false;
    ResetEstimate();
    Show();
}

void LevelEditorScreen::Return() {
    if (!editor_ && openFailure_.empty()) return;
    Show();
}

void LevelEditorScreen::OpenWhenStarted(std::string which, std::optional<std::string> savePath) {
    pendingOpen_ = std::pair{std::move(which), std::move(savePath)};
}

void LevelEditorScreen::SetStatus(std::string english, std::string_view key, std::vector<std::string> args,
                                  bool error) {
    status_ = std::move(english);
    statusKey_ = std::string(key);
    statusArgs_ = std::move(args);
    statusIsError_ = error;
}

void LevelEditorScreen::Show() {
    shown_ = true;
    if (canvas) canvas->SetActive(true);
    laidOut_.reset();
    Changed(true);
}

void LevelEditorScreen::Close() {
    if (!shown_) return;
    if (stroking_) EndStroke();
    shown_ = false;
    if (canvas) canvas->SetActive(false);
    ResetEstimate();
    editor_.reset();
    target_.reset();
    openFailure_.clear();
    openFailureShown_.clear();
    if (onClose) {
        onClose();
    } else if (LevelManager* lm = LevelManager::i()) {
        lm->SetGameStatus(GameState::Map);
    }
}

void LevelEditorScreen::RequestClose() {
    if (editor_ && editor_->Edited() && !closeArmed_) {
        closeArmed_ = true;
        SetStatus("Unsaved changes: press Close (or Escape) again to leave without saving",
                  TextKey("EditorUnsaved"), {}, true);
        Refresh();
        return;
    }
    Close();
}

void LevelEditorScreen::SetBrush(EditorBrush brush) {
    brush_ = brush;
    Refresh();
}

void LevelEditorScreen::SetFillMode(bool fill) {
    fill_ = fill;
    Refresh();
}

EditResult LevelEditorScreen::Edit(const std::function<EditResult(LevelEditor&)>& edit) {
    if (!editor_) return {false, "no level is open"};
    const LevelData before = editor_->Level();
    EditResult r = edit(*editor_);
    lastRefusal_ = r.refused;
    if (!r.refused.empty()) SetStatus(r.refused, r.key, r.args, true);
    if (r.changed) {
        SetStatus({});
        openFailure_.clear();  // the messages of a text that could not be opened are done with
        openFailureShown_.clear();
        closeArmed_ = false;
        LevelChanged();
        const LevelData& after = editor_->Level();
        Changed(after.maxCols != before.maxCols || after.maxRows != before.maxRows ||
                (after.target == Target::COLLECT) != (before.target == Target::COLLECT));
    } else if (!r.refused.empty()) {
        Refresh();
    }
    return r;
}

EditResult LevelEditorScreen::PressCell(int col, int row) {
    return Edit([&](LevelEditor& e) {
        if (fill_) {
            if (!brush_.tool)
                return EditResult{false,
                                  "the eraser paints cell by cell: choose a tool to fill with",
                                  std::string(TextKey("EditorEraserFill")),
                                  {}};
            e.SetTool(*brush_.tool);
            return e.Fill(col, row);
        }
        if (!brush_.tool) return e.Erase(col, row);
        e.SetTool(*brush_.tool);
        return e.Paint(col, row);
    });
}

void LevelEditorScreen::BeginStroke() {
    if (!editor_ || stroking_) return;
    editor_->BeginStroke();
    stroking_ = true;
}

void LevelEditorScreen::EndStroke() {
    if (!editor_ || !stroking_) return;
    editor_->EndStroke();
    stroking_ = false;
    Refresh();
}

bool LevelEditorScreen::Undo() {
    return StepHistory(&LevelEditor::Undo);
}

bool LevelEditorScreen::Redo() {
    return StepHistory(&LevelEditor::Redo);
}

// One step back or forward in the history; the board is laid out again when the step changed
// the size or the goal kind.
bool LevelEditorScreen::StepHistory(bool (LevelEditor::*step)()) {
    if (!editor_ || stroking_) return false;
    const LevelData before = editor_->Level();
    if (!((*editor_).*step)()) return false;
    LevelChanged();
    lastRefusal_.clear();
    SetStatus({});
    Changed(editor_->Level().maxCols != before.maxCols || editor_->Level().maxRows != before.maxRows ||
            editor_->Level().target != before.target);
    return true;
}

bool LevelEditorScreen::Save(std::string* why, std::optional<std::string> path) {
    std::string reason;
    if (!editor_) {
        reason = "no level is open: nothing is saved";
    } else {
        if (path) target_ = MakeLevelSaveTarget(LevelStoragePath(*path));
        if (!target_) {
            reason = "there is nowhere to save to";
        } else if (target_->Save(*editor_, &reason)) {
            if (editor_->Playable())
                SetStatus("Saved to " + target_->Name(), TextKey("EditorSaved"), {target_->Name()});
            else
                SetStatus("Saved to " + target_->Name() + " (work in progress: it cannot be played yet)",
                          TextKey("EditorSavedUnplayable"), {target_->Name()});
            Log::Info("level saved to {}", target_->Name());
            Refresh();
            return true;
        }
    }
    SetStatus("Not saved: " + reason, TextKey("EditorNotSaved"), {reason}, true);
    if (why) *why = reason;
    Log::Warning("level editor: {}", status_);
    Refresh();
    return false;
}

bool LevelEditorScreen::Play(std::string* why) {
    std::string reason;
    if (!editor_)
        reason = "no level is open";
    else if (!editor_->Playable())
        reason = editor_->WhyNotPlayable();
    else if (!onPlay)
        reason = "this scene cannot play a level from the editor";
    if (!reason.empty()) {
        if (why) *why = reason;
        // The checker's reason is said by the status line already (with its cell).
        if (editor_ && !editor_->Playable())
            SetStatus({});
        else
            SetStatus("Cannot play: " + reason, TextKey("EditorCannotPlay"), {reason}, true);
        Refresh();
        return false;
    }
    if (stroking_) EndStroke();
    if (estimate_.state == EstimateState::Running) StopEstimate("the level was played");
    const std::string text = editor_->Text();
    // The editor steps aside while the level is played; the hook brings it back.
    shown_ = false;
    if (canvas) canvas->SetActive(false);
    onPlay(text);
    return true;
}

bool LevelEditorScreen::StartEstimate(int plays, std::string* why) {
    std::string reason;
    if (!editor_)
        reason = "no level is open";
    else if (!editor_->Playable())
        reason = editor_->WhyNotPlayable();
    else if (!makeEstimator)
        reason = "this scene cannot estimate a level";
    else if (plays < 1)
        reason = "an estimate takes at least one play";
    std::unique_ptr<LevelEstimator> run = reason.empty() ? makeEstimator() : nullptr;
    if (reason.empty() && !run) reason = "this scene cannot estimate a level";
    if (!reason.empty()) {
        if (why) *why = reason;
        SetStatus("Cannot estimate: " + reason, TextKey("EditorCannotEstimate"), {reason}, true);
        Refresh();
        return false;
    }
    if (estimate_.state == EstimateState::Running) StopEstimate("a new estimate began");
    EstimateRequest request;
    request.levelText = editor_->Text();
    request.plays = plays;
    request.paceSeconds = estimatePace_;
    request.seed = estimateSeed_;
    run->Start(request);
    estimator_ = std::move(run);
    estimate_ = EditorEstimate{};
    estimate_.state = EstimateState::Running;
    estimate_.request = std::move(request);
    estimateStart_ = SteadySeconds();
    estimatePanel_ = true;
    SetStatus({});
    Refresh();
    return true;
}

void LevelEditorScreen::StopEstimate(const std::string& reason) {
    if (estimate_.state != EstimateState::Running || !estimator_) return;
    estimator_->Cancel();
    estimate_.done = estimator_->Done();
    // The plays under way end on their threads; the run is let go once they have.
    stopping_.push_back(std::move(estimator_));
    estimate_.state = EstimateState::Stopped;
    estimate_.stopReason = reason;
    estimate_.seconds = SteadySeconds() - estimateStart_;
    Refresh();
}

void LevelEditorScreen::PressEstimate() {
    if (estimate_.state == EstimateState::Running)
        StopEstimate("Stop was pressed");
    else
        StartEstimate(kDefaultEstimatePlays, nullptr);
}

bool LevelEditorScreen::ApplySuggestedStars(std::string* why) {
    std::string reason;
    if (!editor_)
        reason = "no level is open";
    else if (estimate_.state != EstimateState::Done || estimate_.figures.plays == 0)
        reason = "there is no estimate to take the star scores from";
    if (reason.empty()) {
        const auto s = estimate_.figures.suggestedStars;
        const EditResult r = Edit([&s](LevelEditor& e) { return e.SetStars(s[0], s[1], s[2]); });
        if (r.refused.empty()) return true;
        reason = r.refused;
    }
    if (why) *why = reason;
    SetStatus("Star scores not set: " + reason, TextKey("EditorStarsNotSet"), {reason}, true);
    Refresh();
    return false;
}

void LevelEditorScreen::SetEstimatePace(double seconds) {
    estimatePace_ = std::max(0.0, seconds);
    Refresh();
}

void LevelEditorScreen::ShowEstimatePanel(bool shown) {
    estimatePanel_ = shown;
    Refresh();
}

void LevelEditorScreen::LevelChanged() {
    // The figures are of the level as it was: a run stops, a result is marked.
    if (estimate_.state == EstimateState::Running)
        StopEstimate("the level was edited");
    else if (estimate_.state == EstimateState::Done)
        estimate_.stale = true;
}

void LevelEditorScreen::UpdateEstimate() {
    std::erase_if(stopping_, [](const std::unique_ptr<LevelEstimator>& run) { return run->Finished(); });
    if (estimate_.state != EstimateState::Running || !estimator_) return;
    estimator_->Update();
    estimate_.done = estimator_->Done();
    estimate_.seconds = SteadySeconds() - estimateStart_;
    if (estimator_->Finished()) {
        estimate_.figures = estimator_->Result();
        estimate_.done = estimate_.figures.done;
        estimate_.state = EstimateState::Done;
        estimator_.reset();
        Log::Info("estimate: {} plays, {} won", estimate_.figures.plays, estimate_.figures.won);
        Refresh();
        return;
    }
    // Only the progress moves meanwhile.
    if (widgets) widgets->estimatePanel.Refresh(*this);
}

void LevelEditorScreen::ResetEstimate() {
    if (estimate_.state == EstimateState::Running) StopEstimate("the editor was closed");
    estimate_ = EditorEstimate{};
    estimatePanel_ = false;
}

void LevelEditorScreen::Changed(bool relayout) {
    if (relayout) laidOut_.reset();
    DrawBoard();
    Refresh();
}

void LevelEditorScreen::DrawBoard() {
    LevelManager* lm = LevelManager::i();
    if (!lm || !shown_) return;
    LevelData level = editor_ ? editor_->Level() : LevelData{};
    if (!editor_) {
        // Nothing opened: no board, only the messages.
        level.maxCols = 0;
        level.maxRows = 0;
        level.levelSquaresFile.clear();
    }
    lm->ShowBoardPreview(level);
    if (!editor_) return;
    // Holes are drawn faintly, so that they can be painted back; the cells the checker's
    // messages are about are lit.
    for (Square* sq : lm->GetSquares()) {
        if (sq->type != SquareTypes::NONE) continue;
        auto* ghost = GameObject::Create("EditorHole", sq->gameObject());
        auto* sr = ghost->AddComponent<SpriteRenderer>("floor_b");
        sr->color = Color(0.2f, 0.15f, 0.35f, 0.35f);
        sr->sortingOrder = board_order::kFloor;
    }
    // A double block tile is drawn in play much as a single one (its upper layer's rim a little
    // darker); here its two layers are drawn as a stack, as on its tool's button, so that the
    // designer sees which tiles take two chains.
    for (Square* sq : lm->GetSquares()) {
        std::vector<Square*> tiles;
        for (const Ref<Square>& layer : sq->block)
            if (layer && layer->type == SquareTypes::BLOCK) tiles.push_back(&*layer);
        if (tiles.size() < 2) continue;
        const float shift[2] = {0.14f, -0.12f};
        for (size_t k = 0; k < 2; ++k) {
            Transform& tr = tiles[k]->transform();
            tr.localPosition = {shift[k], shift[k], tr.localPosition.z};
            tr.localScale = {0.8f, 0.8f, 1};
        }
    }
    // A cage's number (its hit points) would be drawn smaller than a player reads on the
    // editor's smaller board; every cage has the level's one value, which the inspector's
    // "Cage hits" shows, so the board does not repeat it.
    for (Square* sq : lm->GetSquares())
        for (const Ref<Square>& layer : sq->block)
            if (layer && layer->type == SquareTypes::WIREBLOCK)
                if (GameObject* hp = layer->gameObject()->FindChild("HP")) hp->SetActive(false);
    for (const LintProblem& p : editor_->Problems()) {
        if (!p.cell) continue;
        Square* sq = lm->GetSquare(p.cell->col, p.cell->row);
        if (!sq) continue;
        auto* mark = GameObject::Create("EditorProblem", sq->gameObject());
        mark->transform().localPosition = {0, 0, -0.9f};
        auto* sr = mark->AddComponent<SpriteRenderer>("selection");
        sr->size = Vec2{1.9f, 1.9f};
        sr->color = p.isError || p.unplayable ? Color(1, 0.25f, 0.25f, 0.9f) : Color(1, 0.85f, 0.3f, 0.85f);
        sr->sortingOrder = kHighlightOrder;
    }
}

void LevelEditorScreen::Relayout() {
    LevelManager* lm = LevelManager::i();
    const int sw = Screen::width(), sh = Screen::height();
    if (!lm || !shown_ || !editor_ || sw <= 0 || sh <= 0) return;
    const float W = static_cast<float>(sw), H = static_cast<float>(sh);
    float top = H, bottom = 0;
    if (topBar)
        if (auto* rt = topBar->GetComponent<RectTransform>()) top = std::min(H, rt->screenRect().y);
    if (bottomArea)
        if (auto* rt = bottomArea->GetComponent<RectTransform>()) {
            const Rect r = rt->screenRect();
            bottom = std::max(0.f, r.y + r.height);
        }
    const float margin = std::max(4.f, std::min(W, H) * 0.02f);
    const float freeH = std::max(top - bottom - 2 * margin, H / 4);
    // The whole grid fits, its faint holes too: fitted as play fits its board (by the cells that
    // are not holes), a board with holes at its edges was enlarged past the screen and under
    // the panels when laid out again (after a play, at a resize), out of the pointer's reach.
    lm->FitBoardInto({margin, bottom + margin, W - 2 * margin, freeH}, 1.f, true);
    laidOut_ = std::pair{sw, sh};
}

void LevelEditorScreen::LateUpdate() {
    if (!shown_) return;
    if (!laidOut_ || *laidOut_ != std::pair{Screen::width(), Screen::height()}) Relayout();
}

void LevelEditorScreen::Update() {
    UpdateEstimate();
    if (pendingOpen_) {
        LevelManager* lm = LevelManager::i();
        if (lm && lm->started()) {
            auto [which, savePath] = std::move(*pendingOpen_);
            pendingOpen_.reset();
            OpenLevel(which, savePath);
        }
    }
    // The inspector's bottom row reaches the screen's bottom left corner, where the browser's
    // page puts its full-screen button: the page hides it while the editor is shown.
    if (shown_ != cornerTaken_) {
        cornerTaken_ = shown_;
        PageCornerTaken(shown_);
    }
    if (!shown_) return;
    OpenPageFile();
    HandleKeys();
    HandleTouches();
}

void LevelEditorScreen::HandleKeys() {
    // The release of the back key that closed a dialog (the end panel of a play from the editor,
    // which brings the editor back in the same frame) is the dialog's: taken here too, it closed
    // the editor at once, and the designer landed on the map.
    if (Input::GetKeyUp(KeyCode::Escape) && !PopupWindow::BackKeyTaken()) {
        RequestClose();
        return;
    }
    const bool control = Input::GetKey(KeyCode::Ctrl);
    if (control && Input::GetKeyDown(KeyCode::Z)) {
        if (Input::GetKey(KeyCode::Shift))
            Redo();
        else
            Undo();
    } else if (control && Input::GetKeyDown(KeyCode::Y)) {
        Redo();
    } else if (control && Input::GetKeyDown(KeyCode::S)) {
        Save(nullptr);
    }
}

std::optional<std::pair<int, int>> LevelEditorScreen::CellAt(Vec2 screen) const {
    LevelManager* lm = LevelManager::i();
    Camera* cam = Camera::main();
    if (!lm || !cam) return std::nullopt;
    const Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const Square* sq = lm->TouchedSquare({w.x, w.y});
    if (!sq) return std::nullopt;
    return std::pair{sq->col, sq->row};
}

void LevelEditorScreen::HandleTouches() {
    if (!editor_ || Input::touchCount() == 0) return;
    const Touch& touch = Input::touches()[0];
    // A touch that began on the tool bar or the inspector is theirs.
    if (EventSystem::PointerStartedOnUI(touch.fingerId)) return;
    std::vector<Vec2> path = touch.path;
    if (path.empty()) path.push_back(touch.position);
    if (touch.phase == TouchPhase::Began) {
        lastCell_.reset();
        lastPoint_.reset();
        if (!fill_) BeginStroke();
    }
    if (touch.phase == TouchPhase::Began && fill_) {
        if (const auto cell = CellAt(path.front())) PressCell(cell->first, cell->second);
    } else if (touch.phase == TouchPhase::Began || stroking_) {
        // Every cell the finger passed over, also between the points of a fast move: the way
        // from the last point to each new one is walked in steps of a few pixels.
        for (const Vec2& p : path) {
            const Vec2 from = touch.phase == TouchPhase::Began && !lastPoint_ ? p : lastPoint_.value_or(p);
            const float length = Vec2::Distance(from, p);
            const int steps = std::max(1, static_cast<int>(length / 4.f));
            for (int k = 1; k <= steps; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(steps);
                const auto cell = CellAt(from + (p - from) * t);
                if (!cell || cell == lastCell_) continue;
                lastCell_ = cell;
                PressCell(cell->first, cell->second);
            }
            lastPoint_ = p;
        }
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        EndStroke();
        lastCell_.reset();
        lastPoint_.reset();
    }
}

void LevelEditorScreen::Refresh() {
    Widgets* w = widgets.get();
    if (!w) return;
    const LevelEditor* e = editor();
    // A chosen text that could not be opened shows its messages over the inspector, also while
    // a level stays open (until its next edit or the Back button).
    const bool failed = !e || !openFailure_.empty();
    if (w->failure) w->failure->SetActive(failed);
    if (w->failureBack) w->failureBack->gameObject()->SetActive(e != nullptr);
    const bool panel = e && estimatePanel_ && estimate_.state != EstimateState::None;
    if (w->inspector) w->inspector->SetActive(!failed && !panel);
    if (w->failureText) {
        std::string lines = LocalizedText("EditorOpenFailure") + "\n";
        for (const std::string& l : openFailureShown_) lines += "\n" + l;
        if (e) lines += "\n\n" + LocalizedText("EditorKeptAsItWas");
        w->failureText->text = lines;
    }
    if (w->title) {
        // The file's name (the status line says the whole path where it saves).
        std::string t =
            e ? std::filesystem::path(target_ ? target_->Name() : e->Resource()).filename().string() : "";
        if (e && e->Edited()) t = LocalizedFormat("EditorEdited", {t});
        w->title->text = t;
    }
    if (w->undo) w->undo->interactable = e && e->CanUndo();
    if (w->redo) w->redo->interactable = e && e->CanRedo();
    if (w->save) w->save->interactable = e != nullptr;
    if (w->play) w->play->interactable = e && e->Playable() && onPlay;
    const bool running = estimate_.state == EstimateState::Running;
    if (w->estimate) {
        w->estimate->interactable = running || (e && e->Playable() && makeEstimator);
        if (GameObject* caption = w->estimate->gameObject()->FindChild("Text"))
            caption->GetComponent<Text>()->text = EstimateButtonCaption(*this);
    }
    if (w->pace)
        if (GameObject* caption = w->pace->gameObject()->FindChild("Text"))
            caption->GetComponent<Text>()->text = PaceButtonCaption(*this);
    w->estimatePanel.Refresh(*this);
    if (w->status) {
        std::string s = statusKey_.empty() ? status_ : LocalizedFormat(statusKey_, statusArgs_);
        if (s.empty() && e && !e->Playable())
            for (const LintProblem& p : e->Problems())
                if (p.isError || p.unplayable) {
                    s = LocalizedFormat("EditorCannotPlay", {ProblemWords(p, false)});
                    break;
                }
        if (s.empty() && e) s = LocalizedText("EditorReady");
        w->status->text = s;
        w->status->color = e && e->Playable() && !statusIsError_ ? kLabelColor : kErrorColor;
    }
    for (auto& [b, frame] : w->brushFrames)
        frame->color = b == brush_ && !fill_ ? kSelectedColor : kIdleColor;
    for (auto& [b, frame] : w->brushFrames)
        if (b == brush_ && fill_) frame->color = Color::RGBA8(120, 230, 160);
    if (w->toolName) {
        std::string_view key = TextKey("EditorToolErase");
        for (const BrushButton& b : kBrushes)
            if (EditorBrush{b.tool} == brush_) key = b.key;
        const std::string name = LocalizedText(key);
        w->toolName->text = fill_ ? LocalizedFormat("EditorToolFill", {name}) : name;
    }
    if (w->fillFrame) w->fillFrame->color = fill_ ? Color::RGBA8(120, 230, 160) : kIdleColor;
    // The messages, errors and what stops play first.
    std::vector<const LintProblem*> shownProblems;
    if (e) {
        for (const LintProblem& p : e->Problems())
            if (p.isError || p.unplayable) shownProblems.push_back(&p);
        for (const LintProblem& p : e->Problems())
            if (!(p.isError || p.unplayable)) shownProblems.push_back(&p);
    }
    for (size_t k = 0; k < w->messages.size(); ++k) {
        Text* t = w->messages[k];
        // The messages of a text that could not be opened cover this list's place: the list is
        // hidden under them rather than drawn through them.
        t->gameObject()->SetActive(!failed);
        if (k < shownProblems.size()) {
            const LintProblem& p = *shownProblems[k];
            const bool last = k + 1 == w->messages.size() && shownProblems.size() > w->messages.size();
            t->text = last ? LocalizedFormat("EditorMoreMessages",
                                             static_cast<long long>(shownProblems.size() - k))
                           : ProblemWords(p, true);
            t->color = p.isError || p.unplayable ? kErrorColor : kWarningColor;
        } else {
            t->text = k == 0 && e ? LocalizedText("EditorNoMessages") : "";
            t->color = kLabelColor;
        }
    }
    if (!e) return;
    const LevelData& l = e->Level();
    for (auto& [goal, frame] : w->goalFrames) frame->color = goal == l.target ? kSelectedColor : kIdleColor;
    if (w->goalWords) {
        constexpr std::string_view words[] = {TextKey("EditorGoalScore"), TextKey("EditorGoalCollect"),
                                              TextKey("EditorGoalItems"), TextKey("EditorGoalBlocks"),
                                              TextKey("EditorGoalCages"), TextKey("EditorGoalBombs")};
        w->goalWords->text = LocalizedText(words[std::clamp(static_cast<int>(l.target), 0, 5)]);
    }
    if (w->scoreRow) w->scoreRow->SetActive(l.target == Target::SCORE);
    const bool entries = l.target == Target::COLLECT || l.target == Target::ITEMS;
    if (w->entriesRow) w->entriesRow->SetActive(entries);
    if (w->blocksRow) w->blocksRow->SetActive(l.target == Target::BLOCKS || l.target == Target::CAGES);
    if (w->bombsRow) w->bombsRow->SetActive(l.target == Target::BOMBS);
    if (w->blocksText) {
        LevelData counted = l;
        CountGoalCells(counted);
        w->blocksText->text = l.target == Target::BLOCKS
                                  ? LocalizedFormat("EditorBlockCount", counted.targetBlocks)
                                  : LocalizedFormat("EditorCageCount", counted.TargetCages);
    }
    const std::vector<LevelGoalEntry> list = e->GoalEntries();
    const size_t most = l.target == Target::COLLECT ? 4 : static_cast<size_t>(kMaxGoalEntries);
    for (size_t k = 0; k < w->entries.size(); ++k) {
        auto& slot = w->entries[k];
        slot.root->SetActive(entries && k < list.size());
        if (k >= list.size()) continue;
        slot.count->text = std::to_string(list[k].count);
        slot.picture->sprite = l.target == Target::COLLECT
                                   ? "ingredient_" + std::to_string(std::clamp(list[k].what, 0, 3))
                                   : "item_" + std::to_string(std::clamp(list[k].what, 0, 5));
    }
    if (w->addEntry) w->addEntry->gameObject()->SetActive(entries && list.size() < most);
    if (w->removeEntry) w->removeEntry->gameObject()->SetActive(entries && !list.empty());
    if (w->limitKind)
        w->limitKind->text = LocalizedText(l.limitType == LIMIT::TIME ? TextKey("EditorSeconds")
                                                                      : TextKey("EditorMoves"));
    for (auto& [name, text] : w->values) {
        int v = 0;
        if (name == "Limit") v = l.Limit;
        if (name == "Colours") v = l.colorLimit;
        if (name == "Star1") v = l.star1;
        if (name == "Star2") v = l.star2;
        if (name == "Star3") v = l.star3;
        if (name == "StarGoal") v = static_cast<int>(l.starsTargetCount);
        if (name == "CageHP") v = l.cageHP;
        if (name == "Bombs") v = l.bombsCollect;
        if (name == "Timer") v = l.bombTimer;
        if (name == "Cols") v = l.maxCols;
        if (name == "Rows") v = l.maxRows;
        text->text = std::to_string(v);
    }
}

namespace {

// A value with a minus and a plus button: "NameMinus", "NamePlus"; the value's text is "Name".
void Stepper(GameObject* parent, const std::string& name, std::string_view captionKey, Vec2 pos,
             LevelEditorScreen* screen, LevelEditorScreen::Widgets& w,
             std::function<EditResult(LevelEditor&, int delta)> change) {
    // `pos` is the box's top left corner.
    RectTransform* box = MakeRect(parent, name + "Box", AnchorPreset::TopLeft, pos + Vec2{170, -53},
                                  {340, 106});
    GameObject* b = box->gameObject();
    Localize(Label(b, "Caption", AnchorPreset::TopLeft, {170, -20}, {340, 40}, "", 34, kLabelColor),
             captionKey);
    auto press = [screen, change](int sign) {
        screen->Edit([&](LevelEditor& e) { return change(e, sign); });
    };
    TextButton(b, name + "Minus", AnchorPreset::TopLeft, {40, -74}, {76, 62}, "ui_button_blue", "-",
               [press] { press(-1); });
    Text* value = Label(b, name, AnchorPreset::TopLeft, {170, -74}, {170, 58}, "", 40, Color::white());
    TextButton(b, name + "Plus", AnchorPreset::TopLeft, {300, -74}, {76, 62}, "ui_button_blue", "+",
               [press] { press(1); });
    w.values.push_back({name, value});
}

// A row of the inspector for one kind of goal, placed by its top edge.
GameObject* GoalRow(GameObject* parent, const std::string& name, float top) {
    RectTransform* row = MakeRect(parent, name, AnchorPreset::TopLeft, {540, top}, {1080, 150});
    row->pivot = {0.5f, 1};
    return row->gameObject();
}

}  // namespace

LevelEditorScreen* BuildLevelEditor() {
    Canvas* canvasComp = MakeCanvas("CanvasEditor", kCanvasOrder);
    GameObject* root = canvasComp->gameObject();
    auto* holder = GameObject::Create("LevelEditor");
    holder->SetActive(false);
    auto* screen = holder->AddComponent<LevelEditorScreen>();
    auto w = std::make_shared<LevelEditorScreen::Widgets>();
    LevelEditorScreen::Widgets& W = *w;
    screen->widgets = w;
    screen->canvas = root;

    // The tool bar.
    // The tool bar's and the bottom's backgrounds run past the screen's edges, so that their
    // rims are off the screen and the texts may come near its sides.
    MakeImage(root, "EditorTopStrip", AnchorPreset::TopCenter, {0, 60}, {1200, 530}, "", kPanelColor);
    RectTransform* top = MakeRect(root, "EditorTop", AnchorPreset::TopCenter, {0, 0}, {1080, 470});
    GameObject* t = top->gameObject();
    screen->topBar = t;
    KeyButton(t, "EditorClose", AnchorPreset::TopLeft, {115, -56}, {210, 72}, "ui_button_red",
              TextKey("EditorClose"), [screen] { screen->RequestClose(); });
    // The file's name, and what a press on the board does (the brush's name).
    W.title = Label(t, "EditorTitle", AnchorPreset::TopLeft, {430, -56}, {380, 56}, "", 34);
    W.title->alignment = TextAnchor::MiddleLeft;
    if (PageFilesAvailable()) {
        // In the browser: Open, the page's chooser of stored levels and uploads, beside Close;
        // the file's name gets the room that is left.
        KeyButton(t, "EditorOpen", AnchorPreset::TopLeft, {330, -56}, {200, 72}, "ui_button_blue",
                  TextKey("EditorOpen"), [screen] { screen->RequestOpen(); });
        if (auto* rt = W.title->GetComponent<RectTransform>()) {
            rt->sizeDelta = {190, 56};
            rt->SetAnchoredPosition({540, rt->anchoredPosition().y});
        }
    }
    W.toolName = Label(t, "EditorToolName", AnchorPreset::TopLeft, {840, -56}, {400, 56}, "", 34,
                       kSelectedColor);
    W.toolName->alignment = TextAnchor::MiddleRight;
    // The brushes.
    const float step = 88;
    float x = 540 - step * static_cast<float>(std::size(kBrushes) - 1) / 2;
    for (const BrushButton& b : kBrushes) {
        const EditorBrush brush{b.tool};
        Image* frame = MakeImage(t, std::string("Frame-") + b.name, AnchorPreset::TopLeft, {x, -146},
                                 {84, 84}, "", kIdleColor);
        frame->raycastTarget = false;
        Button* button = MakeButton(t, std::string("Tool-") + b.name, AnchorPreset::TopLeft, {x, -146},
                                    {72, 72}, b.stacked ? "" : b.picture,
                                    [screen, brush] { screen->SetBrush(brush); });
        Image* face = button->GetComponent<Image>();
        if (std::string_view(b.name) == "hole") face->color = Color(1, 1, 1, 0.35f);
        if (b.alpha < 1) face->color = Color(1, 1, 1, b.alpha);
        if (b.stacked) {
            // The button's own face is clear; two smaller pictures make the stack.
            face->color = Color(1, 1, 1, 0);
            for (const Vec2 at : {Vec2{8, 8}, Vec2{-7, -7}}) {
                Image* layer = MakeImage(button->gameObject(), "Layer", AnchorPreset::Center, at, {56, 56},
                                         b.picture);
                layer->raycastTarget = false;
            }
        }
        if (*b.badge) {
            Image* badge = MakeImage(button->gameObject(), "Badge", AnchorPreset::Center,
                                     b.badgeWhole ? Vec2{0, 0} : Vec2{14, -14},
                                     b.badgeWhole ? Vec2{60, 60} : Vec2{44, 44}, b.badge);
            badge->raycastTarget = false;
            badge->color = Color::RGBA8(150, 120, 230);  // the white sign would be lost on a floor
        }
        if (*b.mark)
            Label(button->gameObject(), "Mark", AnchorPreset::Stretch, {0, 0}, {0, 0}, b.mark, 48,
                  Color::RGBA8(60, 40, 90));
        W.brushFrames.push_back({brush, frame});
        x += step;
    }
    // The commands, in two rows: the level's (undo, redo, save, play), then the fill mode and
    // the estimate's. Wide buttons, so that each caption reads in every language.
    const Vec2 wide{258, 72}, wider{346, 72};
    auto firstRow = [](int k) { return Vec2{144.f + 264.f * static_cast<float>(k), -236}; };
    auto secondRow = [](int k) { return Vec2{188.f + 352.f * static_cast<float>(k), -314}; };
    W.undo = KeyButton(t, "EditorUndo", AnchorPreset::TopLeft, firstRow(0), wide, "ui_button_blue",
                       TextKey("EditorUndo"), [screen] { screen->Undo(); });
    W.redo = KeyButton(t, "EditorRedo", AnchorPreset::TopLeft, firstRow(1), wide, "ui_button_blue",
                       TextKey("EditorRedo"), [screen] { screen->Redo(); });
    W.save = KeyButton(t, "EditorSave", AnchorPreset::TopLeft, firstRow(2), wide, "ui_button_orange",
                       TextKey("EditorSave"), [screen] { screen->Save(nullptr); });
    W.play = KeyButton(t, "EditorPlay", AnchorPreset::TopLeft, firstRow(3), wide, "ui_button_green",
                       TextKey("EditorPlay"), [screen] { screen->Play(nullptr); });
    W.fillFrame = MakeImage(t, "Frame-fill", AnchorPreset::TopLeft, secondRow(0), wider + Vec2{10, 10}, "",
                            kIdleColor);
    W.fillFrame->raycastTarget = false;
    KeyButton(t, "Tool-fill", AnchorPreset::TopLeft, secondRow(0), wider, "ui_button_green",
              TextKey("EditorFill"), [screen] { screen->SetFillMode(!screen->fillMode()); });
    // These two captions change: the refresh sets them.
    W.estimate = TextButton(t, "EditorEstimate", AnchorPreset::TopLeft, secondRow(1), wider,
                            "ui_button_orange", "", [screen] { screen->PressEstimate(); });
    // The pace of the estimate's plays: the bot's own, or a person's.
    W.pace = TextButton(
        t, "EditorPace", AnchorPreset::TopLeft, secondRow(2), wider, "ui_button_blue", "", [screen] {
            screen->SetEstimatePace(screen->estimatePace() > 0 ? 0 : LevelEditorScreen::kPersonPace);
        });
    W.status = Label(t, "EditorStatus", AnchorPreset::TopCenter, {0, -352}, {1040, 76}, "", 34);
    W.status->wrap = true;

    // The bottom: the checker's messages over the inspector.
    MakeImage(root, "EditorBottomStrip", AnchorPreset::BottomCenter, {0, -60}, {1200, 900}, "", kPanelColor);
    RectTransform* bottom = MakeRect(root, "EditorBottom", AnchorPreset::BottomCenter, {0, 0}, {1080, 840});
    GameObject* b = bottom->gameObject();
    screen->bottomArea = b;
    // Two messages of up to three lines (the list's last line says how many more there are).
    for (int k = 0; k < 2; ++k) {
        Text* m = Label(b, "Message" + std::to_string(k + 1), AnchorPreset::TopLeft, {540, -96.f - 116.f * k},
                        {1000, 112}, "", 34);
        m->alignment = TextAnchor::MiddleLeft;
        m->wrap = true;
        W.messages.push_back(m);
    }

    RectTransform* insp = MakeRect(b, "Inspector", AnchorPreset::TopLeft, {540, -268}, {1080, 572});
    W.inspector = insp->gameObject();
    GameObject* in = W.inspector;
    insp->pivot = {0.5f, 1};
    // The goal kinds.
    for (size_t k = 0; k < std::size(kGoals); ++k) {
        const GoalButton& g = kGoals[k];
        const float gx = 70 + 96.f * static_cast<float>(k);
        Image* frame = MakeImage(in, std::string("GoalFrame-") + g.name, AnchorPreset::TopLeft, {gx, -50},
                                 {92, 92}, "", kIdleColor);
        frame->raycastTarget = false;
        const Target goal = g.goal;
        MakeButton(in, std::string("Goal-") + g.name, AnchorPreset::TopLeft, {gx, -50}, {78, 78}, g.picture,
                   [screen, goal] { screen->Edit([goal](LevelEditor& e) { return e.SetGoal(goal); }); })
            ->GetComponent<Image>()
            ->preserveAspect = true;
        W.goalFrames.push_back({goal, frame});
    }
    W.goalWords = Label(in, "GoalWords", AnchorPreset::TopLeft, {830, -50}, {440, 92}, "", 34);
    W.goalWords->wrap = true;
    // The goal's counts, one row per kind of goal.
    const float rowY = -100;
    W.scoreRow = GoalRow(in, "ScoreGoal", rowY);
    Stepper(W.scoreRow, "StarGoal", TextKey("EditorStarGoal"), {20, 0}, screen, W, [](LevelEditor& e, int d) {
        return e.SetStarGoal(static_cast<int>(e.Level().starsTargetCount) + d);
    });
    W.blocksRow = GoalRow(in, "BoardGoal", rowY);
    W.blocksText = Label(W.blocksRow, "BoardGoalCount", AnchorPreset::TopLeft, {540, -53}, {1000, 60}, "",
                         36);
    W.bombsRow = GoalRow(in, "BombsGoal", rowY);
    Stepper(W.bombsRow, "Bombs", TextKey("EditorBombs"), {20, 0}, screen, W, [](LevelEditor& e, int d) {
        const int v = e.Level().bombsCollect;
        return e.SetBombs(std::max(0, v + d * StepOf(d < 0 ? v - 1 : v)), e.Level().bombTimer);
    });
    Stepper(W.bombsRow, "Timer", TextKey("EditorBombTimer"), {370, 0}, screen, W, [](LevelEditor& e, int d) {
        return e.SetBombs(e.Level().bombsCollect, e.Level().bombTimer + d);
    });
    W.entriesRow = GoalRow(in, "EntriesGoal", rowY);
    for (int k = 0; k < kMaxGoalEntries; ++k) {
        LevelEditorScreen::Widgets::Entry slot;
        const float ex = 20 + 150.f * static_cast<float>(k);
        slot.root = MakeRect(W.entriesRow, "Entry" + std::to_string(k + 1), AnchorPreset::TopLeft,
                             {ex + 70, -75}, {140, 150})
                        ->gameObject();
        const size_t index = static_cast<size_t>(k);
        auto changeEntry = [screen, index](int countDelta, int whatDelta) {
            screen->Edit([&](LevelEditor& e) {
                std::vector<LevelGoalEntry> list = e.GoalEntries();
                if (index >= list.size()) return EditResult{};
                const int kinds = e.Level().target == Target::COLLECT ? 4 : std::max(1, e.Level().colorLimit);
                list[index].count = std::max(
                    0, list[index].count +
                           countDelta * StepOf(countDelta < 0 ? list[index].count - 1 : list[index].count));
                list[index].what = (list[index].what + whatDelta + kinds) % kinds;
                return e.SetGoalEntries(list);
            });
        };
        Button* pic = MakeButton(slot.root, "EntryWhat" + std::to_string(k + 1), AnchorPreset::Center,
                                 {0, 44}, {56, 56}, "item_0", [changeEntry] { changeEntry(0, 1); });
        slot.picture = pic->GetComponent<Image>();
        slot.picture->preserveAspect = true;
        slot.count = Label(slot.root, "EntryCount" + std::to_string(k + 1), AnchorPreset::Center, {0, 0},
                           {130, 40}, "", 34, Color::white());
        TextButton(slot.root, "EntryMinus" + std::to_string(k + 1), AnchorPreset::Center, {-36, -44},
                   {64, 62}, "ui_button_blue", "-", [changeEntry] { changeEntry(-1, 0); });
        TextButton(slot.root, "EntryPlus" + std::to_string(k + 1), AnchorPreset::Center, {36, -44}, {64, 62},
                   "ui_button_blue", "+", [changeEntry] { changeEntry(1, 0); });
        W.entries.push_back(slot);
    }
    W.addEntry = TextButton(W.entriesRow, "EntryAdd", AnchorPreset::TopRight, {-50, -38}, {80, 66},
                            "ui_button_green", "+", [screen] {
                                screen->Edit([](LevelEditor& e) {
                                    std::vector<LevelGoalEntry> list = e.GoalEntries();
                                    list.push_back({10, static_cast<int>(list.size()) %
                                                            (e.Level().target == Target::COLLECT ? 4 : 6)});
                                    return e.SetGoalEntries(list);
                                });
                            });
    W.removeEntry = TextButton(W.entriesRow, "EntryRemove", AnchorPreset::TopRight, {-50, -112}, {80, 66},
                               "ui_button_red", "-", [screen] {
                                   screen->Edit([](LevelEditor& e) {
                                       std::vector<LevelGoalEntry> list = e.GoalEntries();
                                       if (!list.empty()) list.pop_back();
                                       return e.SetGoalEntries(list);
                                   });
                               });
    // The limit, the colours, the cages' hit points.
    const float r1 = -255, r2 = -361, r3 = -467;
    Button* kind = TextButton(
        in, "LimitKind", AnchorPreset::TopLeft, {110, r1 - 74}, {184, 62}, "ui_button_orange", "", [screen] {
            screen->Edit([](LevelEditor& e) {
                const LIMIT k = e.Level().limitType == LIMIT::MOVES ? LIMIT::TIME : LIMIT::MOVES;
                return e.SetLimit(k, e.Level().Limit);
            });
        });
    W.limitKind = kind->gameObject()->FindChild("Text")->GetComponent<Text>();
    Stepper(in, "Limit", TextKey("EditorLimit"), {210, r1}, screen, W, [](LevelEditor& e, int d) {
        const int v = e.Level().Limit;
        return e.SetLimit(e.Level().limitType, v + d * StepOf(d < 0 ? v - 1 : v));
    });
    Stepper(in, "Colours", TextKey("EditorColours"), {620, r1}, screen, W,
            [](LevelEditor& e, int d) { return e.SetColours(e.Level().colorLimit + d); });
    // The three star scores.
    constexpr std::string_view kStarKeys[] = {TextKey("EditorStar1"), TextKey("EditorStar2"),
                                              TextKey("EditorStar3")};
    for (int k = 1; k <= 3; ++k)
        Stepper(in, "Star" + std::to_string(k), kStarKeys[k - 1],
                {20 + 350.f * static_cast<float>(k - 1), r2}, screen, W, [k](LevelEditor& e, int d) {
                    const LevelData& l = e.Level();
                    int s[3] = {l.star1, l.star2, l.star3};
                    int& v = s[k - 1];
                    v = std::max(0, v + d * StepOf(d < 0 ? v - 1 : v));
                    return e.SetStars(s[0], s[1], s[2]);
                });
    // The board's size and the cages' hit points.
    Stepper(in, "Cols", TextKey("EditorColumns"), {20, r3}, screen, W,
            [](LevelEditor& e, int d) { return e.Resize(e.Level().maxCols + d, e.Level().maxRows); });
    Stepper(in, "Rows", TextKey("EditorRows"), {370, r3}, screen, W,
            [](LevelEditor& e, int d) { return e.Resize(e.Level().maxCols, e.Level().maxRows + d); });
    Stepper(in, "CageHP", TextKey("EditorCageHits"), {720, r3}, screen, W,
            [](LevelEditor& e, int d) { return e.SetCageHP(e.Level().cageHP + d); });

    // The estimate's figures, in the inspector's place while shown.
    W.estimatePanel.Build(b, {540, -268}, {1080, 572}, screen);

    // A text that could not be opened: its messages instead of the inspector.
    W.failure = MakeRect(b, "OpenFailure", AnchorPreset::TopLeft, {540, -440}, {1000, 760})->gameObject();
    W.failureText = MakeText(W.failure, "OpenFailureText", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", 34,
                             kErrorColor, TextAnchor::UpperLeft);
    W.failureText->richText = false;
    W.failureBack = TextButton(W.failure, "OpenFailureBack", AnchorPreset::TopLeft, {870, -500}, {300, 76},
                               "ui_button_blue", "Back", [screen] { screen->DismissOpenFailure(); });

    // Everything above placed at the top left is placed by its centre, measured from the
    // parent's top left corner (the rows by their top edges keep their own pivots).
    root->ForEachComponentInChildren<RectTransform>([](RectTransform* rt) {
        if (rt->anchorMin == Vec2{0, 1} && rt->anchorMax == Vec2{0, 1} && rt->pivot == Vec2{0, 1})
            rt->pivot = {0.5f, 0.5f};
    });
    W.failure->SetActive(false);
    root->SetActive(false);
    holder->SetActive(true);
    return screen;
}

}  // namespace mirlobo
