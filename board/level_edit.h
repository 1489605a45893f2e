#pragma once
// A level being edited: the level data a level text can say, changed by tools and field edits
// that are commands with undo and redo, checked by the level checker after every change.
//
// The model holds nothing a level text cannot say: the board's size, every cell's floor and
// obstacle, the goal with its entries, the limit, the colours in play, the star scores, the
// cages' hit points, the bombs and their timer, the star a score goal asks for. Numbers are
// kept inside the ranges the format can hold (a value beyond them is refused with the
// format's message); values inside them that make an odd or unplayable level are the
// checker's messages, and such a level can still be saved as work in progress.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "board/level_lint.h"

namespace mirlobo {

// What painting a cell does.
enum class EditTool {
    Hole,           // no cell (00)
    Plain,          // a plain floor, keeping the cell's obstacle
    Block,          // one block layer, keeping the obstacle
    DoubleBlock,    // two block layers, keeping the obstacle
    Cage,           // a cage over the cell's piece, keeping the floor
    Solid,          // a solid obstacle
    DoubleSolid,    // two solid layers
    Permanent,      // a permanent obstacle
    Spreading,      // a spreading obstacle
    ClearObstacle,  // no obstacle, keeping the floor
};

// The tool's name as scripts and the tool bar write it ("hole", "double-block", ...), and the
// tool of a name.
std::string_view Name(EditTool tool);
std::optional<EditTool> EditToolNamed(std::string_view name);

// What a tool makes of a cell. Painting an obstacle on a hole (or on a floor digit that builds
// nothing) makes the cell a plain one first, so that the obstacle is built.
SquareBlocks ApplyTool(EditTool tool, SquareBlocks cell);

// One goal entry as the editor shows it: how many to collect, and what: an ingredient kind
// (COLLECT goal) or a colour index (ITEMS goal). Named apart from the HUD's GoalEntry
// component: two classes of one name in one program break the one-definition rule, and the
// linker then mixes their inline constructors.
struct LevelGoalEntry {
    int count = 0;
    int what = 0;
    bool operator==(const LevelGoalEntry&) const = default;
};

// The result of an edit: whether the level changed, and when a value was refused, why.
struct EditResult {
    bool changed = false;
    std::string refused;  // in English, the loader's wording
    // The refusal as a key of the language table and its placeholders' values, for the
    // editor's screen ("" when it has none: it is then shown as written).
    std::string key = {};
    std::vector<std::string> args = {};
    explicit operator bool() const { return changed; }
};

class LevelEditor {
  public:
    // A new level: a board of cols x rows plain cells (refused sizes are clamped into the
    // format's range), a score goal of one star, 30 moves, 5 colours, stars 1000/2000/3000.
    // `resource` names the level in the checker's messages (its file name).
    LevelEditor(int cols, int rows, std::string resource);

    // Opens a level text. A text that breaks the format is not opened: the result is empty and
    // `problems` holds the checker's messages with their lines. A text that is read whole but
    // cannot be played (no room for a chain) opens, with its messages.
    static std::optional<LevelEditor> Open(std::string_view text, std::string resource,
                                           std::vector<LintProblem>* problems = nullptr);
    // The same for a file (the resource is its path); a file that cannot be read gives one
    // message. Nothing is written either way.
    static std::optional<LevelEditor> OpenFile(const std::string& path,
                                               std::vector<LintProblem>* problems = nullptr);

    const LevelData& Level() const { return level_; }
    const std::string& Resource() const { return resource_; }
    void SetResource(std::string resource);
    const std::vector<CollectedIngredients>& Catalogue() const { return catalogue_; }

    // The goal entries of a COLLECT or ITEMS goal, in order; empty for the other goals.
    std::vector<LevelGoalEntry> GoalEntries() const;

