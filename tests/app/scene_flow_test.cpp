// The app's scenes one after the other: the splash with its fades, the main menu with the
// privacy notice and the play button, the game scene under the loading panel, the back key
// between them, the navigation of the game scene's menus, and the services that outlive
// every scene.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/state_dump.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/tips_manager.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/popup_window.h"
#include "shell/menus/menu_privacy_policy.h"
#include "shell/menus/menu_rate.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/main_menu.h"
#include "shell/scenes/splash.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

// A level that starts at once and is not won by the first moves.
const char kLevel[] =
    "MODE 0\nSIZE 5/5\nLIMIT 0/30\nCOLOR LIMIT 4\nSTARS 10000/20000/30000\n"
    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";

class SceneFlowTest : public ScriptedGameTest {
  protected:
    SceneFlowTest() : ScriptedGameTest(3) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        StartGame("");
    }

    // Runs the lines; the script must not fail.
    // Runs the lines and returns the value of the last dump's key.
    std::string Dumped(const std::string& key) {
        game->out.str("");
        Run("dump\n");
        return DumpValue(game->out.str(), key);
    }
    // The game's seconds go by, a frame of 1/60 s at a time.
    void Seconds(float s) { Run("wait " + std::to_string(s) + "\n"); }

    static bool OverlayShown() {
        const Image* fade = AppManager::i()->imageFade;
        return fade->gameObject()->activeInHierarchy();
    }
    static float OverlayAlpha() { return AppManager::i()->imageFade->color.a; }
    static std::string Scene() { return Engine::Get().activeSceneName(); }
    static Main* MainMenu() {
        GameObject* go = GameObject::Find("Main");
        return go ? go->GetComponent<Main>() : nullptr;
    }
};

// From a player's launch: the fade from black, the logo's growth, two seconds of the logo,
// the fade to black, and the main menu coming out of it.
TEST_F(SceneFlowTest, TheSplashFadesInGrowsItsLogoWaitsAndFadesToTheMainMenu) {
    Run("launch\n");
    ASSERT_EQ(Scene(), "splash");
    const Transform* logo = GameObject::Find("Splash")->GetComponent<Splash>()->transformLogo;
    struct Moment {
        float at;  // seconds after the launch
        const char* scene;
        bool overlay;
        float alphaLo, alphaHi;  // of the overlay, when shown
        float scaleLo, scaleHi;  // of the logo, on the splash
    } moments[] = {
        {0.25f, "splash", true, 0.15f, 0.85f, 0, 0},  // fading in from black; the logo waits
        {0.75f, "splash", false, 0, 0, 0.1f, 1.2f},   // the logo grows
        {1.2f, "splash", false, 0, 0, 1, 1},          // grown
        {2.9f, "splash", false, 0, 0, 1, 1},          // the two seconds of the logo
        {3.25f, "splash", true, 0.15f, 0.85f, 1, 1},  // fading to black
        {3.75f, "main", true, 0.1f, 0.9f, -1, -1},    // the main menu comes out of black
        {4.2f, "main", false, 0, 0, -1, -1},          // and the overlay is gone
    };
    float now = 0;
    for (const Moment& m : moments) {
        Seconds(m.at - now);
        now = m.at;
        ASSERT_EQ(Scene(), m.scene) << "at " << m.at;
        EXPECT_EQ(OverlayShown(), m.overlay) << "at " << m.at;
        if (m.overlay) {
            EXPECT_GE(OverlayAlpha(), m.alphaLo) << "at " << m.at;
            EXPECT_LE(OverlayAlpha(), m.alphaHi) << "at " << m.at;
        }
        if (m.scaleLo >= 0) {
            EXPECT_GE(logo->localScale.x, m.scaleLo - 1e-4f) << "at " << m.at;
            EXPECT_LE(logo->localScale.x, m.scaleHi + 1e-4f) << "at " << m.at;
        }
    }
    EXPECT_EQ(Dumped("scene"), "\"main\"");
    EXPECT_EQ(Dumped("inputEnabled"), "true");
}

