// The in-level interface on the 1080 x 1920 canvas: a top panel whose left inset holds the
// limit, the right one the score and the middle one the goal; the score bar runs along
// the panel's lower edge.
#include "shell/hud/hud_builder.h"

#include <algorithm>
#include <tuple>

#include "match/level_manager.h"
#include "platform/anim/tween.h"
#include "platform/io/resources.h"
#include "platform/ui/ui_builder.h"
#include "shell/hud/counters.h"
#include "shell/hud/progress_bar.h"
#include "shell/hud/target_gui.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {

constexpr Vec2 kEntrySize{100, 112};  // one goal entry: icon over its count
constexpr float kIcon = 52;
// The count inside the inner part of its capsule (clear of the capsule's rim).
constexpr Vec2 kCountPos{0, -23}, kCountSize{78, 42};
// The width of the middle inset of the top panel that the goals share, and the largest
// scale of a row (as high as the inset holds under the level's number): one to three goals
// show at that scale, four share the inset in smaller slots.
constexpr float kGoalsWidth = 440;
constexpr float kGoalsMaxScale = 1.3f;
const Color kTitleColor = Color::RGBA8(235, 220, 255);
const Color kOutlineDark = Color::RGBA8(50, 20, 100);

// Scales a row of goal entries (laid out a fixed distance apart, each in its own slot) so
// that the row fills the middle inset without running past it: few goals show large,
// three or four share the inset in smaller slots.
class GoalRow : public Component {
  public:
    void LateUpdate() override {
        auto* rt = GetComponent<RectTransform>();
        if (!rt || rt->size().x <= 0) return;
        const float scale = std::min(kGoalsMaxScale, kGoalsWidth / rt->size().x);
        if (transform().localScale.x != scale) transform().localScale = {scale, scale, 1};
    }
};

// A lit star mark pops when it appears.
class StarPop : public Component {
  public:
    void OnEnable() override {
        transform().localScale = {1, 1, 1};
        Tweens::PunchScale(transform(), {0.6f, 0.6f, 0}, 0.5f, 6, 0.5f);
    }
};

// A count fits its slot: it shrinks rather than run into the next goal's.
Text* MakeCount(GameObject* parent, std::string name, Vec2 pos, float size) {
    Text* t = MakeText(parent, std::move(name), AnchorPreset::Center, pos, kCountSize, "", size);
    t->bold = true;
    t->wrap = false;
    t->bestFit = true;
    t->minFontSize = 20;
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = kOutlineDark;
    o->effectDistance = 2.5f;
    return t;
}

// Icon, in-level count, menu count, check mark and the unused small badge of one goal icon.
TargetGUI* MakeTargetGUI(GameObject* go, const std::string& countName, bool counter) {
    auto* gui = go->AddComponent<TargetGUI>();
    Image* slot = MakeImage(go, "Slot", AnchorPreset::Center, {0, 0}, {kEntrySize.x - 6, kEntrySize.y - 6},
                            "ui_goal_slot");
    slot->type = ImageType::Sliced;
    slot->border = {30, 30, 30, 30};
    slot->raycastTarget = false;
    gui->image = MakeImage(go, "Image", AnchorPreset::Center, {0, 22}, {kIcon, kIcon}, "");
    gui->image->preserveAspect = true;
    gui->image->raycastTarget = false;
    Text* count = MakeCount(go, countName, kCountPos, 30);
    if (counter) count->gameObject()->AddComponent<Counter_>();
    gui->text = count->gameObject();
    Text* menuCount = MakeCount(go, "CountIngrForMenu", kCountPos, 30);
    menuCount->gameObject()->AddComponent<Counter_>();
    menuCount->gameObject()->SetActive(false);
    gui->textForMenu = menuCount->gameObject();
    Image* check = MakeImage(go, "Check", AnchorPreset::Center, kCountPos, {40, 40}, "ui_check");
    check->raycastTarget = false;
    check->gameObject()->SetActive(false);
    gui->check = check->gameObject();
    Image* small = MakeImage(go, "Small", AnchorPreset::Center, {34, 40}, {32, 32}, "icon_star");
    small->raycastTarget = false;
    small->gameObject()->SetActive(false);
    gui->small = small->gameObject();
    return gui;
}

