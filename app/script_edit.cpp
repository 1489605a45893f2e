// Script commands of the level editor: `edit open`, `tool`, `paint`, `set`, `undo`, `redo`,
// `save`, `play`, `estimate` and `close`, each acting on the editor as its buttons do.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/script_families.h"
#include "board/level_edit.h"
#include "match/level_manager.h"
#include "platform/core/log.h"
#include "shell/editor/level_editor_screen.h"

namespace mirlobo::script::edit {

namespace {

using Setter = std::function<EditResult(LevelEditor&)>;

// `edit estimate`: at most this many plays, a person's pace of at most this many seconds a
// move, and the longest wait for the result. The plays run in real time on their own threads
// (not on the frame clock, which runs as fast as the frames do headless), so the bound is in
// real seconds.
constexpr int kMaxEstimatePlays = 10000;
constexpr float kMaxPace = 10;
constexpr double kEstimateLimit = 300;

bool ParseSeed(const std::string& s, uint64_t& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) out.push_back(part);
    if (!s.empty() && s.back() == by) out.push_back("");
    return out;
}

// Whole numbers separated by `by`, exactly `count` of them.
bool Numbers(const std::string& s, char by, size_t count, std::vector<int>& out) {
    out.clear();
    for (const std::string& part : Split(s, by)) {
        int v = 0;
        if (!ParseInt(part, v)) return false;
        out.push_back(v);
    }
    return out.size() == count;
}

std::optional<Target> GoalNamed(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    for (int k = 0; k <= static_cast<int>(Target::BOMBS); ++k)
        if (Name(static_cast<Target>(k)) == name) return static_cast<Target>(k);
    return std::nullopt;
}

// The edit `edit set FIELD VALUE` stands for, or nothing with the error set when the words do
// not say one. Values inside the words' syntax but outside the format's ranges are the
// editor's to refuse.
std::optional<Setter> SetterOf(const std::string& field, const std::string& value, std::string& error) {
    std::vector<int> n;
    if (field == "size") {
        if (!Numbers(value, 'x', 2, n)) {
            error = "edit set size takes COLSxROWS, like 9x9";
            return std::nullopt;
        }
        return [n](LevelEditor& e) { return e.Resize(n[0], n[1]); };
    }
    if (field == "goal") {
        const auto goal = GoalNamed(value);
        if (!goal) {
            error = "edit set goal takes SCORE, COLLECT, ITEMS, BLOCKS, CAGES or BOMBS";
            return std::nullopt;
        }
        return [goal](LevelEditor& e) { return e.SetGoal(*goal); };
    }
    if (field == "entries") {
        std::vector<LevelGoalEntry> entries;
        if (value != "none")
            for (const std::string& part : Split(value, ',')) {
                if (!Numbers(part, ':', 2, n)) {
                    error = "edit set entries takes COUNT:WHAT,COUNT:WHAT... (or none)";
                    return std::nullopt;
                }
                entries.push_back({n[0], n[1]});
            }
        return [entries](LevelEditor& e) { return e.SetGoalEntries(entries); };
    }
    if (field == "stars") {
        if (!Numbers(value, ',', 3, n)) {
            error = "edit set stars takes three scores, like 1000,2000,3000";
            return std::nullopt;
        }
        return [n](LevelEditor& e) { return e.SetStars(n[0], n[1], n[2]); };
    }
    if (field == "bombs") {
        if (!Numbers(value, ',', 2, n)) {
            error = "edit set bombs takes BOMBS,TIMER, like 3,10";
            return std::nullopt;
        }
        return [n](LevelEditor& e) { return e.SetBombs(n[0], n[1]); };
    }
    int v = 0;
    const bool number = ParseInt(value, v);
    const struct {
        const char* name;
        Setter (*make)(int);
    } single[] = {
        {"moves",
         [](int x) -> Setter { return [x](LevelEditor& e) { return e.SetLimit(LIMIT::MOVES, x); }; }},
        {"time", [](int x) -> Setter { return [x](LevelEditor& e) { return e.SetLimit(LIMIT::TIME, x); }; }},
        {"colours", [](int x) -> Setter { return [x](LevelEditor& e) { return e.SetColours(x); }; }},
        {"star", [](int x) -> Setter { return [x](LevelEditor& e) { return e.SetStarGoal(x); }; }},
        {"cage-hp", [](int x) -> Setter { return [x](LevelEditor& e) { return e.SetCageHP(x); }; }},
    };
    for (const auto& s : single)
        if (field == s.name) {
            if (!number) {
                error = "edit set " + field + " takes a whole number";
                return std::nullopt;
            }
            return s.make(v);
        }
    error = "edit set takes size, goal, entries, moves, time, colours, stars, star, cage-hp or bombs";
    return std::nullopt;
}

bool KnownTool(const std::string& name) {
    return name == "fill" || name == "paint" || LevelEditorScreen::BrushNamed(name).has_value();
}

std::string Where(const ScriptCommand& c) {
    return "line " + std::to_string(c.line) + ": ";
}

// An edit the editor refused: said on the error stream; the script goes on (the dump's
// `editorRefused` holds it for an `expect`).
void Refused(const ScriptCommand& c, const std::string& why) {
    Log::Warning("{}{} refused: {}", Where(c), c.source, why);
}

}  // namespace

