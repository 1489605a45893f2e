#include "tests/app/screen_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "progress/init_script.h"
#include "shell/ads/house_ads.h"
#include "shell/kit/game_manager.h"
#include "shell/map/map_scene.h"

namespace mirlobo::testing {

namespace {

const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";
// A chain of three along the top row: the one move of a one-move level.
const char kChain[] = "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";
// A dialog button acts 0.6 s after its press, a dialog closes 0.25 s after that.
const char kAfterButton[] = "wait 1\n";

GameManager& Gm() {
    return *GameManager::i();
}
bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy();
}

}  // namespace

void WalkEveryScreen(ScreenWalker& w) {
    // A player's first start: the privacy notice over the main menu, then the menu itself, its
    // settings column with the other games, and the how-to-play pages.
    w.Run("launch\nwait-scene main\nwait 4\n");
    w.Look("privacy notice");
    w.Run("button Accept\nwait 2\n");
    w.Look("main menu");
    w.Run("button Settings\nwait 1\n");
    w.Look("settings column");
    w.Run("button MoreGames\nwait 1\n");
    w.Look("more games");
    w.Run("button MoreGames\nwait 1\nbutton Help\nwait 1\n");
    for (int page = 1; page <= 4; ++page) {
        w.Look("help page " + std::to_string(page));
        w.Run("button Next\nwait 0.6\n");
    }
    // The rate prompt on the third visit of the main menu.
    Settings::SetInt(kRateSuggestCounterKey, 2);
    w.Run("launch\nwait-scene main\nwait 2\n");
    w.Look("rate prompt");
    w.Run("button Close\nwait 1\n");

    // The map (the first one entered from the main menu opens the how-to-play pages), its
    // settings column and the dialogs its top bar opens.
    w.Run("button ButtonPlay\nwait-scene game\nwait 2\n");
    w.Look("map, how to play");
    w.Run("button Close\nwait 1\n");
    w.Look("map");
    w.Run("button Settings\nwait 1\n");
    w.Look("map, settings column");
    w.Run("button Settings\nwait 1\n");
    InitScript::lifes() = 2;
    w.Run("button BuyLives\nwait 1\n");
    w.Look("life shop");
    w.Run("button Video\nwait 2\n");
    w.Look("video advert");
    w.Run("wait 20\n");
    w.Look("life shop after the video");
    w.Run("ads rewarded never\nbutton Video\nwait 1\n");
    w.Look("life shop without a video");
    w.Run("ads rewarded ready\n");
    w.Run("button Close\nwait 1\n");
    w.Run("button BuyGems\nwait 1\n");
    w.Look("gem shop");
    w.Run("button Pack1\nwait 1\n");
    w.Look("store dialog");
    w.Run("button StoreCancel\nwait 1\n");
    // The notices of no life left and of too few gems, as the game shows them.
    for (GameObject* notice : {Gm().noLives, Gm().notEnoughGems}) {
        ASSERT_NE(notice, nullptr);
        Gm().ShowMenu(notice);
        w.Run("wait 1\n");
        w.Look(notice->name + " notice");
        notice->SetActive(false);
        w.Run("wait 0.5\n");
    }
    InitScript::lifes() = 0;
    w.Run("marker 1\nwait 1\nbutton Play\nwait 1\n");
    w.Look("life shop without a life");
    w.Run("button Close\nwait 1\n");
    InitScript::lifes() = 5;

    // The pre-level menu, the banner before play, and the first level with its tutorial.
    w.Run("marker 1\nwait 1\n");
    w.Look("pre-level menu");
    w.Run("button Play\n");
    w.RunUntil([] { return Shown(Gm().panelPrePlay); });
    w.Run("wait 0.5\n");
    w.Look("pre-play banner");
    w.Run("wait 3\n");
    w.Look("level 1, tutorial");

    // A moves level, a time level, levels of two, three and four goals, then the boost shop
    // and its information, the pause menu and its confirmations.
    for (const char* level : {"level 2", "level 35", "level 24", "level 56", "level 3"}) {
        w.Run(std::string(level) + "\nsettle\n");
        w.Look(std::string("HUD of ") + level);
    }
    // The praise words of long chains, the notice of a board without a move and the banner
    // that offers a continue, one at a time.
    LevelManager& lm = *LevelManager::i();
    for (GameObject* word : {lm.scene().textGratzWord, lm.scene().textGratzWord1, lm.scene().textGratzWord2,
                             lm.scene().textNoMoreMatches}) {
        ASSERT_NE(word, nullptr);
        word->SetActive(true);
        w.Run("wait 0.3\n");
        w.Look("HUD with " + word->name);
        word->SetActive(false);
    }
    Gm().ShowPreFailedBanner();
    w.Run("wait 1\n");
    w.Look("continue banner");
    if (GameObject* banner = Gm().canvasGlobal->FindChild("PreFailed")) banner->SetActive(false);
    InitScript::Gems() = 0;
    w.Run("button Bomb\nwait 1\n");
    w.Look("boost shop");
    w.Run("button Info\nwait 1\n");
    w.Look("boost information");
    w.Run("button Ok\nwait 1\nbutton Close\nwait 1\n");
    w.Run("key Escape\nwait 1\n");
    w.Look("pause");
    w.Run("button Restart\nwait 1\n");
    w.Look("confirm restart");
    w.Run("button No\nwait 1\nbutton Quit\nwait 1\n");
    w.Look("confirm quit");
    w.Run("button No\nwait 1\nbutton Resume\nwait 1\n");

    // A won level: the goal reached, the complete menu; after the last level, the
    // congratulations; between levels, the interstitial advert.
    w.Run("key F6\nwait 0.5\n");
    w.Look("goal reached");
    w.RunUntil([] { return Shown(Gm().menuComplete); });
    w.Run("wait 3\n");
    w.Look("level complete");
    // Every second Next shows an interstitial advert before the next level's menu.
    for (int won = 0; won < 2 && !HouseAds::i()->card(); ++won) {
        if (won) {
            w.Run("button Play\nwait 3\nsettle\nkey F6\n");
            w.RunUntil([] { return Shown(Gm().menuComplete); });
            w.Run("wait 3\n");
        }
        w.Run("button Next\nwait 1\n");
    }
    ASSERT_NE(HouseAds::i()->card(), nullptr);
    w.Look("interstitial advert");
    w.Run("wait 3\nbutton AdClose\nwait 1\n");
    w.Look("next level's menu");
    w.Run("button Close\nwait 1\n");
    // After the map's last level, the congratulations, then the map where it ends.
    const int last = CountLevels();
    for (int n = 1; n < last; ++n) Settings::SetInt(LevelStarsKey(n), 1);
    Settings::SetInt(kOpenLevelKey, last);
    w.Run("level " + std::to_string(last) + "\nsettle\nkey F6\n");
    w.RunUntil([] { return Shown(Gm().menuComplete); });
    w.Run("wait 3\nbutton Next\nwait 2\n");
    w.Look("congratulations");
    w.Run("button Ok\nwait 3\n");
    w.Look("map at its last level");

    // Lost levels: the failed menu with the video offer (big frame), on a move level and on a
    // time level, and without it after a continue (small frame).
    w.Run("level " + kFixtures + "failed_time.txt\nsettle\nwait 5\nwait 2\n");
    w.Look("failed, time level");
    w.Run("button Close\nwait 1\n");
    InitScript::Gems() = 200;
    w.Run("level " + kFixtures + "failed_moves.txt\nsettle\n" + kChain + "wait 2\n");
    w.Look("failed, big frame");
    // The continue gives five more moves; the developer key F7 leaves one of them.
    w.Run(std::string("button BuyContinue\n") + kAfterButton + "settle\nkey F7\nwait 0.5\n" + kChain +
          "wait 2\n");
    w.Look("failed, small frame");
    w.Run("button Close\nwait 1\n");

    // A level text that cannot be read.
    InitScript::lifes() = 5;
    Resources::OverrideText(LevelManager::LevelResource(1), "MODE 0\nSIZE 7/8\nLIMIT 0/20\n11 1x 11\n");
    w.Run("marker 1\nwait 1\nbutton Play\nwait 1\n");
    w.Look("level error");
}

}  // namespace mirlobo::testing
