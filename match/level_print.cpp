/*
 * Turns level data into readable text and runs the command that prints one level. The command
 * makes an engine and one object that carries a player state and a LevelManager, then loads the
 * level either from a file's text or by its number. The loaded manager itself is handed to the
 * formatter as the level data, so the dump shows what the loader understood, not the raw text. The
 * dump goes to standard output and the command's own complaints to standard error.
 */
#include "match/level_print.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

#include "match/level_manager.h"
#include "match/player_progress.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"

namespace mirlobo {
namespace {

// A kind's name, or its number when the text wrote a digit without a name.
template <class E>
std::string KindName(E v) {
    const std::string_view n = Name(v);
    if (n == "UNKNOWN") return std::to_string(static_cast<int>(v));
    return std::string(n);
}

// The obstacle follows the floor after a plus sign; a cell whose obstacle is NONE shows the
// floor's name alone.
std::string CellText(const SquareBlocks& b) {
    std::string s = KindName(b.block);
    if (b.obstacle != SquareTypes::NONE) s += "+" + KindName(b.obstacle);
    return s;
}

// A bare file name without ".txt" is not taken as a path: "12" is a level number, while "./12" is
// read as a file.
bool IsPath(std::string_view s) {
    return s.find('/') != std::string_view::npos || s.ends_with(".txt");
}

// Nine digits at most keep the result at or below 999999999, which fits a 32-bit int. Signs and
// spaces are refused, leading zeros are not: "007" gives 7.
std::optional<int> LevelNumber(std::string_view s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string FormatLevel(const LevelData& d, std::string_view title) {
    std::string out;
    auto line = std::back_inserter(out);
    fmt::format_to(line, "{}\n", title);
    fmt::format_to(line, "goal: {}\n", KindName(d.target));
    fmt::format_to(line, "size: {} columns x {} rows\n", d.maxCols, d.maxRows);
    // Any other limit kind is printed as its number, so that it is not mistaken for moves.
    if (d.limitType == LIMIT::MOVES || d.limitType == LIMIT::TIME)
        fmt::format_to(line, "limit: {} {}\n", d.Limit, d.limitType == LIMIT::TIME ? "seconds" : "moves");
    else
        fmt::format_to(line, "limit: {} (limit kind {})\n", d.Limit, static_cast<int>(d.limitType));
    fmt::format_to(line, "colours: {}\n", d.colorLimit);
    fmt::format_to(line, "stars: {} / {} / {} (score goal: {})\n", d.star1, d.star2, d.star3,
                   KindName(d.starsTargetCount));
    fmt::format_to(line, "goal entries: {}\n", d.ingrTarget.size());
    for (size_t k = 0; k < d.ingrTarget.size(); ++k) {
        const CollectedIngredients& e = d.ingrTarget[k];
        fmt::format_to(line, "  {}: count {}", k, e.count);
        // One of the two being set is enough to print both, so an entry may show an empty name or
        // empty brackets.
        if (!e.name.empty() || !e.sprite.empty()) fmt::format_to(line, ", {} ({})", e.name, e.sprite);
        if (e.check) fmt::format_to(line, ", chosen");
        out += '\n';
    }
    fmt::format_to(line, "collect items:");
    for (CollectItems c : d.collectItems) fmt::format_to(line, " {}", static_cast<int>(c));
    out += '\n';
    fmt::format_to(line, "cage HP: {}\n", d.cageHP);
    fmt::format_to(line, "bombs: {} to collect, {} moves each\n", d.bombsCollect, d.bombTimer);
    fmt::format_to(line, "TargetBlocks: {}\n", d.targetBlocks);
    fmt::format_to(line, "TargetCages: {}\n", d.TargetCages);

    // The grid, columns padded to the widest cell text.
    const size_t cols = static_cast<size_t>(std::max(d.maxCols, 0));
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned count.
    const size_t rows = static_cast<size_t>(std::max(d.maxRows, 0));
    std::vector<std::string> cells;
    size_t width = 0;
    // Cells are stored row by row. The loop ends at the declared size or at the stored cells,
    // whichever is smaller, so a short list is never read past its end.
    for (size_t i = 0; i < cols * rows && i < d.levelSquaresFile.size(); ++i) {
        cells.push_back(CellText(d.levelSquaresFile[i]));
        width = std::max(width, cells.back().size());
    }
    fmt::format_to(line, "grid:\n");
    // The collected cells end this loop, not the row count: 20 cells in 9 columns give two full
    // rows and a third with 2 cells. With 0 columns there are no cells and the loop does not
    // start.
    for (size_t r = 0; r * cols < cells.size(); ++r) {
        fmt::format_to(line, "  {:>2}:", r);
        for (size_t c = 0; c < cols && r * cols + c < cells.size(); ++c)
            fmt::format_to(line, " {:<{}}", cells[r * cols + c], width);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

namespace {

// The player state of a print: the game's ingredient kinds, and no lives, adverts or map.
class PrintPlayerState : public Component, public PlayerProgress {
  public:
    // Held as a member because IngredientKinds returns a reference to it.
    std::vector<CollectedIngredients> kinds = DefaultIngredientCatalogue();

    void Awake() override { current() = this; }
    void OnDestroy() override {
        // Clears the registration only while it is still this object's, so a later one is not
        // wiped.
        if (current() == this) current() = nullptr;
    }
    void SpendLife(int) override {}
    void AddLife(int) override {}
    bool LosesLifeEveryGame() const override { return true; }
    void CheckAdsEvents(GameState) override {}
    void MarkDeparture() override {}
    const std::vector<CollectedIngredients>& IngredientKinds() const override { return kinds; }
    int BoostStock(BoostType) const override { return 0; }
    void SpendBoost(BoostType) override {}
    void BuyBoost(BoostType, int, int) override {}
    int GemBalance() const override { return 0; }
    void SpendGems(int) override {}
};

}  // namespace

// Returns 2 for an argument that is neither a path nor a number, 1 when reading or loading fails,
// and 0 once the level is printed.
int PrintLevel(const std::string& which) {
    Engine engine;
    GameObject* go = GameObject::Create("LevelManager");
    // Goes on before the manager, because level texts refer by index to the ingredient kinds that
    // this state supplies.
    go->AddComponent<PrintPlayerState>();
    LevelManager* lm = go->AddComponent<LevelManager>();
    std::string title;
    if (IsPath(which)) {
        std::string why;
        const auto text = Resources::ReadFile(which, &why, Resources::kMaxTextBytes);
        if (!text) {
            std::fprintf(stderr, "%s: cannot read the file (%s)\n", which.c_str(), why.c_str());
            return 1;
        }
        if (!lm->ProcessGameDataFromString(*text, which)) return 1;  // the loader logged why
        title = which;
    } else {
        const auto n = LevelNumber(which);
        if (!n) {
            std::fprintf(stderr, "--print-level needs a level number or a file path, not '%s'\n",
                         which.c_str());
            return 2;
        }
        // LoadLevel takes no argument, so the number reaches it through this setting, which must
        // be written first.
        Settings::SetInt(kOpenLevelKey, *n);
        if (!lm->LoadLevel()) return 1;
        title = LevelManager::LevelResource(lm->currentLevel);
    }
    std::fputs(FormatLevel(*lm, title).c_str(), stdout);
    return 0;
}

}  // namespace mirlobo
