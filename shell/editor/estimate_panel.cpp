/*
 * Builds the estimate panel's widgets once, then rewrites their texts, bars and colours from the
 * screen's estimate at each refresh. Build stores the widgets that change in the panel's fields,
 * and Refresh does nothing until it has run. The panel keeps no copy of the run: its buttons call
 * the screen, which changes its own state and refreshes the panel again. The two caption functions
 * read the same screen state for the tool bar's buttons.
 */
#include "shell/editor/estimate_panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/level_edit.h"
#include "platform/io/language_table.h"
#include "platform/ui/ui_builder.h"
#include "shell/editor/level_editor_screen.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {

const Color kPanelColor = Color::RGBA8(52, 40, 92, 250);
const Color kTroughColor = Color::RGBA8(24, 18, 44);
const Color kBarColor = Color::RGBA8(46, 140, 92);  // dark enough for the white count over it
const Color kStarBarColor = Color::RGBA8(255, 214, 90);
const Color kNoteColor = Color::RGBA8(255, 220, 130);
const Color kErrorColor = Color::RGBA8(255, 120, 120);

std::string StarsWords(int a, int b, int c) {
    return fmt::format("{} / {} / {}", a, b, c);
}

std::string Num(long long n) {
    return std::to_string(n);
}

// What the panel says of why a run stopped: the screen's reasons (in English, as the dump
// gives them) in the game's language.
std::string StopWords(const std::string& reason) {
    // The English words must match, letter for letter, what the screen passes to StopEstimate.
    // Only the keys are stored, so the text is looked up in the current language at each call.
    static const std::pair<const char*, std::string_view> kReasons[] = {
        {"Stop was pressed", TextKey("EstimateStopPressed")},
        {"the level was edited", TextKey("EstimateStopEdited")},
        {"the level was played", TextKey("EstimateStopPlayed")},
        {"a new estimate began", TextKey("EstimateStopNew")},
        {"the editor was closed", TextKey("EstimateStopClosed")},
    };
    for (const auto& [english, key] : kReasons)
        if (reason == english) return LocalizedText(key);
    // A reason that is not in the table is shown as it came, in English.
    return reason;
}

}  // namespace

// One button starts and stops a run, so its caption follows the same Running test that
// PressEstimate branches on.
std::string EstimateButtonCaption(const LevelEditorScreen& screen) {
    return LocalizedText(screen.estimate().state == EstimateState::Running ? TextKey("EditorStop")
                                                                           : TextKey("EditorEstimate"));
}

// A pace of 0 stands for the bot's own speed; a positive one is shown in seconds with one decimal.
std::string PaceButtonCaption(const LevelEditorScreen& screen) {
    return screen.estimatePace() > 0
               ? LocalizedFormat("EditorPersonPace", {fmt::format("{:.1f}", screen.estimatePace())})
               : LocalizedText("EditorBotPace");
}

