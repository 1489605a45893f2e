#include "shell/menus/menu_play.h"

#include "boosts/boost_icon.h"
#include "match/level_manager.h"
#include "platform/ui/focus.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "shell/boosts/boost_bar.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"

namespace mirlobo {

MenuPlay* MenuPlay::Build(GameObject* canvasRoot) {
    const DialogFrame f = MakeDialog(canvasRoot, "MenuPlay", {0, 40}, {900, 1240});
    auto* menu = f.root->AddComponent<MenuPlay>();
    menu->levelDetails = f.root->AddComponent<LevelDetails>();
    GameObject* box = f.box;
    using menu_ui::kInk;
    menu->levelDetails->textLevel = MakeHeader(box, "TextLevel", AnchorPreset::TopCenter, {0, -80},
                                               {640, 120}, "", 84);
    menu->textLevelTarget = MakeCaption(box, "TextLevelTarget", AnchorPreset::TopCenter, {0, -224}, {760, 70},
                                        "", 50, kInk);
    // The goal icons are built here and kept out of sight; the dialog shows its own row of
    // the goals' pictures with their counts, over the goal in words.
    menu->targetIngr =
        MakeRect(box, "TargetIngr", AnchorPreset::TopCenter, {0, -320}, {100, 120})->gameObject();
    menu->targetIngr->SetActive(false);
    menu->goalIcons =
        MakeRect(box, "GoalIcons", AnchorPreset::TopCenter, {0, -318}, {800, 120})->gameObject();
    Text* goal = MakeCaption(box, "TextTargetDescription", AnchorPreset::TopCenter, {0, -425}, {760, 64}, "",
                             42, kInk, false);
    menu->levelDetails->textTargetDescription = goal;
    menu->levelDetails->textBestScore = MakeCaption(box, "TextBestScore", AnchorPreset::TopCenter, {0, -485},
                                                    {760, 56}, "", 38, kInk, false);

    Localize(MakeHeader(box, "BoostsTitle", AnchorPreset::TopCenter, {0, -565}, {760, 70}, "", 46),
             "BoostsForLevel");
    const BoostType kinds[] = {BoostType::Stripes, BoostType::Colorful_bomb};
    const std::string_view captions[] = {TextKey("BoostCaptionStripes"), TextKey("BoostCaptionColorMix")};
    for (int k = 0; k < 2; ++k) {
        const float x = k == 0 ? -170.f : 170.f;
        BoostIcon* b = MakeBoostIcon(box, kinds[k], {x, -120}, 190);
        // A short caption of our own rather than the description (too long for the menu).
        b->boostId = std::string(Name(kinds[k]));
        Localize(MakeCaption(box, "Caption" + std::to_string(k), AnchorPreset::Center, {x, -270}, {320, 60},
                             "", 38, kInk),
                 captions[k]);
        b->GetComponent<Button>()->onClick.Add([b] { b->ActivateBoost(); });
        (k == 0 ? menu->boost1 : menu->boost2) = b;
    }

    AnimatedButtonDelay* play = MakeDelayButton(box, "Play", AnchorPreset::BottomCenter, {0, 110}, {460, 170},
                                                "ui_button_green", MenuText("ButtonPlay"),
                                                [menu] { menu->Play(); });
    play->soundType = SoundType::ButtonLight;
    play->gameObject()->AddComponent<FocusFirst>();
    menu->textButtonPlay = ButtonCaption(play);
    MakeIconButton(
        box, "Close", AnchorPreset::TopRight, {20, 20}, 130, "icon_close", [menu] { menu->CloseButton(); },
        AnimatedButtonDelay::kDismissDelay);
    return menu;
}

void MenuPlay::OnShown() {
    if (textLevelTarget) textLevelTarget->text = MenuText("LevelTarget");
    if (textButtonPlay) textButtonPlay->text = MenuText("ButtonPlay");
    if (LevelManager* lm = LevelManager::i()) {
        // Must come before the goal is read: GoalIconsOf takes the target and its counts from the
        // level manager's fields.
        lm->LoadLevel();
        if (targetIngr) {
            lm->CreateCollectableTarget(targetIngr, target, true);
            // Switched off again after the build, as the row in goalIcons is the one meant to be
            // seen.
            targetIngr->SetActive(false);
        }
        // Passing true asks for the full goal rather than what is left of it: a goal of 10 bombs
        // shows 10 whatever TargetBombs holds.
        FillGoalIcons(goalIcons, GoalIconsOf(*lm, true), Color::RGBA8(0x8a, 0x5a, 0xd0, 150));
    }
    if (levelDetails) levelDetails->Show();
    for (BoostIcon* b : {boost1, boost2})
        if (b) b->InitBoost();
}

// Only targetIngr needs emptying here, because FillGoalIcons clears its own row before it fills it
// again.
void MenuPlay::OnHidden() {
    if (!targetIngr) return;
    for (const auto& child : targetIngr->children()) Destroy(child.get());
}

void MenuPlay::Play() {
    // Tested before the close, so the early return leaves the menu open behind the shop request.
    if (InitScript::lifes() <= 0) {
        if (GameManager* gm = GameManager::i()) gm->BuyLifeShop();
        return;
    }
    // The state change is passed as a callback to run with the close rather than set here. It
    // looks the level manager up again when it runs, so no pointer is held across the closing.
    CloseMenu([] {
        if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::PrepareGame);
    });
}

}  // namespace mirlobo
