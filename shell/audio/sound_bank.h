#pragma once
// The game's bank of effect clips. The synthesizer makes them (mirlobo-sounds, run by the
// build, writes them as files); the game plays those files. Each field of the sound
// component has one entry under its own name; array fields hold several variants.
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

struct SoundField {
    std::string_view name;
    int variants;  // 1 for a single clip
    bool isArray;
    SoundClass soundClass;  // what the sound is for: how it is mixed, and how loud it is made
};

// How loud each class of effects is made, as heard: the loudest 400 ms (EBU R128 momentary
// loudness, a mono clip counted as played on both channels), in LUFS. The board's sounds come
// in bursts and sit lowest; the praise words and warnings stand out above the music
// (kMusicLoudness, integrated).
constexpr float SoundLoudness(SoundClass c) {
    switch (c) {
        case SoundClass::Board:
            return -22.0f;
        case SoundClass::Special:
            return -18.0f;
        case SoundClass::Interface:
            return -20.0f;
        case SoundClass::Praise:
            return -16.0f;
        case SoundClass::Warning:
            return -17.0f;
    }
    return -20.0f;
}
inline constexpr float kMusicLoudness = -19.0f;
// The true peak no clip or track passes (dBTP), leaving room for the encoding's overshoot
// under the -1 dBTP that a decoded file keeps.
inline constexpr float kSoundTruePeakDb = -1.5f;

// The extension of the sound files the build writes (Ogg Vorbis).
inline constexpr std::string_view kSoundFileExtension = ".ogg";

// Every field of the bank in declaration order.
std::span<const SoundField> SoundBankFields();

// Name of variant v of a field: "field" for a single clip, "field_v" in an array.
std::string SoundClipName(const SoundField& f, int v);

class SoundBank {
  public:
    // Synthesizes every clip, spread over `threads` threads (0: up to 4, as the machine
    // has cores). The result does not depend on the thread count; safe on any thread.
    static SoundBank Build(int threads = 0);
    // Every clip with its name and no sound: for devices that only note what is played.
    static SoundBank NamesOnly();
    // Every clip named after its file in folder (NAME.ogg), read by the device when first
    // played. Missing files are logged (the folder and the first few names); those clips
    // stay silent.
    static SoundBank FromFiles(const std::filesystem::path& folder);

    // The variants of a field (one for a single clip); an unknown field logs an error
    // and gives an empty list.
    const std::vector<AudioClip>& Clips(std::string_view field) const;
    bool Has(std::string_view field) const { return clips_.find(field) != clips_.end(); }
    const std::map<std::string, std::vector<AudioClip>, std::less<>>& all() const { return clips_; }

  private:
    std::map<std::string, std::vector<AudioClip>, std::less<>> clips_;
};

std::map<std::string, std::vector<AudioClip>, std::less<>> BuildSoundBank(int threads = 0);

}  // namespace mirlobo