// The first visit waits for the privacy notice: the play button shows only once it is
// accepted, and the visit is counted for the rate prompt then.
TEST_F(SceneFlowTest, ThePlayButtonWaitsForThePrivacyNotice) {
    Engine::Get().LoadSceneNow(kMainScene);
    Main* menu = MainMenu();
    ASSERT_NE(menu, nullptr);
    Seconds(2);
    EXPECT_TRUE(menu->menuPrivacyPolicy->waiting());
    EXPECT_FALSE(menu->buttonPlay->activeSelf());
    EXPECT_FALSE(Settings::HasKey(kRateSuggestCounterKey)) << "the visit counts once the notice is accepted";
    EXPECT_FALSE(game->Run("button Play\n")) << "no play button is shown";

    EXPECT_TRUE(menu->menuPrivacyPolicy->gameObject()->activeInHierarchy()) << "the notice is shown";
    menu->menuPrivacyPolicy->Accept();
    EXPECT_TRUE(menu->buttonPlay->activeSelf());
    EXPECT_EQ(Settings::GetInt(kPrivacyPolicyAcceptedKey, 0), 1);
    EXPECT_EQ(Settings::GetInt(kRateSuggestCounterKey, 0), 1);
}

// A later visit after the notice was accepted shows the play button at once, not animated,
// and counts the visit; every third visit asks for a rating, none after the player rated.
TEST_F(SceneFlowTest, ALaterVisitShowsThePlayButtonAtOnceAndCountsForTheRatePrompt) {
    struct Case {
        int counterBefore;  // -2: never counted
        int counterAfter;
        bool prompt;
    } cases[] = {{-2, 1, false}, {1, 2, false}, {2, 0, true}, {MenuRate::kRated, MenuRate::kRated, false}};
    for (const Case& c : cases) {
        Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
        if (c.counterBefore == -2)
            Settings::DeleteKey(kRateSuggestCounterKey);
        else
            Settings::SetInt(kRateSuggestCounterKey, c.counterBefore);
        Engine::Get().LoadSceneNow(kMainScene);
        Main* menu = MainMenu();
        ASSERT_NE(menu, nullptr);
        Run("frame 0.016\n");  // the menu's first frame
        EXPECT_TRUE(menu->buttonPlay->activeSelf()) << c.counterBefore;
        EXPECT_EQ(menu->buttonPlay->transform().localScale.x, 1.f) << c.counterBefore;
        EXPECT_EQ(Settings::GetInt(kRateSuggestCounterKey, 99), c.counterAfter) << c.counterBefore;
        EXPECT_EQ(menu->menuRate->promptsShown(), c.prompt ? 1 : 0) << c.counterBefore;
    }
}

// The play button leads into the game scene under the loading panel: its caption reads
// "Loading" and the screen never fades to black on the way.
TEST_F(SceneFlowTest, ThePlayButtonLoadsTheGameUnderTheLoadingPanelWithoutABlackFade) {
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    Run("launch\nwait-scene main\nbutton Play\n");
    AppManager* app = AppManager::i();
    bool loadingSeen = false;
    for (int frame = 0; frame < 600 && !(Scene() == "game" && !app->sceneLoading()); ++frame) {
        Run("frame 0.016\n");
        EXPECT_FALSE(OverlayShown() && OverlayAlpha() > 0) << "frame " << frame;
        if (app->loading->activeSelf()) {
            loadingSeen = true;
            EXPECT_EQ(app->textLoading->text, "Loading");
            EXPECT_NE(Dumped("texts").find("\"Loading\""), std::string::npos);
        }
    }
    EXPECT_TRUE(loadingSeen);
    EXPECT_EQ(Scene(), "game");
    EXPECT_FALSE(app->loading->activeSelf());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Dumped("state"), "\"Map\"");
}

// The back key on the map goes to the main menu; its play button loads a new game scene,
// whose navigation hub is the one GameManager refers to.
TEST_F(SceneFlowTest, TheBackKeyOnTheMapLeadsToTheMainMenuAndPlayLoadsANewGameScene) {
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    Run("wait 0.5\n");
    ASSERT_EQ(Scene(), "game");
    Ref<GameManager> first(GameManager::i());
    Ref<LevelManager> board(LevelManager::i());
    Run("key Escape\nwait 0.25\n");
    EXPECT_TRUE(OverlayShown()) << "the map fades to black";
    Run("wait-scene main\nexpect scene main\nbutton Play\nwait-scene game\n");
    EXPECT_FALSE(first) << "the first game scene is gone";
    EXPECT_FALSE(board);
    ASSERT_NE(GameManager::i(), nullptr);
    EXPECT_TRUE(GameManager::i()->isActiveAndEnabled());
    EXPECT_EQ(LevelMenus::current(), GameManager::i());
    EXPECT_EQ(Dumped("state"), "\"Map\"");
}