// The button callbacks hold `screen` as a plain pointer, so the screen must outlive the panel's
// buttons.
void EstimatePanel::Build(GameObject* parent, Vec2 top, Vec2 size, LevelEditorScreen* screen) {
    Image* back = MakeImage(parent, "EstimatePanel", AnchorPreset::TopLeft, top, size, "", kPanelColor);
    // Makes `top` the middle of the panel's top edge. The pivot loop at the end of Build passes
    // this rectangle by, as its pivot is no longer the top left one.
    back->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    root = back->gameObject();
    const float w = size.x;
    // With a width of 1080 the title spans 40 to 780 and the hide button 805 to 1035, so they do
    // not meet.
    title = EditorLabel(root, "EstimateTitle", AnchorPreset::TopLeft, {w / 2 - 130, -66}, {w - 340, 50}, "",
                        34);
    Button* hide = EditorTextButton(root, "EstimateHide", AnchorPreset::TopLeft, {w - 160, -66}, {230, 64},
                                    "ui_button_blue", "", [screen] { screen->ShowEstimatePanel(false); });
    Localize(hide->gameObject()->FindChild("Text")->GetComponent<Text>(), "EstimateHide");
    // The progress bar: a trough, the plays done as its filled part, the count over it.
    MakeImage(root, "EstimateTrough", AnchorPreset::TopLeft, {w / 2, -126}, {w - 80, 64}, "", kTroughColor)
        ->raycastTarget = false;
    // Six units narrower than the trough at each side and five at top and bottom, which leaves a
    // rim around the fill.
    barFill = MakeImage(root, "EstimateBar", AnchorPreset::TopLeft, {w / 2, -126}, {w - 92, 54}, "",
                        kBarColor);
    barFill->raycastTarget = false;
    barFill->type = ImageType::Filled;
    barFill->fillAmount = 0;
    progress = EditorLabel(root, "EstimateProgress", AnchorPreset::TopLeft, {w / 2, -126}, {w - 120, 44}, "",
                           34);

    // The results' rectangle is the panel's, so their places are measured from its corner too.
    results =
        MakeRect(root, "EstimateResults", AnchorPreset::TopLeft, {w / 2, -size.y / 2}, size)->gameObject();
    GameObject* r = results;
    winLine = EditorLabel(r, "EstimateWins", AnchorPreset::TopLeft, {w / 2, -180}, {w - 80, 44}, "", 36);
    // The stars the plays ended with: a column each, its bar as tall as its share.
    constexpr std::string_view names[4] = {TextKey("EstimateNoStar"), TextKey("EstimateOneStar"),
                                           TextKey("EstimateTwoStars"), TextKey("EstimateThreeStars")};
    for (size_t k = 0; k < 4; ++k) {
        // Columns stand 240 apart around the middle: at a width of 1080 their centres are 180,
        // 420, 660 and 900. The index k is also the number of stars.
        const float x = w / 2 + 240 * (static_cast<float>(k) - 1.5f);
        Localize(EditorLabel(r, "EstimateStarName" + std::to_string(k), AnchorPreset::TopLeft, {x, -222},
                             {230, 40}, "", 34),
                 names[k]);
        MakeImage(r, "EstimateStarTrough" + std::to_string(k), AnchorPreset::TopLeft, {x, -272}, {110, 56},
                  "", kTroughColor)
            ->raycastTarget = false;
        Image* bar = MakeImage(r, "EstimateStarBar" + std::to_string(k), AnchorPreset::TopLeft, {x, -272},
                               {110, 56}, "", kStarBarColor);
        bar->raycastTarget = false;
        bar->type = ImageType::Filled;
        bar->fillMethod = FillMethod::Vertical;
        bar->fillAmount = 0;
        starBars[k] = bar;
        starCounts[k] = EditorLabel(r, "EstimateStarCount" + std::to_string(k), AnchorPreset::TopLeft,
                                    {x, -320}, {230, 40}, "", 34);
    }
    leftLine = EditorLabel(r, "EstimateLeft", AnchorPreset::TopLeft, {w / 2, -364}, {w - 80, 44}, "", 34);
    suggestion = EditorLabel(r, "EstimateSuggestion", AnchorPreset::TopLeft, {w / 2 - 110, -440},
                             {w - 300, 80}, "", 34);
    // EditorLabel turns wrapping off, and this text has two lines beside the apply button.
    suggestion->wrap = true;
    apply = EditorTextButton(r, "EstimateApply", AnchorPreset::TopLeft, {w - 140, -440}, {200, 76},
                             "ui_button_green", "", [screen] { screen->ApplySuggestedStars(nullptr); });
    Localize(apply->gameObject()->FindChild("Text")->GetComponent<Text>(), "EstimateApply");
    // A child of the root and not of the results, because it also speaks while a run goes on or
    // has been stopped, when the results are hidden.
    note = EditorLabel(root, "EstimateNote", AnchorPreset::TopLeft, {w / 2, -size.y + 64}, {w - 80, 44}, "",
                       34);
    note->wrap = true;
    note->color = kNoteColor;
    // Placed by their centres from the panel's top left corner, as the rest of the editor.
    root->ForEachComponentInChildren<RectTransform>([](RectTransform* rt) {
        // Only rectangles still on the top left anchor and pivot are changed; stretched captions
        // keep theirs.
        if (rt->anchorMin == Vec2{0, 1} && rt->anchorMax == Vec2{0, 1} && rt->pivot == Vec2{0, 1})
            rt->pivot = {0.5f, 0.5f};
    });
}