GameObject* MakeCollectEntry(GameObject* parent) {
    RectTransform* rt = MakeRect(parent, "CollectGUIObj", AnchorPreset::Center, {0, 0}, kEntrySize);
    GameObject* go = rt->gameObject();
    TargetGUI* gui = MakeTargetGUI(go, "CountIngr", true);
    auto* ingr = go->AddComponent<Ingr>();
    ingr->image = gui->image;
    ingr->parentGUI = gui;
    ingr->countIngr = gui->text->GetComponent<Text>();
    ingr->countIngrForMenu = gui->textForMenu->GetComponent<Text>();
    return go;
}

// A single-goal display (blocks, score, cages, bombs) with its name-ruled counter.
GameObject* MakeGoalDisplay(GameObject* parent, std::string name, const std::string& countName,
                            const std::string& picture) {
    RectTransform* rt = MakeRect(parent, std::move(name), AnchorPreset::Center, {0, 0}, kEntrySize);
    TargetGUI* gui = MakeTargetGUI(rt->gameObject(), countName, true);
    gui->SetSprite(picture);
    rt->gameObject()->AddComponent<GoalRow>();  // one goal: as large as a row may be
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

}  // namespace

void RegisterHudPrefabs() {
    Resources::Register(std::string(prefabs::kCollectGUIObj),
                        [](GameObject* parent) { return MakeCollectEntry(parent); });
}

