/*
 * Builds a hidden band of game buttons and keeps it in step with two events: one flips its
 * visibility, the other rewrites its header. Build fills the game list and the image list in the
 * same order and then calls Follow, which subscribes and pairs images with sprites by index, so
 * both lists must be full before it runs. The component owns the subscriptions and drops them in
 * OnDestroy.
 */
#include "shell/shops/menu_more_games.h"

#include "platform/core/context.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"
#include "shell/kit/open_url.h"

namespace mirlobo {

namespace {
// Wrapping the event gives it a type of its own, which is what the context looks it up by.
struct SettingsToggleEvent {
    Event<> event;
};
}  // namespace

Event<>& SettingsOnToggle() {
    return Context::Current().Get<SettingsToggleEvent>().event;
}

void MenuMoreGames::Follow() {
    // The band stays on screen across a change of language: its header follows at once.
    OnLanguageChange();
    Ref<MenuMoreGames> self(this);
    languageSet_ = Subscription(LanguageSetEvent(), [self] {
        if (MenuMoreGames* m = self.get()) m->OnLanguageChange();
    });
    toggle_ = Subscription(SettingsOnToggle(), [self] {
        if (MenuMoreGames* m = self.get()) m->Toggle();
    });
    // Stops at the shorter list and skips null images, so lists of unequal length are not read
    // past their ends.
    for (size_t k = 0; k < imagesGames.size() && k < games.size(); ++k)
        if (imagesGames[k]) imagesGames[k]->sprite = games[k].sprite;
}

void MenuMoreGames::OnDestroy() {
    toggle_.Reset();
    languageSet_.Reset();
}

void MenuMoreGames::Toggle() {
    // Flips its own state instead of reading the settings panel's, so the two agree only while
    // each change there raises the event once.
    gameObject()->SetActive(!gameObject()->activeSelf());
}

void MenuMoreGames::OnLanguageChange() {
    if (textHeader) textHeader->text = MenuText("MoreGames");
}

void MenuMoreGames::SelectGame(int i) {
    if (i < 0 || i >= static_cast<int>(games.size())) return;
    OpenAddress(StoreDetailsPage(games[static_cast<size_t>(i)].packageName));
}

MenuMoreGames* MenuMoreGames::Build(GameObject* parent) {
    // A band near the bottom of the screen: left of the settings panel's column, above the
    // map's share button and below the main menu's play button.
    Image* band = MakeImage(parent, "MenuMoreGames", AnchorPreset::BottomCenter, {-110, 268}, {800, 250},
                            "ui_panel");
    band->type = ImageType::Sliced;
    band->border = {40, 60, 40, 60};
    GameObject* go = band->gameObject();
    auto* menu = go->AddComponent<MenuMoreGames>();
    menu->games = {{"com.mirlobo.gardens", "game_gardens"}, {"com.mirlobo.starlight", "game_starlight"}};
    menu->textHeader = MakeHeader(go, "Header", AnchorPreset::TopCenter, {0, -20}, {640, 56}, "", 44);
    for (int k = 0; k < static_cast<int>(menu->games.size()); ++k) {
        // The offsets centre two games: k = 0 gives x = -120 and k = 1 gives 120. A third would
        // land at 360 and need a new formula.
        AnimatedButtonDelay* b = MakeDelayButton(
            go, "Game" + std::to_string(k + 1), AnchorPreset::Center,
            {(static_cast<float>(k) - 0.5f) * 240, -35}, {160, 160}, "", "",
            [menu, k] { menu->SelectGame(k); }, 0.3f);
        Image* img = b->GetComponent<Image>();
        img->preserveAspect = true;
        menu->imagesGames.push_back(img);
    }
    menu->Follow();
    go->SetActive(false);
    return menu;
}

}  // namespace mirlobo