bool ParseEdit(Line& l) {
    const auto& w = l.words;
    ScriptCommand& c = l.c;
    const std::string sub = w.size() > 1 ? w[1] : "";
    c.key = sub;
    auto fail = [&](const std::string& why) {
        l.error = why;
        return false;
    };
    if (sub == "open") {
        if (w.size() < 3 || w.size() > 4)
            return fail("edit open takes a level number or path, and maybe a save path");
        c.text = w[2];
        if (w.size() == 4)
            c.kindName = w[3];
        else
            c.kindName.clear();
        return true;
    }
    if (sub == "tool") {
        if (w.size() != 3 || !KnownTool(w[2]))
            return fail(
                "edit tool takes hole, plain, block, double-block, cage, solid, double-solid, permanent, "
                "spreading, clear-obstacle, erase, fill or paint");
        c.text = w[2];
        return true;
    }
    if (sub == "paint") {
        // A word C1,R1-C2,R2 stands for every cell of that rectangle, row by row: most boards
        // are made of bands and blocks, which cell by cell take a line of dozens of words.
        if (w.size() < 3) return fail("edit paint takes at least 1 cell written C,R or C1,R1-C2,R2");
        for (size_t k = 2; k < w.size(); ++k) {
            const auto dash = w[k].find('-');
            Vec2 a, b;
            if (dash == std::string::npos) {
                if (!ParseCell(w[k], a)) return fail("\"" + w[k] + "\" is not a cell written C,R");
                c.cells.push_back(a);
                continue;
            }
            if (!ParseCell(w[k].substr(0, dash), a) || !ParseCell(w[k].substr(dash + 1), b))
                return fail("\"" + w[k] + "\" is not a rectangle of cells written C1,R1-C2,R2");
            for (float r = std::min(a.y, b.y); r <= std::max(a.y, b.y); ++r)
                for (float col = std::min(a.x, b.x); col <= std::max(a.x, b.x); ++col)
                    c.cells.push_back({col, r});
        }
        return true;
    }
    if (sub == "set") {
        if (w.size() != 4) return fail("edit set takes a field and a value");
        std::string error;
        if (!SetterOf(w[2], w[3], error)) return fail(error);
        c.text = w[2];
        c.kindName = w[3];
        return true;
    }
    if (sub == "save") {
        if (w.size() > 3) return fail("edit save takes at most a path");
        c.text = w.size() == 3 ? w[2] : "";
        return true;
    }
    if (sub == "estimate") {
        // edit estimate N [pace SECONDS] [seed S]
        const std::string usage = "edit estimate takes a number of plays (1 to " +
                                  std::to_string(kMaxEstimatePlays) +
                                  "), then maybe pace SECONDS (0 to 10) and seed S";
        int plays = 0;
        if (w.size() < 3 || !ParseInt(w[2], plays) || plays < 1 || plays > kMaxEstimatePlays)
            return fail(usage);
        c.number = plays;
        c.seconds = -1;  // the pace the editor is set to
        c.text.clear();  // the editor's seed
        for (size_t k = 3; k < w.size(); k += 2) {
            if (k + 1 >= w.size()) return fail(usage);
            uint64_t seed = 0;
            if (w[k] == "pace" && ParseSeconds(w[k + 1], c.seconds) && c.seconds <= kMaxPace) continue;
            if (w[k] == "seed" && ParseSeed(w[k + 1], seed)) {
                c.text = w[k + 1];
                continue;
            }
            return fail(usage);
        }
        return true;
    }
    if (sub == "undo" || sub == "redo" || sub == "play" || sub == "close") {
        if (w.size() != 2) return fail("edit " + sub + " takes nothing more");
        return true;
    }
    return fail("edit takes open, tool, paint, set, undo, redo, save, play, estimate or close");
}

bool EditStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    return true;
}

