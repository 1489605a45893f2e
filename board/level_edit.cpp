#include "board/level_edit.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "board/level_writer.h"
#include "platform/io/language_table.h"

namespace mirlobo {
namespace {

struct ToolName {
    EditTool tool;
    std::string_view name;
};
constexpr std::array<ToolName, 10> kToolNames{{
    {EditTool::Hole, "hole"},
    {EditTool::Plain, "plain"},
    {EditTool::Block, "block"},
    {EditTool::DoubleBlock, "double-block"},
    {EditTool::Cage, "cage"},
    {EditTool::Solid, "solid"},
    {EditTool::DoubleSolid, "double-solid"},
    {EditTool::Permanent, "permanent"},
    {EditTool::Spreading, "spreading"},
    {EditTool::ClearObstacle, "clear-obstacle"},
}};

bool BuildsObstacle(SquareTypes floor) {
    return floor == SquareTypes::EMPTY || floor == SquareTypes::BLOCK || floor == SquareTypes::DOUBLEBLOCK;
}

// A number inside a range of the format, or the message the loader gives for it.
// `key` is the refusal's text in the game's languages, with the value, the lowest and the
// highest for "{0}", "{1}" and "{2}".
bool Within(int v, LevelBound bound, std::string_view what, std::string_view key, EditResult* refused) {
    if (v >= bound.lo && v <= bound.hi) return true;
    refused->refused = std::string(what) + " " + std::to_string(v) + " is out of range (" +
                       std::to_string(bound.lo) + " to " + std::to_string(bound.hi) + ")";
    refused->key = std::string(key);
    refused->args = {std::to_string(v), std::to_string(bound.lo), std::to_string(bound.hi)};
    return false;
}

EditResult Refused(std::string why) {
    return EditResult{false, std::move(why)};
}

int KindIndex(const CollectedIngredients& e, const std::vector<CollectedIngredients>& catalogue) {
    for (size_t j = 0; j < catalogue.size(); ++j)
        if (catalogue[j].name == e.name && catalogue[j].sprite == e.sprite) return static_cast<int>(j);
    return -1;
}

// The goal fields of `d` set to `entries` for its goal (COLLECT or ITEMS); others get none.
void SetEntries(LevelData& d, const std::vector<LevelGoalEntry>& entries,
                const std::vector<CollectedIngredients>& catalogue) {
    d.ingrTarget.clear();
    d.collectItems.fill(CollectItems::None);
    for (size_t k = 0; k < entries.size(); ++k) {
        CollectedIngredients e;
        if (d.target == Target::COLLECT) {
            const CollectedIngredients& kind = catalogue[static_cast<size_t>(entries[k].what)];
            e.name = kind.name;
            e.sprite = kind.sprite;
            e.check = true;
        } else {
            d.collectItems[k] = static_cast<CollectItems>(entries[k].what + 1);
        }
        e.count = entries[k].count;
        d.ingrTarget.push_back(std::move(e));
    }
}

}  // namespace

std::string_view Name(EditTool tool) {
    for (const ToolName& t : kToolNames)
        if (t.tool == tool) return t.name;
    return "UNKNOWN";
}

std::optional<EditTool> EditToolNamed(std::string_view name) {
    for (const ToolName& t : kToolNames)
        if (t.name == name) return t.tool;
    return std::nullopt;
}

SquareBlocks ApplyTool(EditTool tool, SquareBlocks cell) {
    auto obstacle = [&](SquareTypes o) {
        if (!BuildsObstacle(cell.block)) cell.block = SquareTypes::EMPTY;
        cell.obstacle = o;
        return cell;
    };
    auto floor = [&](SquareTypes f) {
        if (cell.block == SquareTypes::NONE) cell.obstacle = SquareTypes::NONE;  // a hole had none built
        cell.block = f;
        return cell;
    };
    switch (tool) {
        case EditTool::Hole:
            return SquareBlocks{SquareTypes::NONE, SquareTypes::NONE};
        case EditTool::Plain:
            return floor(SquareTypes::EMPTY);
        case EditTool::Block:
            return floor(SquareTypes::BLOCK);
        case EditTool::DoubleBlock:
            return floor(SquareTypes::DOUBLEBLOCK);
        case EditTool::Cage:
            return obstacle(SquareTypes::WIREBLOCK);
        case EditTool::Solid:
            return obstacle(SquareTypes::SOLIDBLOCK);
        case EditTool::DoubleSolid:
            return obstacle(SquareTypes::DOUBLESOLIDBLOCK);
        case EditTool::Permanent:
            return obstacle(SquareTypes::UNDESTROYABLE);
        case EditTool::Spreading:
            return obstacle(SquareTypes::THRIVING);
        case EditTool::ClearObstacle:
            cell.obstacle = SquareTypes::NONE;
            return cell;
    }
    return cell;
}

void CountGoalCells(LevelData& d) {
    d.targetBlocks = 0;
    d.TargetCages = 0;
    for (const SquareBlocks& b : d.levelSquaresFile) {
        if (b.block == SquareTypes::BLOCK) d.targetBlocks += 1;
        if (b.block == SquareTypes::DOUBLEBLOCK) d.targetBlocks += 2;
        if (b.obstacle == SquareTypes::WIREBLOCK) d.TargetCages += 1;
    }
}

LevelEditor::LevelEditor(int cols, int rows, std::string resource) : resource_(std::move(resource)) {
    level_.maxCols = std::clamp(cols, kMinBoardSide, kMaxBoardSide);
    level_.maxRows = std::clamp(rows, kMinBoardSide, kMaxBoardSide);
    level_.levelSquaresFile.assign(static_cast<size_t>(level_.maxCols) * static_cast<size_t>(level_.maxRows),
                                   SquareBlocks{});
    CountGoalCells(level_);
    saved_ = level_;
    Recheck();
}

std::optional<LevelEditor> LevelEditor::Open(std::string_view text, std::string resource,
                                             std::vector<LintProblem>* problems) {
    LevelEditor e;
    e.resource_ = std::move(resource);
    const LevelParse parsed = ParseLevelText(text, LevelData{}, e.catalogue_, e.resource_);
    if (!parsed.readWhole) {
        if (problems) *problems = LintLevelText(e.resource_, text);
        return std::nullopt;
    }
    e.level_ = parsed.data;
    e.saved_ = parsed.data;
    e.savedText_ = std::string(text);
    e.Recheck();
    if (problems) *problems = e.problems_;
    return e;
}

std::optional<LevelEditor> LevelEditor::OpenFile(const std::string& path,
                                                 std::vector<LintProblem>* problems) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) text << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        if (problems) *problems = {LintProblem{0, true, false, std::nullopt, "cannot read the file"}};
        return std::nullopt;
    }
    return Open(text.str(), path, problems);
}

