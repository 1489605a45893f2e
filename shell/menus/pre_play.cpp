/*
 * Builds and runs the banner that announces a level. Activating the object starts it: OnEnable
 * writes the level number, InitTargets writes the goal text and picks the goal's picture, then the
 * clip slides the banner across. The clip's named events call back into the component, and the
 * last one, OnFinished, hands the game state on and hides the object, ready for the next
 * activation. The level manager supplies the data and receives the state change; without one the
 * banner still plays and hides.
 */
#include "shell/menus/pre_play.h"

#include "match/level_manager.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip.h"
#include "platform/io/language_table.h"
#include "platform/ui/ui_builder.h"
#include "shell/audio/sound_base.h"

namespace mirlobo {

std::string GoalDescription() {
    LevelManager* lm = LevelManager::i();
    return lm ? lm->GetTargetDescription() : "";
}

namespace {

constexpr float kGoalX = -330;  // the goal's picture sits at the banner's left end
constexpr float kIconSize = 110;

Image* MakeIcon(GameObject* parent, std::string name, Vec2 pos, float size, std::string sprite) {
    Image* img = MakeImage(parent, std::move(name), AnchorPreset::Center, pos, {size, size},
                           std::move(sprite));
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}

GameObject* MakeGoal(GameObject* banner, std::string name, std::string sprite) {
    GameObject* go = MakeIcon(banner, std::move(name), {kGoalX, 0}, 150, std::move(sprite))->gameObject();
    go->SetActive(false);
    return go;
}

// A container of two icons side by side (the icon slots' places).
GameObject* MakePair(GameObject* banner, std::string name, GameObject** first, GameObject** second) {
    // Icon1 must be made before Icon2, because InitTargets reaches the slots of Items by child
    // index. The centres lie 50.1 + 74.37 = 124.47 apart, so two icons 110 wide leave a gap of
    // 14.47.
    GameObject* go =
        MakeRect(banner, std::move(name), AnchorPreset::Center, {kGoalX + 12, 0}, {250, 150})->gameObject();
    *first = MakeIcon(go, "Icon1", {PrePlay::kSlot1X, 0}, kIconSize, "")->gameObject();
    *second = MakeIcon(go, "Icon2", {PrePlay::kSlot2X, 0}, kIconSize, "")->gameObject();
    go->SetActive(false);
    return go;
}

// Shows a slot with the picture; a slot without one stays hidden (it would draw a blank).
void SetSlot(GameObject* slot, const std::string& sprite) {
    if (!slot) return;
    if (auto* img = slot->GetComponent<Image>()) img->sprite = sprite;
    slot->SetActive(!sprite.empty());
}

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

PrePlay* PrePlay::Build(GameObject* canvasRoot) {
    Image* banner = MakeImage(canvasRoot, "PanelPrePlay", AnchorPreset::Center, {0, 200}, {900, 220},
                              "ui_banner");
    banner->raycastTarget = false;
    GameObject* go = banner->gameObject();
    go->SetActive(false);
    auto* pp = go->AddComponent<PrePlay>();
    pp->textLevel = MakeText(go, "TextLevel", AnchorPreset::Center, {90, 30}, {620, 100}, "", 78);
    pp->textLevel->bold = true;
    pp->textLevel->wrap = false;
    pp->textLevel->bestFit = true;
    pp->textLevel->minFontSize = 40;
    go->AddComponent<Outline>()->effectColor = Color::RGBA8(0x5a, 0x2a, 0x0a);
    pp->textTargetDescription = MakeText(go, "TextTargetDescription", AnchorPreset::Center, {90, -50},
                                         {620, 70}, "", 46);
    pp->textTargetDescription->bestFit = true;
    pp->textTargetDescription->minFontSize = 24;
    pp->blocksObject = MakeGoal(go, "Blocks", "block");
    pp->cage = MakeGoal(go, "Cage", "cage");
    pp->bomb = MakeGoal(go, "Bomb", "item_0_bomb");
    pp->scoreTargetObject = MakeGoal(go, "ScoreTarget", "icon_star");
    pp->ingrObject = MakePair(go, "Ingredients", &pp->ingr1, &pp->ingr2);
    GameObject *item1 = nullptr, *item2 = nullptr;
    pp->items = MakePair(go, "Items", &item1, &item2);
    // Slides in from the right, rests, slides out to the left.
    AnimationClip clip("PrePlay", kLength);
    // Times are in seconds and x is an offset: in from 1400 by 0.45, at rest for 1.3 until 1.75,
    // out to -1400 in the last 0.45.
    clip.SetCurve(ClipChannel::PositionOffsetX,
                  AnimationCurve({{0, 1400}, {0.45f, 0}, {1.75f, 0}, {kLength, -1400}}));
    clip.AddEvent(0.05f, "SwishSound");
    // Fires at the last key, when the slide out has ended, so hiding the banner there cuts nothing
    // off. The name must match the handler registered with On below.
    clip.AddEvent(kLength, "OnFinished");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(std::move(clip));
    anim->On("SwishSound", [pp] { pp->SwishSound(); });
    anim->On("OnFinished", [pp] { pp->OnFinished(); });
    return pp;
}

void PrePlay::OnEnable() {
    if (LevelManager* lm = LevelManager::i())
        if (textLevel) textLevel->text = LocalizedText("Level") + " " + std::to_string(lm->currentLevel);
    InitTargets();
    if (auto* anim = GetComponent<Animation>()) anim->Play("PrePlay");
}

void PrePlay::InitTargets() {
    // The banner is reused, so the previous level's picture is cleared first, even if there turns
    // out to be no level manager.
    for (GameObject* g : {ingrObject, blocksObject, scoreTargetObject, cage, bomb, items}) Show(g, false);
    // SetSlot may have hidden a slot last time, so both are turned on and put back at their own x;
    // y and z are kept.
    Show(ingr1, true);
    Show(ingr2, true);
    for (auto [slot, x] : {std::pair{ingr1, kSlot1X}, std::pair{ingr2, kSlot2X}})
        if (slot) {
            Vec3 p = slot->transform().localPosition;
            p.x = x;
            slot->transform().localPosition = p;
        }
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (textTargetDescription) textTargetDescription->text = lm->GetTargetDescription();
    // The pictures of the first two goal entries: the ingredients' own, or the pieces' colours.
    auto entryPicture = [lm](size_t k) -> std::string {
        if (lm->target == Target::COLLECT) return k < lm->ingrTarget.size() ? lm->ingrTarget[k].sprite : "";
        size_t n = 0;
        // The enum value less 1 is the colour; an entry with a negative colour is skipped and not
        // counted, since && stops before n++. Values 0, 3, 5 give "item_2" for k = 0 and "item_4"
        // for k = 1. Past the end the result is empty, which makes SetSlot hide the slot.
        for (CollectItems c : lm->collectItems)
            if (const int colour = static_cast<int>(c) - 1; colour >= 0 && n++ == k)
                return "item_" + std::to_string(colour);
        return "";
    };
    // Tested before the goal kinds: a level with blocks to clear shows the block picture whatever
    // its target says.
    if (lm->TargetBlocks() > 0) {
        Show(blocksObject, true);
    } else if (lm->target == Target::CAGES) {
        Show(cage, true);
    } else if (lm->target == Target::BOMBS) {
        Show(bomb, true);
    } else if (lm->target == Target::COLLECT) {
        Show(ingrObject, true);
        SetSlot(ingr1, entryPicture(0));
        SetSlot(ingr2, entryPicture(1));
    } else if (lm->target == Target::ITEMS) {
        Show(items, true);
        if (items && items->children().size() >= 2) {
            SetSlot(items->children()[0].get(), entryPicture(0));
            SetSlot(items->children()[1].get(), entryPicture(1));
        }
    } else if (lm->target == Target::SCORE) {
        Show(ingrObject, false);
        Show(blocksObject, false);
        Show(scoreTargetObject, true);
    } else {
        // A block goal with no block left: nothing, unless the goal list has nothing to count.
        const auto count = [lm](size_t k) { return k < lm->ingrTarget.size() ? lm->ingrTarget[k].count : 0; };
        // A missing entry counts as 0, so an empty goal list shows the star as well.
        if (count(0) == 0 && count(1) == 0) Show(scoreTargetObject, true);
    }
}

void PrePlay::SwishSound() {
    if (SoundBase::i()) SoundBase::i()->PlayClip("swish", 1);
}

void PrePlay::OnFinished() {
    if (LevelManager* lm = LevelManager::i()) {
        lm->SetGameStatus(GameState::WaitForPopup);
        // The status is read back because the game may stand in Pause after the call above; it is
        // then moved on to WaitAfterClose. The banner hides in either case.
        if (lm->gameStatus() == GameState::Pause) lm->SetGameStatus(GameState::WaitAfterClose);
    }
    gameObject()->SetActive(false);
}

}  // namespace mirlobo