    // The current tool and the board tools. Cells outside the board are refused.
    EditTool Tool() const { return tool_; }
    void SetTool(EditTool tool) { tool_ = tool; }
    EditResult Paint(int col, int row);
    // A drag: the cells painted between BeginStroke and EndStroke are one edit (one undo).
    void BeginStroke();
    void EndStroke();
    // Paints the cell and every cell joined to it along rows and columns that is written as it
    // is (same floor, same obstacle) with the current tool.
    EditResult Fill(int col, int row);
    // Makes the cell a plain one without layers or obstacle (10).
    EditResult Erase(int col, int row);
    // New size, keeping the cells of the top left that both sizes have; new cells are plain.
    EditResult Resize(int cols, int rows);

    // The level's fields. Switching between COLLECT and ITEMS keeps the entries (what each
    // collects kept when it exists for the new goal, else the first kind or colour); any other
    // goal drops them. Entries are only for COLLECT and ITEMS goals (at most six).
    EditResult SetGoal(Target goal);
    EditResult SetGoalEntries(const std::vector<LevelGoalEntry>& entries);
    EditResult SetLimit(LIMIT kind, int amount);
    EditResult SetColours(int colours);
    EditResult SetStars(int star1, int star2, int star3);
    EditResult SetStarGoal(int star);  // the star a SCORE goal asks for
    EditResult SetCageHP(int hitPoints);
    EditResult SetBombs(int bombs, int timer);

    // History: every edit can be undone, without limit, and undone edits redone until a new
    // edit is made.
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    bool Undo();
    bool Redo();
    // The name of the edit Undo (or Redo) would take back (or make again), "" when none.
    std::string UndoName() const;
    std::string RedoName() const;

    // The checker's messages on the level as it would be saved, run again after every change.
    const std::vector<LintProblem>& Problems() const { return problems_; }
    // Whether the level can be played: no message is an error or makes it unplayable.
    bool Playable() const;
    // Why it cannot be played: those messages, one per line as "FILE:LINE: ...". "" when it can.
    std::string WhyNotPlayable() const;

    // The level text a save writes: the opened text itself while the level is as it was opened
    // (so a hand-written text opened and saved unchanged keeps every byte), else the text of
    // WriteLevelText.
    std::string Text() const;
    // The level differs from what was opened (or last saved).
    bool Edited() const { return level_ != saved_; }
    // Saves Text() to `path` through a temporary file (SaveLevelText). A level with errors can be
    // saved: it is work in progress. On success the saved state is the new unedited state.
    bool Save(const std::string& path, std::string* why = nullptr);

  private:
    struct CellChange {
        size_t index;
        SquareBlocks before, after;
    };
    // One edit: the cells it changed, or the level before and after it (a field edit or a
    // resize keeps both whole; cell edits keep only the changed cells).
    struct Command {
        std::string name;
        std::vector<CellChange> cells;
        std::optional<LevelData> before, after;
    };

    LevelEditor() = default;
    EditResult ChangeCells(const std::string& name, const std::vector<size_t>& indices, EditTool tool,
                           bool erase);
    EditResult ChangeLevel(const std::string& name, const LevelData& after);
    void Record(Command command);
    void Apply(const Command& c, bool forward);
    bool CellIndex(int col, int row, size_t* index) const;
    void Recheck();

    LevelData level_;
    LevelData saved_;        // the level as opened or last saved
    std::string savedText_;  // the text it was opened from or saved as ("" for a new level)
    std::string resource_;
    std::vector<CollectedIngredients> catalogue_ = DefaultIngredientCatalogue();
    EditTool tool_ = EditTool::Plain;
    std::vector<Command> history_;
    size_t done_ = 0;      // the commands of history_ in effect
    bool stroke_ = false;  // a stroke is open: paints join the last command
    bool strokeStarted_ = false;
    std::vector<LintProblem> problems_;
};

// Recounts the fields the loader derives from the cells (block layers and cages for the goals).
void CountGoalCells(LevelData& level);

}  // namespace mirlobo