void LevelEditor::SetResource(std::string resource) {
    resource_ = std::move(resource);
    Recheck();
}

std::vector<LevelGoalEntry> LevelEditor::GoalEntries() const {
    std::vector<LevelGoalEntry> out;
    if (level_.target != Target::COLLECT && level_.target != Target::ITEMS) return out;
    for (size_t k = 0; k < level_.ingrTarget.size(); ++k) {
        LevelGoalEntry e;
        e.count = level_.ingrTarget[k].count;
        if (level_.target == Target::COLLECT)
            e.what = level_.ingrTarget[k].check ? KindIndex(level_.ingrTarget[k], catalogue_) : -1;
        else
            e.what = k < level_.collectItems.size() ? static_cast<int>(level_.collectItems[k]) - 1 : -1;
        out.push_back(e);
    }
    return out;
}

bool LevelEditor::CellIndex(int col, int row, size_t* index) const {
    if (col < 0 || row < 0 || col >= level_.maxCols || row >= level_.maxRows) return false;
    *index = static_cast<size_t>(row) * static_cast<size_t>(level_.maxCols) + static_cast<size_t>(col);
    return *index < level_.levelSquaresFile.size();
}

EditResult LevelEditor::Paint(int col, int row) {
    size_t i;
    if (!CellIndex(col, row, &i))
        return Refused("cell " + std::to_string(col) + "," + std::to_string(row) + " is not on the board");
    return ChangeCells("paint " + std::string(Name(tool_)), {i}, tool_, false);
}

