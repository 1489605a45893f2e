/*
 * Assembles dialogs from smaller builders: a header is a caption with an outline, and both kinds
 * of button start from the same bare image with a delayed press. The goal row is made in two
 * steps, GoalIconsOf reading the level into plain pictures and counts, and FillGoalIcons turning
 * those into slots. The builders return raw pointers to objects that hang under the given parent.
 */
#include "shell/kit/menu_ui.h"

#include "match/level_manager.h"

namespace mirlobo {

DialogFrame MakeDialog(GameObject* canvasRoot, std::string name, Vec2 boxPos, Vec2 boxSize, float shade) {
    RectTransform* root = MakeRect(canvasRoot, std::move(name), AnchorPreset::Stretch, {0, 0}, {0, 0});
    DialogFrame f;
    f.root = root->gameObject();
    // Hidden before its contents are added, so a half-built dialog is not shown; the caller
    // activates the root when it is ready.
    f.root->SetActive(false);
    MakeImage(f.root, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, shade));
    Image* box = MakeImage(f.root, "Box", AnchorPreset::Center, boxPos, boxSize, "ui_panel");
    box->raycastTarget = false;
    f.box = box->gameObject();
    return f;
}

Text* MakeCaption(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                  std::string text, float fontSize, Color color, bool bold) {
    Text* t = MakeText(parent, std::move(name), anchor, pos, size, std::move(text), fontSize, color);
    t->bold = bold;
    t->bestFit = true;
    // The lower limit of the shrinking: a caption asked for at 52 goes down to 26 at the least.
    t->minFontSize = fontSize / 2;
    return t;
}

Text* MakeHeader(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                 std::string text, float fontSize) {
    Text* t = MakeCaption(parent, std::move(name), anchor, pos, size, std::move(text), fontSize);
    t->wrap = false;
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = menu_ui::kOutlineDark;
    // The outline grows with the letters: size 64 gives a distance of 4.
    o->effectDistance = fontSize / 16;
    return t;
}

namespace {
AnimatedButtonDelay* MakeBare(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                              std::string sprite, std::function<void()> onClick, float delay) {
    Image* img = MakeImage(parent, std::move(name), anchor, pos, size, std::move(sprite));
    auto* b = img->gameObject()->AddComponent<AnimatedButtonDelay>();
    b->delay = delay;
    // An empty function is not added, so a button may be made without an action and get its
    // listener later through onClick.
    if (onClick) b->onClick.Add(std::move(onClick));
    return b;
}
}  // namespace

AnimatedButtonDelay* MakeDelayButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                     Vec2 size, std::string sprite, std::string caption,
                                     std::function<void()> onClick, float delay) {
    AnimatedButtonDelay* b = MakeBare(parent, std::move(name), anchor, pos, size, std::move(sprite),
                                      std::move(onClick), delay);
    // The caption keeps clear of the button's rim and shadow.
    Text* t = MakeCaption(b->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {-60, -40},
                          std::move(caption), size.y * 0.4f);
    // Without wrapping, a long caption shrinks on one line instead of breaking into two. The size
    // follows the button's height: 150 high gives 60, shrinking to 30 at the least.
    t->wrap = false;
    return b;
}

AnimatedButtonDelay* MakeIconButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                    float size, std::string icon, std::function<void()> onClick,
                                    float delay) {
    AnimatedButtonDelay* b = MakeBare(parent, std::move(name), anchor, pos, {size, size}, "ui_button_round",
                                      std::move(onClick), delay);
    Image* pic = MakeImage(b->gameObject(), "Icon", AnchorPreset::Center, {0, 4}, {size * 0.6f, size * 0.6f},
                           std::move(icon));
    // Touches pass the picture and reach the round button behind it.
    pic->raycastTarget = false;
    pic->preserveAspect = true;
    // Greying the button greys its picture too.
    b->graphics = {b->GetComponent<Graphic>(), pic};
    return b;
}

