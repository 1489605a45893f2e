#pragma once
// The level editor's Play: the level being edited, played from its text as a player gets it.
#include <functional>
#include <string>

namespace mirlobo {

// Plays `levelText` at once in the game scene as a level of the pack is played (straight into
// its banner, as `--level` does, then the same rules, HUD and menus), numbered as a level
// played from a file. It takes no life and gives none back, stores no stars, best score or map
// progress, shows no interstitial, offers no paid or video continue and sends no level
// analytics. Replay and Retry play the same text again; every way out of the level (the
// complete menu's Next and main-menu buttons, the failed menu's close and main-menu buttons,
// the back key on either, the pause menu's Quit, the error screen of a text that does not
// read) brings the game back to the map state, with the board's objects discarded as after any
// level, and then runs onReturn. Without a started game scene nothing is played and onReturn
// runs at once.
void StartTestPlay(const std::string& levelText, std::function<void()> onReturn);

}  // namespace mirlobo