EditResult LevelEditor::Erase(int col, int row) {
    size_t i;
    if (!CellIndex(col, row, &i))
        return Refused("cell " + std::to_string(col) + "," + std::to_string(row) + " is not on the board");
    return ChangeCells("erase", {i}, tool_, true);
}

EditResult LevelEditor::Fill(int col, int row) {
    size_t start;
    if (!CellIndex(col, row, &start))
        return Refused("cell " + std::to_string(col) + "," + std::to_string(row) + " is not on the board");
    const SquareBlocks like = level_.levelSquaresFile[start];
    const int cols = level_.maxCols, rows = level_.maxRows;
    std::vector<char> seen(level_.levelSquaresFile.size(), 0);
    std::vector<size_t> region, stack{start};
    seen[start] = 1;
    while (!stack.empty()) {
        const size_t k = stack.back();
        stack.pop_back();
        region.push_back(k);
        const int c = static_cast<int>(k % static_cast<size_t>(cols)),
                  r = static_cast<int>(k / static_cast<size_t>(cols));
        const std::array<std::pair<int, int>, 4> next{{{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}}};
        for (auto [nc, nr] : next) {
            if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
            const size_t j = static_cast<size_t>(nr) * static_cast<size_t>(cols) + static_cast<size_t>(nc);
            if (seen[j] || !(level_.levelSquaresFile[j] == like)) continue;
            seen[j] = 1;
            stack.push_back(j);
        }
    }
    std::sort(region.begin(), region.end());
    const bool wasStroke = stroke_;
    stroke_ = false;  // a fill is one edit of its own
    EditResult r = ChangeCells("fill " + std::string(Name(tool_)), region, tool_, false);
    stroke_ = wasStroke;
    strokeStarted_ = false;
    return r;
}

EditResult LevelEditor::ChangeCells(const std::string& name, const std::vector<size_t>& indices,
                                    EditTool tool, bool erase) {
    Command c;
    c.name = name;
    for (size_t i : indices) {
        const SquareBlocks before = level_.levelSquaresFile[i];
        const SquareBlocks after = erase ? SquareBlocks{} : ApplyTool(tool, before);
        if (after != before) c.cells.push_back({i, before, after});
    }
    if (c.cells.empty()) return {};
    Apply(c, true);
    if (stroke_ && strokeStarted_ && done_ == history_.size() && done_ > 0 && !history_.back().before) {
        // The stroke's cells join its one command; a cell painted twice keeps its first before.
        Command& open = history_.back();
        for (const CellChange& ch : c.cells) {
            auto it = std::find_if(open.cells.begin(), open.cells.end(),
                                   [&](const CellChange& o) { return o.index == ch.index; });
            if (it != open.cells.end())
                it->after = ch.after;
            else
                open.cells.push_back(ch);
        }
    } else {
        Record(std::move(c));
        strokeStarted_ = stroke_;
    }
    Recheck();
    return EditResult{true, {}};
}

void LevelEditor::BeginStroke() {
    stroke_ = true;
    strokeStarted_ = false;
}

void LevelEditor::EndStroke() {
    if (stroke_ && strokeStarted_ && done_ == history_.size() && done_ > 0) {
        Command& open = history_.back();
        std::erase_if(open.cells, [](const CellChange& ch) { return ch.before == ch.after; });
        if (open.cells.empty() && !open.before) {
            history_.pop_back();
            --done_;
        }
    }
    stroke_ = false;
    strokeStarted_ = false;
}