Hud BuildHud(GameObject* levelCanvas) {
    RegisterHudPrefabs();
    Hud hud;
    Image* top = MakeImage(levelCanvas, "PanelTop", AnchorPreset::TopCenter, {0, 0}, {1080, 330},
                           "ui_topbar");
    GameObject* panel = top->gameObject();
    hud.panelTop = panel;
    // The three insets (placed by their top edges), under everything else of the panel: each
    // text keeps inside one.
    for (const auto& [name, pos, size] : {std::tuple{"LimitInset", Vec2{-380, -70}, Vec2{260, 190}},
                                          std::tuple{"GoalInset", Vec2{0, -60}, Vec2{456, 210}},
                                          std::tuple{"ScoreInset", Vec2{380, -70}, Vec2{260, 190}}}) {
        Image* inset = MakeImage(panel, name, AnchorPreset::TopCenter, pos, size, "ui_topbar_inset");
        inset->type = ImageType::Sliced;
        inset->border = {44, 44, 44, 44};
        inset->raycastTarget = false;
    }

    // Left inset: the limit with its picture and caption.
    Image* limitIcon = MakeImage(panel, "MovesTime", AnchorPreset::TopCenter, {-472, -165}, {60, 60},
                                 "icon_moves");
    limitIcon->preserveAspect = true;
    limitIcon->raycastTarget = false;
    limitIcon->gameObject()->AddComponent<MovesTime>();
    Text* limitTitle = MakeText(panel, "LimitTitle", AnchorPreset::TopCenter, {-380, -88}, {224, 48},
                                MenuText("Moves"), 40, kTitleColor);
    limitTitle->bold = true;
    Text* limit = MakeText(panel, "Limit", AnchorPreset::TopCenter, {-350, -140}, {160, 100}, "", 84);
    limit->bold = true;
    limit->wrap = false;
    limit->bestFit = true;  // a time limit is wider than a move count
    limit->minFontSize = 48;
    auto* limitOutline = limit->gameObject()->AddComponent<Outline>();
    limitOutline->effectColor = kOutlineDark;
    limitOutline->effectDistance = 4;
    auto* limitCounter = limit->gameObject()->AddComponent<CounterLimit>();
    limitCounter->textLimitTitle = limitTitle;
    limitCounter->outline = limitOutline;
    hud.limit = limit->gameObject();

    // Right inset: the score.
    Text* scoreTitle = MakeText(panel, "ScoreTitle", AnchorPreset::TopCenter, {380, -88}, {224, 48},
                                MenuText("Score"), 40, kTitleColor);
    scoreTitle->bold = true;
    Text* score = MakeText(panel, "Score", AnchorPreset::TopCenter, {380, -140}, {220, 100}, "0", 72);
    score->bold = true;
    score->wrap = false;
    score->bestFit = true;
    score->minFontSize = 40;
    auto* scoreOutline = score->gameObject()->AddComponent<Outline>();
    scoreOutline->effectColor = kOutlineDark;
    scoreOutline->effectDistance = 4;
    score->gameObject()->AddComponent<CounterScore>()->textScoreTitle = scoreTitle;

    // Middle inset: the level over the goal displays.
    Text* levelNumber = MakeText(panel, "Level", AnchorPreset::TopCenter, {0, -78}, {300, 40}, "", 32,
                                 kTitleColor);
    levelNumber->bold = true;
    levelNumber->gameObject()->AddComponent<Counter_>();
    RectTransform* targets = MakeRect(panel, "Targets", AnchorPreset::Center, {0, -22}, {kGoalsWidth, 150});
    GameObject* t = targets->gameObject();
    hud.blocksObject = MakeGoalDisplay(t, "Blocks", "TargetBlocks", "block");
    hud.scoreTargetObject = MakeGoalDisplay(t, "ScoreTarget", "TargetScore", "icon_star");
    hud.cageTargetObject = MakeGoalDisplay(t, "Cages", "TargetCages", "cage");
    hud.bombTargetObject = MakeGoalDisplay(t, "Bombs", "TargetBombs", "item_0_bomb");
    RectTransform* ingr = MakeRect(t, "Ingredients", AnchorPreset::Center, {0, 0},
                                   {kEntrySize.x, kEntrySize.y});
    ingr->gameObject()->AddComponent<GoalRow>();
    ingr->gameObject()->SetActive(false);
    hud.ingrObject = ingr->gameObject();

    // The score bar along the panel's lower edge; the markers sit at the thresholds.
    const Vec2 barSize{ProgressBar::kLength, 30};
    Image* track = MakeImage(panel, "ScoreBar", AnchorPreset::TopCenter, {0, -288}, barSize, "ui_bar_bg");
    track->raycastTarget = false;
    Image* fill = MakeImage(track->gameObject(), "Fill", AnchorPreset::Stretch, {0, 0}, {0, 0},
                            "ui_bar_fill");
    fill->raycastTarget = false;
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->interactable = false;
    slider->onValueChanged.Add([fill](float v) { fill->fillAmount = v; });
    hud.scoreBar = slider;

    auto* bar = track->gameObject()->AddComponent<ProgressBar>();
    bar->slider = slider;
    GameObject** anims[3] = {&hud.star1Anim, &hud.star2Anim, &hud.star3Anim};
    for (int k = 0; k < 3; ++k) {
        const float x = k == 2 ? ProgressBar::kLength / 2 : 0;
        Image* marker = MakeImage(track->gameObject(), "Star" + std::to_string(k + 1), AnchorPreset::Center,
                                  {x, 0}, {56, 56}, "ui_star_marker", Color(0.35f, 0.3f, 0.45f, 1));
        marker->raycastTarget = false;
        Image* lit = MakeImage(marker->gameObject(), "Lit", AnchorPreset::Center, {0, 0}, {64, 64},
                               "ui_star_marker");
        lit->raycastTarget = false;
        lit->gameObject()->AddComponent<StarPop>();
        lit->gameObject()->SetActive(false);
        bar->stars[static_cast<size_t>(k)] = marker->gameObject();
        *anims[k] = lit->gameObject();
    }
    hud.progressBar = bar;
    return hud;
}

void Hud::ConnectTo(LevelManager& lm) const {
    HudLinks links;
    links.panelTop = panelTop;
    links.blocksObject = blocksObject;
    links.ingrObject = ingrObject;
    links.scoreTargetObject = scoreTargetObject;
    links.cageTargetObject = cageTargetObject;
    links.bombTargetObject = bombTargetObject;
    links.star1Anim = star1Anim;
    links.star2Anim = star2Anim;
    links.star3Anim = star3Anim;
    links.scoreBar = scoreBar;
    // Scene texts of the goal kinds; entry 6 ("%n": points, "%s": stars) picks the wording
    // of a score goal.
    links.targetDiscriptions = {
        "Reach the score", "Bring the ingredients down", "Collect the pieces", "Clear the blocks",
        "Break the cages", "Collect the bombs",          "Get %n points"};
    lm.AttachHud(std::move(links));
}

}  // namespace mirlobo