Text* ButtonCaption(AnimatedButtonDelay* button) {
    if (!button) return nullptr;
    // Relies on the child name given in MakeDelayButton. A button from MakeIconButton has no such
    // child and gives null, as a null button does.
    GameObject* t = button->gameObject()->FindChild("Text");
    return t ? t->GetComponent<Text>() : nullptr;
}

// Goals with a count of zero or less are left out, so a level with nothing missing gives an empty
// list. The flag matters only for bombs and score; the other goals read the level's counters as
// they stand at the call.
std::vector<GoalIcon> GoalIconsOf(const LevelManager& lm, bool whole) {
    std::vector<GoalIcon> icons;
    switch (lm.target) {
        case Target::COLLECT:
        case Target::ITEMS:
            // Bounded by both the level's number of entries and the list's real length, so a
            // number larger than the list reads nothing past its end.
            for (int k = 0; k < lm.NumIngredients && k < static_cast<int>(lm.ingrTarget.size()); ++k)
                if (const int n = lm.ingrTarget[static_cast<size_t>(k)].count; n > 0)
                    icons.push_back({lm.GoalEntryPicture(static_cast<size_t>(k)), n});
            break;
        case Target::BLOCKS:
            if (lm.TargetBlocks() > 0) icons.push_back({"block", lm.TargetBlocks()});
            break;
        case Target::CAGES:
            if (lm.TargetCages > 0) icons.push_back({"cage", lm.TargetCages});
            break;
        case Target::BOMBS:
            // With 10 bombs asked and 4 from the tracker, 6 are shown; with whole, all 10.
            if (const int n = whole ? lm.bombsCollect : lm.bombsCollect - lm.goalTracker().TargetBombs();
                n > 0)
                icons.push_back({"item_0_bomb", n});
            break;
        case Target::SCORE:
            // For a goal of 5000 points and a score of 3200, 1800 is shown; once the score reaches
            // the goal, no icon is.
            if (const int n = lm.GetScoresOfTargetStars() - (whole ? 0 : LevelManager::Score()); n > 0)
                icons.push_back({"icon_star", n});
            break;
    }
    return icons;
}

void FillGoalIcons(GameObject* row, const std::vector<GoalIcon>& icons, Color tint) {
    if (!row) return;
    for (auto& child : row->children()) Destroy(child.get());
    // Narrower slots when there are many, so four still fit the dialog.
    const float step = icons.size() > 3 ? 190.f : 230.f;
    // Centre of the first slot. Three icons stand at -230, 0 and 230; four at -285, -95, 95 and
    // 285. The size becomes a float before 1 is taken off, so an empty list cannot wrap around.
    float x = -step * (static_cast<float>(icons.size()) - 1) / 2;
    for (const GoalIcon& icon : icons) {
        GameObject* slot =
            MakeRect(row, "Entry", AnchorPreset::Center, {x, 0}, {step - 10, 120})->gameObject();
        Image* back = MakeImage(slot, "Slot", AnchorPreset::Stretch, {0, 0}, {0, 0}, "ui_goal_slot", tint);
        // Sliced drawing keeps the 30-unit rim unstretched, so the corners look the same in slots
        // 220 and 180 wide.
        back->type = ImageType::Sliced;
        back->border = {30, 30, 30, 30};
        back->raycastTarget = false;
        Image* picture = MakeImage(slot, "Icon", AnchorPreset::MiddleLeft, {12, 0}, {96, 96}, icon.picture);
        picture->raycastTarget = false;
        picture->preserveAspect = true;
        // The width is what the picture leaves free: 100 units in a wide slot, 60 in a narrow one,
        // where longer numbers shrink.
        Text* count = MakeCaption(slot, "Count", AnchorPreset::MiddleRight, {-8, 0}, {step - 130, 80},
                                  std::to_string(icon.count), 52, menu_ui::kInk);
        count->wrap = false;
        x += step;
    }
}

}  // namespace mirlobo