EditResult LevelEditor::Resize(int cols, int rows) {
    if (cols < kMinBoardSide || cols > kMaxBoardSide || rows < kMinBoardSide || rows > kMaxBoardSide) {
        EditResult why = Refused("SIZE " + std::to_string(cols) + "/" + std::to_string(rows) +
                                 ": columns and rows must be " + std::to_string(kMinBoardSide) + " to " +
                                 std::to_string(kMaxBoardSide));
        why.key = TextKey("EditRangeSize");
        why.args = {std::to_string(kMinBoardSide), std::to_string(kMaxBoardSide)};
        return why;
    }
    LevelData after = level_;
    after.maxCols = cols;
    after.maxRows = rows;
    after.levelSquaresFile.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), SquareBlocks{});
    for (int r = 0; r < std::min(rows, level_.maxRows); ++r)
        for (int c = 0; c < std::min(cols, level_.maxCols); ++c) {
            size_t from;
            if (CellIndex(c, r, &from))
                after.levelSquaresFile[static_cast<size_t>(r) * static_cast<size_t>(cols) +
                                       static_cast<size_t>(c)] = level_.levelSquaresFile[from];
        }
    CountGoalCells(after);
    return ChangeLevel("resize", after);
}

EditResult LevelEditor::SetGoal(Target goal) {
    EditResult why;
    if (!Within(static_cast<int>(goal), kModeBound, "MODE: goal", TextKey("EditRangeGoal"), &why)) return why;
    const std::vector<LevelGoalEntry> entries = GoalEntries();
    LevelData after = level_;
    after.target = goal;
    std::vector<LevelGoalEntry> kept;
    if (goal == Target::COLLECT || goal == Target::ITEMS) {
        const int kinds = goal == Target::COLLECT ? static_cast<int>(catalogue_.size())
                                                  : static_cast<int>(after.collectItems.size());
        for (LevelGoalEntry e : entries) {
            if (e.what < 0 || e.what >= kinds) e.what = 0;
            kept.push_back(e);
        }
        if (goal == Target::COLLECT && kept.size() > catalogue_.size()) kept.resize(catalogue_.size());
    }
    SetEntries(after, kept, catalogue_);
    return ChangeLevel("goal", after);
}

EditResult LevelEditor::SetGoalEntries(const std::vector<LevelGoalEntry>& entries) {
    const bool collect = level_.target == Target::COLLECT;
    if (!collect && level_.target != Target::ITEMS)
        return Refused("a " + std::string(Name(level_.target)) + " goal has no goal entries");
    const size_t most = collect ? std::min(catalogue_.size(), static_cast<size_t>(kMaxGoalEntries))
                                : static_cast<size_t>(kMaxGoalEntries);
    if (entries.size() > most)
        return Refused("COLLECT COUNT gives " + std::to_string(entries.size()) + " goal entries, at most " +
                       std::to_string(most));
    EditResult why;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!Within(entries[k].count, kGoalCountBound, "COLLECT COUNT: goal count",
                    TextKey("EditRangeGoalCount"), &why))
            return why;
        const int kinds = collect ? static_cast<int>(catalogue_.size())
                                  : static_cast<int>(level_.collectItems.size());
        if (entries[k].what < 0 || entries[k].what >= kinds)
            return Refused(collect ? "COLLECT ITEMS: ingredient kind " + std::to_string(entries[k].what) +
                                         " does not exist (there are " + std::to_string(kinds) + ")"
                                   : "COLLECT ITEMS: colour " + std::to_string(entries[k].what) +
                                         " is not a colour index (0 to " + std::to_string(kinds - 1) + ")");
    }
    LevelData after = level_;
    SetEntries(after, entries, catalogue_);
    return ChangeLevel("goal entries", after);
}

EditResult LevelEditor::SetLimit(LIMIT kind, int amount) {
    EditResult why;
    if (!Within(static_cast<int>(kind), kLimitKindBound, "LIMIT: kind", TextKey("EditRangeLimitKind"),
                &why) ||
        !Within(amount, kLimitBound, "LIMIT: amount", TextKey("EditRangeLimit"), &why))
        return why;
    LevelData after = level_;
    after.limitType = kind;
    after.Limit = amount;
    return ChangeLevel("limit", after);
}

