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
    };
    for (const auto& t : kTexts)
        if (t.key == key) return std::string(t.text);
    return std::string(key) + " not found";
}

}  // namespace mirlobo