// The back key pressed again during the fade to the main menu neither starts the fade over
// nor loads the menu twice.
TEST_F(SceneFlowTest, ASecondBackKeyDuringTheFadeNeitherRestartsItNorLoadsTwice) {
    Run("wait 0.5\nkey Escape\nwait 0.2\n");
    ASSERT_TRUE(AppManager::i()->sceneLoading());
    float alpha = OverlayAlpha();
    Run("key Escape\n");
    EXPECT_EQ(Scene(), "game") << "the fade to black is not cut short";
    // Every main menu scene that is built has a controller of its own.
    int loads = 0;
    Ref<Main> seen;
    for (int frame = 0; frame < 120; ++frame) {
        if (Scene() == "game") {
            EXPECT_GE(OverlayAlpha(), alpha) << "frame " << frame << ": the fade to black went back";
            alpha = OverlayAlpha();
        }
        Run("frame 0.016\n");
        if (Main* m = MainMenu(); m && m != seen.get()) {
            ++loads;
            seen = Ref<Main>(m);
        }
    }
    EXPECT_EQ(Scene(), "main");
    EXPECT_EQ(loads, 1);
}

// A popup of the game scene that counts the back-key releases it takes.
class CountingPopup : public PopupWindow {
  public:
    int backKeys = 0;
    void OnBackKey() override { ++backKeys; }
};

// During play the back key hides the hint display and opens the pause menu, which does not
// take the same release; while a dialog is shown the board controller leaves the key to it.
TEST_F(SceneFlowTest, TheBackKeyDuringPlayOpensThePauseMenuAndADialogTakesTheKeyInstead) {
    Resources::OverrideText(LevelManager::LevelResource(1), kLevel);
    GameManager* gm = GameManager::i();
    auto* pause = GameObject::Create("MenuPause", gm->canvasGlobal);
    pause->SetActive(false);
    auto* popup = pause->AddComponent<CountingPopup>();
    gm->menuPause = pause;
    Run("level 1\nsettle\n");
    ASSERT_EQ(LevelManager::i()->gameStatus(), GameState::Playing);
    Run("key Escape\n");
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FALSE(TipsManager::THIS()->gameObject()->activeSelf()) << "the hint display is hidden";
    EXPECT_EQ(popup->backKeys, 0) << "the release that opened the menu does not reach it";
    EXPECT_EQ(Dumped("screens"), "[\"MenuPause\"]");
    Run("key Escape\n");
    EXPECT_EQ(popup->backKeys, 1) << "the next release is the menu's";
    EXPECT_EQ(Scene(), "game");

    // Play goes on: the hints are searched for again.
    pause->SetActive(false);
    LevelManager::i()->SetGameStatus(GameState::Playing);
    EXPECT_TRUE(TipsManager::THIS()->gameObject()->activeSelf());

    // On the map, a shown dialog keeps the back key from leaving for the main menu.
    LevelManager::i()->SetGameStatus(GameState::Map);
    pause->SetActive(true);
    Run("key Escape\nwait 0.6\n");
    EXPECT_EQ(Scene(), "game");
    EXPECT_FALSE(AppManager::i()->sceneLoading());
    pause->SetActive(false);
    Run("key Escape\nwait-scene main\n");
}

// The navigation of the game scene's menus around the lives, and the way back to the map.
TEST_F(SceneFlowTest, AgainAndTheLifeShopFollowTheLivesAndBackToMenuOnTheMapDoesNothing) {
    Run("wait 0.2\n");
    GameManager* gm = GameManager::i();
    auto* shop = GameObject::Create("LiveShop", gm->canvasGlobal);
    shop->SetActive(false);
    gm->liveShop = shop;
    InitScript* init = InitScript::Instance();
    ASSERT_NE(init, nullptr);
    ASSERT_EQ(init->CapOfLife, 5);
    struct Case {
        int lives;
        bool again;  // Again, else BuyLifeShop
        bool shopShown;
    } cases[] = {{0, true, true}, {5, false, false}, {4, false, true}};
    for (const Case& c : cases) {
        shop->SetActive(false);
        InitScript::lifes() = c.lives;
        c.again ? gm->Again() : gm->BuyLifeShop();
        EXPECT_EQ(shop->activeSelf(), c.shopShown) << c.lives << " lives";
        EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::Map) << c.lives << " lives";
    }
    shop->SetActive(false);

    int mapEntries = 0;
    const auto id = LevelManager::OnMapState().Add([&] { ++mapEntries; });
    gm->BackToMenu();
    EXPECT_EQ(mapEntries, 0) << "already on the map";
    LevelManager::OnMapState().Remove(id);
}