EditResult LevelEditor::SetColours(int colours) {
    EditResult why;
    if (!Within(colours, kColourCountBound, "COLOR LIMIT: colour count", TextKey("EditRangeColours"), &why))
        return why;
    LevelData after = level_;
    after.colorLimit = colours;
    return ChangeLevel("colours", after);
}

EditResult LevelEditor::SetStars(int star1, int star2, int star3) {
    EditResult why;
    for (int s : {star1, star2, star3})
        if (!Within(s, kStarScoreBound, "STARS: score", TextKey("EditRangeStars"), &why)) return why;
    LevelData after = level_;
    after.star1 = star1;
    after.star2 = star2;
    after.star3 = star3;
    return ChangeLevel("stars", after);
}

EditResult LevelEditor::SetStarGoal(int star) {
    EditResult why;
    if (!Within(star, kStarGoalBound, "GETSTARS: star", TextKey("EditRangeStarGoal"), &why)) return why;
    LevelData after = level_;
    after.starsTargetCount = static_cast<CollectStars>(star);
    return ChangeLevel("star goal", after);
}

EditResult LevelEditor::SetCageHP(int hitPoints) {
    EditResult why;
    if (!Within(hitPoints, kCageHpBound, "CAGE: hit points", TextKey("EditRangeCageHits"), &why)) return why;
    LevelData after = level_;
    after.cageHP = hitPoints;
    return ChangeLevel("cage hit points", after);
}

EditResult LevelEditor::SetBombs(int bombs, int timer) {
    EditResult why;
    if (!Within(bombs, kBombsBound, "BOMBS: bomb count", TextKey("EditRangeBombs"), &why) ||
        !Within(timer, kBombTimerBound, "BOMBS: bomb timer", TextKey("EditRangeBombTimer"), &why))
        return why;
    LevelData after = level_;
    after.bombsCollect = bombs;
    after.bombTimer = timer;
    return ChangeLevel("bombs", after);
}

EditResult LevelEditor::ChangeLevel(const std::string& name, const LevelData& after) {
    if (after == level_) return {};
    EndStroke();
    Command c;
    c.name = name;
    c.before = level_;
    c.after = after;
    Apply(c, true);
    Record(std::move(c));
    Recheck();
    return EditResult{true, {}};
}

void LevelEditor::Record(Command command) {
    history_.resize(done_);  // a new edit drops the edits that were undone
    history_.push_back(std::move(command));
    done_ = history_.size();
}

void LevelEditor::Apply(const Command& c, bool forward) {
    if (c.before) level_ = forward ? *c.after : *c.before;
    for (const CellChange& ch : c.cells) level_.levelSquaresFile[ch.index] = forward ? ch.after : ch.before;
    CountGoalCells(level_);
}

bool LevelEditor::Undo() {
    EndStroke();
    if (!CanUndo()) return false;
    Apply(history_[--done_], false);
    Recheck();
    return true;
}

bool LevelEditor::Redo() {
    EndStroke();
    if (!CanRedo()) return false;
    Apply(history_[done_++], true);
    Recheck();
    return true;
}

std::string LevelEditor::UndoName() const {
    return CanUndo() ? history_[done_ - 1].name : std::string();
}
std::string LevelEditor::RedoName() const {
    return CanRedo() ? history_[done_].name : std::string();
}

bool LevelEditor::Playable() const {
    return LevelPlayable(problems_);
}

std::string LevelEditor::WhyNotPlayable() const {
    std::string out;
    for (const LintProblem& p : problems_)
        if (p.isError || p.unplayable) out += FormatLintProblem(resource_, p) + "\n";
    return out;
}

std::string LevelEditor::Text() const {
    if (!savedText_.empty() && level_ == saved_) return savedText_;
    return WriteLevelText(level_, catalogue_);
}

bool LevelEditor::Save(const std::string& path, std::string* why) {
    EndStroke();
    const std::string text = Text();
    if (!SaveLevelText(path, text, why)) return false;
    saved_ = level_;
    savedText_ = text;
    return true;
}

void LevelEditor::Recheck() {
    problems_ = LintLevelText(resource_, Text());
}

}  // namespace mirlobo