bool EditStep(Run& run, const ScriptCommand& c, int s) {
    LevelEditorScreen* screen = LevelEditorScreen::current();
    if (c.key == "open") {
        // The game scene must have started (a script may ask while it is still loading).
        LevelManager* lm = LevelManager::i();
        if (s == 0 && (!screen || !lm || !lm->started())) {
            if (run.Waited() > kSceneLimit) {
                run.Fail(
                    1, Where(c) + "no game scene with the level editor came within " + Seconds(kSceneLimit));
                return false;
            }
            run.RepeatStep();
            return true;
        }
        if (s == 0) {
            std::optional<std::string> savePath;
            if (!c.kindName.empty()) savePath = c.kindName;
            std::string error;
            if (!screen->OpenLevel(c.text, savePath, &error)) Log::Warning("{}{}", Where(c), error);
        }
        return s < 2;  // two frames: the board is built and laid out
    }
    if (s > 0 && c.key == "estimate") {
        // The estimate runs until its figures are in.
        if (!screen || screen->estimate().state != EstimateState::Running) return false;
        // The run's own real time, as its panel shows it.
        if (screen->estimate().seconds > kEstimateLimit) {
            const EditorEstimate& e = screen->estimate();
            const std::string done = std::to_string(e.done) + " of " + std::to_string(e.request.plays);
            screen->StopEstimate("it took too long");
            run.Fail(1, Where(c) + "the estimate did not finish within " +
                            std::to_string(static_cast<int>(kEstimateLimit)) + " s (" + done +
                            " plays done)");
            return false;
        }
#ifndef __EMSCRIPTEN__
        // The frames run as fast as they can headless: a moment each leaves the cores to the
        // plays' threads (the browser plays them in the frames themselves).
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
        return true;
    }
    if (s > 0) {
        // A play runs until the level is being played.
        if (c.key != "play") return false;
        LevelManager* lm = LevelManager::i();
        if (lm && lm->gameStatus() == GameState::Playing) return false;
        if (run.Waited() > kLevelLimit) {
            run.Fail(1, Where(c) + "the level did not start within " + Seconds(kLevelLimit));
            return false;
        }
        return true;
    }
    if (!screen || !screen->shown()) {
        run.Fail(1, Where(c) + "the level editor is not shown (edit open N|PATH shows it)");
        return false;
    }
    if (c.key == "close") {
        screen->Close();
        return true;
    }
    if (!screen->editor()) {
        run.Fail(1,
                 Where(c) + "no level is open in the editor: " +
                     (screen->openFailure().empty() ? std::string("none") : screen->openFailure().front()));
        return false;
    }
    if (c.key == "tool") {
        if (c.text == "fill" || c.text == "paint")
            screen->SetFillMode(c.text == "fill");
        else
            screen->SetBrush(*LevelEditorScreen::BrushNamed(c.text));
    } else if (c.key == "paint") {
        // One stroke through the cells, as a drag paints; in fill mode the first cell is filled.
        screen->BeginStroke();
        for (const Vec2& cell : c.cells) {
            const EditResult r = screen->PressCell(static_cast<int>(cell.x), static_cast<int>(cell.y));
            if (!r.refused.empty()) Refused(c, r.refused);
            if (screen->fillMode()) break;
        }
        screen->EndStroke();
    } else if (c.key == "set") {
        std::string error;
        const auto setter = SetterOf(c.text, c.kindName, error);
        const EditResult r = screen->Edit(*setter);
        if (!r.refused.empty()) Refused(c, r.refused);
    } else if (c.key == "undo" || c.key == "redo") {
        if (!(c.key == "undo" ? screen->Undo() : screen->Redo())) Refused(c, "nothing to " + c.key);
    } else if (c.key == "save") {
        std::string why;
        std::optional<std::string> path;
        if (!c.text.empty()) path = c.text;
        if (!screen->Save(&why, path)) {
            run.Fail(1, Where(c) + "the level was not saved: " + why);
            return false;
        }
    } else if (c.key == "estimate") {
        if (c.seconds >= 0) screen->SetEstimatePace(c.seconds);
        uint64_t seed = 0;
        if (!c.text.empty() && ParseSeed(c.text, seed)) screen->SetEstimateSeed(seed);
        std::string why;
        if (!screen->StartEstimate(c.number, &why)) {
            run.Fail(1, Where(c) + "the level cannot be estimated: " + why);
            return false;
        }
    } else if (c.key == "play") {
        std::string why;
        if (!screen->Play(&why)) {
            run.Fail(1, Where(c) + "the level cannot be played: " + why);
            return false;
        }
    }
    return true;
}

}  // namespace mirlobo::script::edit