// The desktop's main menu has a quit button, shown with the play button once the privacy
// notice is accepted: it ends the program (the window's loop stops at the next frame).
TEST_F(SceneFlowTest, TheMainMenusQuitButtonEndsTheProgram) {
    Run("launch\nwait-scene main\nwait 2\n");
    EXPECT_NE(Dumped("screens").find("PrivacyPolicy"), std::string::npos) << "the notice is asked for first";
    Run("button Accept\nwait 1\n");
    EXPECT_FALSE(game->engine.quitRequested());
    Run("button ButtonQuit\nwait 1\n");  // the button acts when its press animation ends
    EXPECT_TRUE(game->engine.quitRequested());
}

// The services are made once: they outlive every scene load, and a second copy removes
// itself at once, leaving the first one registered.
TEST_F(SceneFlowTest, TheServicesOutliveSceneLoadsAndSecondCopiesRemoveThemselves) {
    Settings::SetInt(kPrivacyPolicyAcceptedKey, 1);
    Settings::SetInt(kShowHowToPlayKey, 1);  // the help was seen: the back key is the map's
    Ref<AppManager> app(AppManager::i());
    Ref<SoundBase> sound(SoundBase::i());
    ASSERT_TRUE(app);
    ASSERT_TRUE(sound);
    Run("launch\nwait-scene main\nbutton Play\nwait-scene game\nkey Escape\nwait-scene main\n");
    EXPECT_TRUE(app);
    EXPECT_TRUE(sound);
    EXPECT_EQ(AppManager::i(), app.get());
    EXPECT_EQ(CreateAppManager(), app.get());

    auto* copy = GameObject::Create("AppManagerCopy");
    Ref<GameObject> copyRef(copy);
    copy->AddComponent<AppManager>();
    Run("frame 0.016\n");
    EXPECT_FALSE(copyRef) << "the copy removed its object";
    EXPECT_EQ(AppManager::i(), app.get());
}

// The screens of the dump, topmost first: the dialogs, then the other menus of the game
// scene's menu canvas, the later drawn first; the labels follow the same order.
TEST_F(SceneFlowTest, TheDumpListsTheShownScreensAndTheirLabelsTopmostFirst) {
    Run("wait 0.2\n");
    GameManager* gm = GameManager::i();
    auto make = [&](const char* name, const char* label, bool popup) {
        GameObject* go =
            MakeRect(gm->canvasGlobal, name, AnchorPreset::Stretch, {0, 0}, {0, 0})->gameObject();
        go->SetActive(false);
        MakeText(go, "Label", AnchorPreset::Center, {0, 0}, {400, 100}, label);
        if (popup) go->AddComponent<CountingPopup>();
        return go;
    };
    GameObject* lower = make("Lower", "<b>Below</b>", false);
    GameObject* upper = make("Upper", "Above", false);
    GameObject* dialog = make("Dialog", "Asked", true);
    lower->SetActive(true);
    upper->SetActive(true);
    dialog->SetActive(true);
    EXPECT_EQ(Dumped("screens"), "[\"Dialog\",\"Upper\",\"Lower\"]");
    const std::string texts = Dumped("texts");
    const auto asked = texts.find("\"Asked\""), above = texts.find("\"Above\""),
               below = texts.find("\"Below\"");
    ASSERT_NE(below, std::string::npos) << texts << " (the style tags are not read)";
    EXPECT_LT(asked, above) << texts;
    EXPECT_LT(above, below) << texts;
    EXPECT_EQ(Dumped("timeScale"), "1");
    LevelManager::i()->SetGameStatus(GameState::Pause);
    EXPECT_EQ(Dumped("timeScale"), "0");
    AppManager::i()->SetInput(false);
    EXPECT_EQ(Dumped("inputEnabled"), "false");
    AppManager::i()->SetInput(true);
}

}  // namespace