void EstimatePanel::Refresh(const LevelEditorScreen& screen) {
    if (!root) return;
    const EditorEstimate& e = screen.estimate();
    // The screen's Refresh hides the inspector by the same three conditions, so change both
    // together. The editor test also guards the use of editor() further down.
    const bool shown = screen.estimatePanelShown() && screen.editor() && e.state != EstimateState::None;
    root->SetActive(shown);
    if (!shown) return;
    // At least 1, so that the bar's division holds for a request of no plays.
    const int total = std::max(e.request.plays, 1);
    // The pace comes from the run's request, since the screen's pace may have been changed after
    // the run began.
    title->text = e.request.paceSeconds > 0
                      ? LocalizedFormat("EstimateTitlePace",
                                        {Num(e.request.plays), std::to_string(e.request.seed),
                                         fmt::format("{:.1f}", e.request.paceSeconds)})
                      : LocalizedFormat("EstimateTitle",
                                        {Num(e.request.plays), std::to_string(e.request.seed)});
    barFill->fillAmount = static_cast<float>(e.done) / static_cast<float>(total);
    // A stopped run's fill takes the trough's colour and blends into it, leaving the count to tell
    // how far it got.
    barFill->color = e.state == EstimateState::Stopped ? kTroughColor : kBarColor;
    switch (e.state) {
        case EstimateState::Running:
            progress->text = LocalizedFormat("EstimateRunning", {Num(e.done), Num(e.request.plays)});
            break;
        case EstimateState::Done:
            progress->text = LocalizedFormat("EstimateDone",
                                             {Num(e.request.plays), fmt::format("{:.1f}", e.seconds)});
            break;
        // The None state has returned above, so a stopped run ends here.
        default:
            progress->text = LocalizedFormat("EstimateStopped", {Num(e.done), Num(e.request.plays)});
            break;
    }
    const bool done = e.state == EstimateState::Done;
    results->SetActive(done);
    // Undoes the error colour that an earlier refresh may have left.
    note->color = kNoteColor;
    if (e.state == EstimateState::Running) {
        note->text = LocalizedText("EstimateRunningNote");
    } else if (e.state == EstimateState::Stopped) {
        note->text = LocalizedFormat("EstimateStoppedNote", {StopWords(e.stopReason)});
    } else {
        note->text = "";
    }
    if (!done) return;
    const EstimateFigures& f = e.figures;
    winLine->text = LocalizedFormat("EstimateWon",
                                    {Num(f.won), Num(f.plays), fmt::format("{:.0f}", f.winRate)});
    // Bars are scaled to the fullest column, not to all plays: counts of 10, 20, 40 and 30 fill
    // 0.25, 0.5, 1 and 0.75. The floor of 1 avoids dividing by zero when every count is 0.
    const int most = std::max(1, *std::max_element(f.stars.begin(), f.stars.end()));
    for (size_t k = 0; k < 4; ++k) {
        starBars[k]->fillAmount = static_cast<float>(f.stars[k]) / static_cast<float>(most);
        // The percentage, unlike the bar, is of all plays: 30 of 200 reads "30 (15 %)".
        starCounts[k]->text = fmt::format("{} ({:.0f} %)", f.stars[k],
                                          f.plays ? 100.0 * f.stars[k] / f.plays : 0.0);
    }
    const std::string meanScore = fmt::format("{:.0f}", f.meanScore);
    // Without a win there is no mean of what was left, so only the mean score is given.
    leftLine->text = f.won ? LocalizedFormat(
                                 f.timeLimit ? TextKey("EstimateSecondsLeft") : TextKey("EstimateMovesLeft"),
                                 {fmt::format("{:.1f}", f.meanLeft), meanScore})
                           : LocalizedFormat("EstimateNoWin", {meanScore});
    const auto& s = f.suggestedStars;
    const LevelData& l = screen.editor()->Level();
    // Compared with the level as it is now, not as it was estimated, so setting the same scores by
    // hand counts too.
    const bool same = s[0] == l.star1 && s[1] == l.star2 && s[2] == l.star3;
    const std::string suggested = StarsWords(s[0], s[1], s[2]);
    suggestion->text = LocalizedFormat("EstimateSuggestion", {fmt::format("{:g}", f.starRates[0]),
                                                              fmt::format("{:g}", f.starRates[1]),
                                                              fmt::format("{:g}", f.starRates[2])}) +
                       "\n" +
                       (same ? LocalizedFormat("EstimateSuggestionSame", {suggested})
                             : LocalizedFormat("EstimateSuggestionNow",
                                               {suggested, StarsWords(l.star1, l.star2, l.star3)}));
    // ApplySuggestedStars refuses an estimate of no plays, and equal scores would change nothing.
    apply->interactable = f.plays > 0 && !same;
    // Failed plays take the note before staleness does, as there is one line for both.
    if (f.failed > 0) {
        note->color = kErrorColor;
        note->text = LocalizedFormat("EstimateFailed", {Num(f.failed), f.firstError});
    } else if (e.stale) {
        // Applying the suggestion is itself an edit that marks the result stale; the scores then
        // match, and the first text is chosen.
        note->text = LocalizedText(same ? TextKey("EstimateStaleSame") : TextKey("EstimateStale"));
    }
}

}  // namespace mirlobo
