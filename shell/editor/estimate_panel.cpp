#include "shell/editor/estimate_panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/level_edit.h"
#include "platform/ui/ui_builder.h"
#include "shell/editor/level_editor_screen.h"

namespace mirlobo {

namespace {

const Color kPanelColor = Color::RGBA8(52, 40, 92, 250);
const Color kTroughColor = Color::RGBA8(24, 18, 44);
const Color kBarColor = Color::RGBA8(46, 140, 92);  // dark enough for the white count over it
const Color kStarBarColor = Color::RGBA8(255, 214, 90);
const Color kNoteColor = Color::RGBA8(255, 220, 130);
const Color kErrorColor = Color::RGBA8(255, 120, 120);

// "1.0 s" for a pace, "" for the bot's own.
std::string PaceWords(double seconds) {
    return seconds > 0 ? fmt::format("{:.1f} s a move", seconds) : "";
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string StarsWords(int a, int b, int c) {
    return fmt::format("{} / {} / {}", a, b, c);
}

}  // namespace

std::string EstimateButtonCaption(const LevelEditorScreen& screen) {
    return screen.estimate().state == EstimateState::Running ? "Stop" : "Estimate";
}

std::string PaceButtonCaption(const LevelEditorScreen& screen) {
    return screen.estimatePace() > 0 ? fmt::format("Pace {:.1f} s", screen.estimatePace()) : "Bot pace";
}

void EstimatePanel::Build(GameObject* parent, Vec2 top, Vec2 size, LevelEditorScreen* screen) {
    Image* back = MakeImage(parent, "EstimatePanel", AnchorPreset::TopLeft, top, size, "", kPanelColor);
    back->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    root = back->gameObject();
    const float w = size.x;
    title = EditorLabel(root, "EstimateTitle", AnchorPreset::TopLeft, {w / 2 - 90, -40}, {w - 220, 50}, "",
                        30);
    EditorTextButton(root, "EstimateHide", AnchorPreset::TopLeft, {w - 100, -40}, {160, 64}, "ui_button_blue",
                     "Hide", [screen] { screen->ShowEstimatePanel(false); });
    // The progress bar: a trough, the plays done as its filled part, the count over it.
    MakeImage(root, "EstimateTrough", AnchorPreset::TopLeft, {w / 2, -110}, {w - 80, 54}, "", kTroughColor)
        ->raycastTarget = false;
    barFill = MakeImage(root, "EstimateBar", AnchorPreset::TopLeft, {w / 2, -110}, {w - 92, 42}, "",
                        kBarColor);
    barFill->raycastTarget = false;
    barFill->type = ImageType::Filled;
    barFill->fillAmount = 0;
    progress = EditorLabel(root, "EstimateProgress", AnchorPreset::TopLeft, {w / 2, -110}, {w - 120, 46}, "",
                           30);

    // The results' rectangle is the panel's, so their places are measured from its corner too.
    results =
        MakeRect(root, "EstimateResults", AnchorPreset::TopLeft, {w / 2, -size.y / 2}, size)->gameObject();
    GameObject* r = results;
    winLine = EditorLabel(r, "EstimateWins", AnchorPreset::TopLeft, {w / 2, -168}, {w - 60, 52}, "", 34);
    // The stars the plays ended with: a column each, its bar as tall as its share.
    const char* names[4] = {"No star", "1 star", "2 stars", "3 stars"};
    for (size_t k = 0; k < 4; ++k) {
        const float x = w / 8 * static_cast<float>(2 * k + 1);
        EditorLabel(r, "EstimateStarName" + std::to_string(k), AnchorPreset::TopLeft, {x, -212}, {230, 36},
                    names[k], 26);
        MakeImage(r, "EstimateStarTrough" + std::to_string(k), AnchorPreset::TopLeft, {x, -282}, {110, 100},
                  "", kTroughColor)
            ->raycastTarget = false;
        Image* bar = MakeImage(r, "EstimateStarBar" + std::to_string(k), AnchorPreset::TopLeft, {x, -282},
                               {110, 100}, "", kStarBarColor);
        bar->raycastTarget = false;
        bar->type = ImageType::Filled;
        bar->fillMethod = FillMethod::Vertical;
        bar->fillAmount = 0;
        starBars[k] = bar;
        starCounts[k] = EditorLabel(r, "EstimateStarCount" + std::to_string(k), AnchorPreset::TopLeft,
                                    {x, -354}, {230, 40}, "", 28);
    }
    leftLine = EditorLabel(r, "EstimateLeft", AnchorPreset::TopLeft, {w / 2, -408}, {w - 60, 46}, "", 28);
    suggestion = EditorLabel(r, "EstimateSuggestion", AnchorPreset::TopLeft, {w / 2 - 140, -468},
                             {w - 320, 84}, "", 30);
    suggestion->wrap = true;
    apply = EditorTextButton(r, "EstimateApply", AnchorPreset::TopLeft, {w - 140, -468}, {240, 72},
                             "ui_button_green", "Use these",
                             [screen] { screen->ApplySuggestedStars(nullptr); });
    note = EditorLabel(root, "EstimateNote", AnchorPreset::TopLeft, {w / 2, -size.y + 30}, {w - 60, 44}, "",
                       26);
    note->wrap = true;
    note->color = kNoteColor;
    // Placed by their centres from the panel's top left corner, as the rest of the editor.
    root->ForEachComponentInChildren<RectTransform>([](RectTransform* rt) {
        if (rt->anchorMin == Vec2{0, 1} && rt->anchorMax == Vec2{0, 1} && rt->pivot == Vec2{0, 1})
            rt->pivot = {0.5f, 0.5f};
    });
}

void EstimatePanel::Refresh(const LevelEditorScreen& screen) {
    if (!root) return;
    const EditorEstimate& e = screen.estimate();
    const bool shown = screen.estimatePanelShown() && screen.editor() && e.state != EstimateState::None;
    root->SetActive(shown);
    if (!shown) return;
    const int total = std::max(e.request.plays, 1);
    const std::string pace = PaceWords(e.request.paceSeconds);
    title->text = fmt::format("{} of the bot, seed {}{}", Plural(e.request.plays, "play", "plays"),
                              e.request.seed, pace.empty() ? "" : ", a person's pace: " + pace);
    barFill->fillAmount = static_cast<float>(e.done) / static_cast<float>(total);
    barFill->color = e.state == EstimateState::Stopped ? kTroughColor : kBarColor;
    switch (e.state) {
        case EstimateState::Running:
            progress->text = fmt::format("{} / {} plays ...", e.done, e.request.plays);
            break;
        case EstimateState::Done:
            progress->text = fmt::format("{} plays in {:.1f} s", e.request.plays, e.seconds);
            break;
        default:
            progress->text = fmt::format("Stopped after {} of {} plays", e.done, e.request.plays);
            break;
    }
    const bool done = e.state == EstimateState::Done;
    results->SetActive(done);
    note->color = kNoteColor;
    if (e.state == EstimateState::Running) {
        note->text = "Press Stop, or edit the level, to stop the plays";
    } else if (e.state == EstimateState::Stopped) {
        note->text = "Stopped: " + e.stopReason + ". Press Estimate to run it again";
    } else {
        note->text = "";
    }
    if (!done) return;
    const EstimateFigures& f = e.figures;
    winLine->text = fmt::format("Won {} of {}: {:.0f} %", f.won, Plural(f.plays, "play", "plays"), f.winRate);
    const int most = std::max(1, *std::max_element(f.stars.begin(), f.stars.end()));
    for (size_t k = 0; k < 4; ++k) {
        starBars[k]->fillAmount = static_cast<float>(f.stars[k]) / static_cast<float>(most);
        starCounts[k]->text = fmt::format("{} ({:.0f} %)", f.stars[k],
                                          f.plays ? 100.0 * f.stars[k] / f.plays : 0.0);
    }
    leftLine->text = f.won ? fmt::format("{} left on wins: {:.1f} on average; mean score {:.0f}",
                                         f.timeLimit ? "Seconds" : "Moves", f.meanLeft, f.meanScore)
                           : fmt::format("No play was won; mean score {:.0f}", f.meanScore);
    const auto& s = f.suggestedStars;
    const LevelData& l = screen.editor()->Level();
    const bool same = s[0] == l.star1 && s[1] == l.star2 && s[2] == l.star3;
    suggestion->text = fmt::format("Star scores reached in {:g} / {:g} / {:g} % of the plays:",
                                   f.starRates[0], f.starRates[1], f.starRates[2]) +
                       "\n" + StarsWords(s[0], s[1], s[2]) +
                       (same ? " (the level's)" : "  (now " + StarsWords(l.star1, l.star2, l.star3) + ")");
    apply->interactable = f.plays > 0 && !same;
    if (f.failed > 0) {
        note->color = kErrorColor;
        note->text = fmt::format("{} reached no result: {}", Plural(f.failed, "play", "plays"), f.firstError);
    } else if (e.stale) {
        note->text = same
                         ? "The star scores are the suggestion now: press Estimate to see the stars they give"
                         : "The level has changed since: press Estimate to run it again";
    }
}

}  // namespace mirlobo
