#include "shell/menus/menu_texts.h"

namespace mirlobo {

std::string MenuText(std::string_view key) {
    static const struct {
        std::string_view key, text;
    } kTexts[] = {
        {"Level", "Level"},
        {"LevelTarget", "Your goal"},
        {"ButtonPlay", "Play"},
        {"GamePaused", "Game paused"},
        {"Resume", "Resume"},
        {"Restart", "Restart"},
        {"Quit", "Quit"},
        {"ConfirmTitle", "Are you sure?"},
        {"ConfirmRestart", "Start this level again? The life you spent on it is lost."},
        {"ConfirmQuit", "Leave this level for the map? The life you spent on it is lost."},
        {"ConfirmYes", "Yes"},
        {"ConfirmNo", "No"},
        {"CompleteHeader", "Level complete!"},
        {"YourScore", "Your score"},
        {"ButtonNext", "Next"},
        {"PreComplete", "Goal reached!"},
        {"GameCompleteHeader", "Well done!"},
        {"GameCompleteCongratz", "You have won every level!"},
        {"GameCompleteMessage",
         "Go back to any level on the map to win more stars and beat your best scores."},
        {"GameCompleteMore", "More levels are on their way."},
        {"ButtonOk", "OK"},
        // The shops and the reward screens.
        {"LifeHeader", "Lives"},
        {"OutOfLives", "You are out of lives! Get one now or wait for the next."},
        {"ButtonContinue", "Continue"},
        {"RefillLife", "Free life"},
        {"ByWatching", "Watch a short video to get it"},
        {"AdsNotAvailable", "Video not available"},
        {"Watch", "Watch"},
        {"GetExtraMoves", "+{0} moves"},
        {"GetExtraSecs", "+{0} seconds"},
        {"CoinShopHeader", "Gem shop"},
        {"YouHave", "You have"},
        {"RewardedVideo", "Free gems for a video"},
        {"mirlobo.gems.40", "A handful of gems"},
        {"mirlobo.gems.120", "A pouch of gems"},
        {"mirlobo.gems.250", "A chest of gems"},
        {"mirlobo.gems.600", "A treasure of gems"},
        {"RateHeader", "Rate us"},
        {"RateTitle", "Enjoying Mirlobo?"},
        {"Rate", "If you like the game, please take a moment to rate it."},
        {"Rate1", "It helps us make more levels. Thank you!"},
        {"RateButton", "Rate"},
        {"PrivacyHeader", "Privacy"},
        {"PrivacyFree", "Mirlobo is free to play: adverts pay for it."},
        {"PrivacyData",
         "To show adverts and to learn how the game is played, we and our partners may use data "
         "such as your device's advertising identifier."},
        {"PrivacyTerms", "Our <b>privacy policy</b> tells you more."},
        {"PrivacyConfirm", "By pressing Accept you agree to this."},
        {"ButtonAccept", "Accept"},
        {"PrivacyPolicyUrl", "https://www.example.com/mirlobo/privacy"},
        {"HelpTitle", "How to play"},
        {"HelpButtonNext", "Next"},
        {"help_chain",
         "Press a piece and drag through its neighbours of the same colour, across, up, down or "
         "diagonally. Lift your finger to clear a chain of three or more."},
        {"help_stripes",
         "Every sixth piece of a chain sends a flower that makes a striped piece. Catch striped "
         "pieces in a chain to clear whole rows and columns."},
        {"help_goals",
         "Each level has a goal and a limit of moves or time. Reach the goal before the limit runs "
         "out to win up to three stars."},
        {"help_boosts",
         "Boosts help on hard levels: choose some before a level starts, or tap one on the bar "
         "and then a piece on the board."},
        {"MoreGames", "More games"},
        {"BoostInfoButton", "Got it"},
    };
    for (const auto& t : kTexts)
        if (t.key == key) return std::string(t.text);
    return std::string(key) + " not found";
}

}  // namespace mirlobo
