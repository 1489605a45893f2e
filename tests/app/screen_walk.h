#pragma once
// One walk through every screen and dialog of the game, from a player's first start to the
// end of the map: the privacy notice, the main menu and its settings column, the help pages,
// the rate prompt, the map and the dialogs of its top bar, the shops and the store, the
// pre-level menu, levels of every kind with their banners and praise words, the boost shop,
// the pause menu and its confirmations, the complete, congratulation and failed menus, the
// adverts, and the error screen of a level that cannot be read. The walker says what to do
// on each screen (Look); the walk is shared by the tests that check every screen.
#include <functional>
#include <string>

namespace mirlobo::testing {

class ScreenWalker {
  public:
    virtual ~ScreenWalker() = default;
    // Plays script lines (none after a failure).
    virtual void Run(const std::string& lines) = 0;
    // Plays frames until done() (at most a minute of game time).
    virtual void RunUntil(const std::function<bool()>& done) = 0;
    // The screen called `screen` is shown now.
    virtual void Look(const std::string& screen) = 0;
};

// The walk, in a game made with the developer keys (ScriptedGame(true), F6 wins the level)
// after its first frames, on an empty store with the seed of the walk's tests (11).
void WalkEveryScreen(ScreenWalker& w);

}  // namespace mirlobo::testing
