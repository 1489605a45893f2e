/*
 * Builds the help dialog and leads the player through its pages. Show finds a parent, instantiates
 * the registered template and activates the copy; OnShown then fills in the fixed texts and calls
 * Next for the first page. The same Next serves the button, and stepping past the last page closes
 * the dialog, after which OnHidden destroys it. Separately, a flag in the context carries a
 * request for automatic help from one scene to the next.
 */
#include "shell/help/help.h"

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/context.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/focus.h"
#include "shell/kit/app_service.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/menu_ui.h"

namespace mirlobo {

const std::vector<std::string>& HelpPages() {
    static const std::vector<std::string> pages = {"help_chain", "help_stripes", "help_goals", "help_boosts"};
    return pages;
}

namespace {

// Kept in the context rather than in a Help object, so the request outlives the scene that made
// it.
struct HelpRequest {
    bool due = false;
};

GameObject* MakeHelp(GameObject* parent) {
    DialogFrame f = MakeDialog(parent, "Help", {0, 0}, {920, 1500});
    auto* help = f.root->AddComponent<Help>();
    // The page list is copied before the dialog is shown, because OnShown reads it at once; with
    // an empty list the dialog would close immediately.
    help->sprites = HelpPages();
    help->textTitle = MakeHeader(f.box, "Header", AnchorPreset::TopCenter, {0, -40}, {700, 110}, "", 72);
    MakeIconButton(
        f.box, "Close", AnchorPreset::TopRight, {20, 20}, 130, "icon_close", [help] { help->CloseButton(); },
        AnimatedButtonDelay::kDismissDelay)
        ->soundType = SoundType::Button;
    // Top to bottom: the header, the picture, the page's text (shrunk to fit), the button.
    help->image = MakeImage(f.box, "Picture", AnchorPreset::TopCenter, {0, -235}, {600, 600}, "");
    help->image->raycastTarget = false;
    help->image->preserveAspect = true;
    help->textHelp = MakeCaption(f.box, "Text", AnchorPreset::TopCenter, {0, -860}, {800, 390}, "", 44,
                                 menu_ui::kInk, false);
    help->textHelp->bestFit = true;
    AnimatedButtonDelay* next = MakeDelayButton(
        f.box, "Next", AnchorPreset::BottomCenter, {0, 70}, {460, 150}, "ui_button_green", "",
        [help] { help->Next(); }, 0.3f);
    help->textButtonNext = ButtonCaption(next);
    next->gameObject()->AddComponent<FocusFirst>();  // the keys go through the pages
    return f.root;
}

}  // namespace

void Help::AskOnNextGameScene() {
    Context::Current().Get<HelpRequest>().due = true;
}

bool Help::TakeGameSceneRequest() {
    // A reference, so that clearing it below changes the stored flag and a second call returns
    // false.
    bool& due = Context::Current().Get<HelpRequest>().due;
    const bool was = due;
    due = false;
    return was;
}

void Help::RegisterPrefab() {
    Resources::Register(kHelpPrefab, MakeHelp);
}

Help* Help::Show(bool manual) {
    if (!manual) {
        // Only automatic help reads or sets this key; a manual call opens the pages however often
        // it is asked. The key is stored before the copy is made.
        if (Settings::GetInt(kShowHowToPlayKey, 0) == 1) return nullptr;
        Settings::SetInt(kShowHowToPlayKey, 1);
        Settings::Save();
    }
    // Under the app's interface root, below its fade and loading panel; a game without the
    // app's service puts it over the game scene's menus.
    GameObject* parent = nullptr;
    // -1 means there is no loading panel to stay under, and the copy keeps the position it was
    // given.
    int below = -1;
    if (AppService* app = AppService::current(); app && app->interfaceRoot()) {
        parent = app->interfaceRoot();
        if (GameObject* loading = app->loadingPanel()) below = loading->transform().GetSiblingIndex();
    } else if (GameManager* gm = GameManager::i()) {
        parent = gm->canvasGlobal;
    }
    if (!parent) return nullptr;
    if (!Resources::HasTemplate(kHelpPrefab)) RegisterPrefab();
    GameObject* go = Resources::Instantiate(kHelpPrefab, parent);
    if (!go) return nullptr;
    // Taking the loading panel's index pushes the panel one place later among the siblings, so it
    // still draws over the help: with the panel at 2, a copy added after it moves to 2 and the
    // panel to 3.
    if (below >= 0) go->transform().SetSiblingIndex(below);
    go->SetActive(true);
    return go->GetComponent<Help>();
}

void Help::OnShown() {
    if (textTitle) textTitle->text = MenuText("HelpTitle");
    if (textButtonNext) textButtonNext->text = MenuText("HelpButtonNext");
    // Next increments first, so -1 makes page 0 the first one shown.
    i = -1;
    Next();
}

void Help::Next() {
    i += 1;
    // With four pages i runs from 0 to 3; the fourth press makes it 4 and closes the dialog before
    // sprites is indexed.
    if (i >= static_cast<int>(sprites.size())) {
        CloseMenu();
        return;
    }
    const std::string& page = sprites[static_cast<size_t>(i)];
    if (image) image->sprite = page;
    if (textHelp) textHelp->text = MenuText(page);
}

void Help::OnHidden() {
    // The pointer returned by Show must not be used once the dialog has closed.
    Destroy(gameObject());
}

}  // namespace mirlobo
