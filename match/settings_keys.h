#pragma once
// The names under which the player's progress is kept in the settings store. They are the save
// format: a saved game from an earlier build must still be found under them.
#include <cstdio>
#include <string>

#include "board/types.h"

namespace mirlobo {

// The level the next game scene opens.
inline constexpr char kOpenLevelKey[] = "OpenLevel";
// Set when a level is opened directly (command line, scenario, bot): the game goes from the map
// straight to preparing that level, and clears it.
inline constexpr char kOpenLevelTestKey[] = "OpenLevelTest";
// Lives left.
inline constexpr char kLifesKey[] = "Lifes";
// 1 once the first-launch grant (lives, gems, audio on) was written.
inline constexpr char kLaunchedKey[] = "Launched";
// The gem balance.
inline constexpr char kGemsKey[] = "Gems";
// Seconds still to wait for the next life (float).
inline constexpr char kRestLifeTimerKey[] = "RestLifeTimer";
// Local date and time of the last departure from the map (string, "2026-12-24T11:14:25").
inline constexpr char kDateOfExitKey[] = "DateOfExit";
// The audio switches, written on with the first-launch grant. The audio services of the
// shell read them under kMusicKey and kSoundKey (shell/audio/settings_keys.h), the same names.
inline constexpr char kMusicSwitchKey[] = "Music";
inline constexpr char kSoundSwitchKey[] = "Sound";
// Index of the chosen language; -1 (the read default) when none was chosen yet.
inline constexpr char kLanguageIndexKey[] = "languageIndex";
// Present (written with 1) once the player accepted the privacy notice.
inline constexpr char kPrivacyPolicyAcceptedKey[] = "privacyPolicyAccepted";
// -1 once the player chose to rate the game, else the occasions since the rate dialog was offered.
inline constexpr char kRateSuggestCounterKey[] = "rateSuggestCounter";
// Interstitial-advert occasions since the last advert shown (the misspelling is the save format).
inline constexpr char kInstertitialOccurrenceCounterKey[] = "InstertitialOccurrenceCounter";
// 1 once the how-to-play help was shown by itself.
inline constexpr char kShowHowToPlayKey[] = "ShowHowToPlay";

// Best stars reached on a level: "Level.007.StarsCount".
inline std::string LevelStarsKey(int level) {
    char key[32];
    std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
    return key;
}

// Best score reached on a level: "Score7".
inline std::string LevelScoreKey(int level) {
    return "Score" + std::to_string(level);
}

// Stock of a boost kind: the kind's name, "ExtraMoves" ... "Energy".
inline std::string BoostKey(BoostType type) {
    return std::string(Name(type));
}

}  // namespace mirlobo
