#pragma once
// The names under which the audio switches are kept in the settings store (1 on, anything else
// off; absent means on). They are the save format and must not change.

namespace mirlobo {

inline constexpr char kSoundKey[] = "Sound";
inline constexpr char kMusicKey[] = "Music";

}  // namespace mirlobo
