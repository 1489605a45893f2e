/*
 * Wakes two audio components that register themselves for their context: one starts effect clips
 * out of a bank, the other keeps one looping track on its own source. Both read their switch from
 * the settings store, apply it as a volume of 1 or 0 and write it back at each change. Clips reach
 * the sources by reference or address, so the bank and the track list are filled in Awake and left
 * alone afterwards.
 */
#include "shell/audio/sound_base.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "shell/audio/music.h"
#include "shell/audio/settings_keys.h"
#include "shell/audio/sound_bank.h"

namespace mirlobo {

// ---- SoundBase ----

void SoundBase::Awake() {
    // A second instance leaves before it registers or loads anything, so the first one stays in
    // charge.
    if (i() && i() != this) {
        Destroy(gameObject());
        return;
    }
    i() = this;
    GameSounds::current() = this;
    audioSource = gameObject()->AddComponent<AudioSource>();
    // Nobody hears a silent or recording device: the clips keep only their names there.
    bank_ = Audio::Device().audible() ? SoundBank::FromFiles(Resources::SoundsPath())
                                      : SoundBank::NamesOnly();
    // Only a stored 1 means on: a stored 2 gives 0 here, and SetSound writes that 0 back. The
    // source is made first, because SetSound sets its volume.
    SetSound(Settings::GetInt(kSoundKey, 1) == 1 ? 1 : 0);
}

void SoundBase::OnDestroy() {
    // A surplus instance must not clear the registration of the live one.
    if (i() == this) i() = nullptr;
    if (GameSounds::current() == this) GameSounds::current() = nullptr;
}

void SoundBase::SetSound(int state) {
    sound = state != 0;
    // Off mutes the player; nothing is stopped and nothing is replayed later.
    if (audioSource) audioSource->SetVolume(sound ? 1.f : 0.f);
    Settings::SetInt(kSoundKey, sound ? 1 : 0);
    Settings::Save();
}

void SoundBase::Play(const AudioClip& clip) {
    if (audioSource) audioSource->PlayOneShot(clip);
}

const std::vector<AudioClip>& SoundBase::Clips(std::string_view field) const {
    return bank_.Clips(field);
}

void SoundBase::PlayClip(std::string_view field, int variant) {
    const auto& clips = Clips(field);
    // An unknown field gives an empty list and is logged by the bank, so only a wrong number for a
    // known field is reported here.
    if (variant < 0 || variant >= static_cast<int>(clips.size())) {
        if (!clips.empty()) Log::Error("sound '{}' has no variant {}", field, variant);
        return;
    }
    Play(clips[variant]);
}

void SoundBase::PlaySoundsRandom(std::string_view field) {
    const auto& clips = Clips(field);
    if (clips.empty()) return;
    Play(clips[Random::Range(0, static_cast<int>(clips.size()))]);
}

void SoundBase::PlayLimitSound(const AudioClip& clip) {
    // Clips are told apart by address, so a copy with the same name counts as another clip. A
    // request within the hold is dropped, not queued: asked for at 0, 0.1 and 0.25 s, the clip
    // starts at 0 and 0.25 s.
    if (std::find(clipsPlaying.begin(), clipsPlaying.end(), &clip) != clipsPlaying.end()) return;
    clipsPlaying.push_back(&clip);
    Play(clip);
    StartCoroutine(ForgetLater(&clip));
}

void SoundBase::PlayLimitSound(std::string_view field, int variant) {
    const auto& clips = Clips(field);
    if (variant >= 0 && variant < static_cast<int>(clips.size())) PlayLimitSound(clips[variant]);
}

void SoundBase::ResetForLaunch() {
    // A ForgetLater left running could drop a clip noted after the reset and cut its hold short.
    // Once they are stopped nothing else takes entries out, so the list is cleared by hand.
    StopAllCoroutines();
    clipsPlaying.clear();
    SetSound(Settings::GetInt(kSoundKey, 1) == 1 ? 1 : 0);
}

Routine SoundBase::ForgetLater(const AudioClip* clip) {
    co_await WaitForSeconds(0.2f);
    std::erase(clipsPlaying, clip);
}

// ---- MusicBase ----

void MusicBase::Awake() {
    if (i() && i() != this) {
        Destroy(gameObject());
        return;
    }
    i() = this;
    GameMusic::current() = this;
    audioSource = gameObject()->AddComponent<AudioSource>();
    audioSource->loop = true;
    // The tracks are files the build made, streamed by the device while they play; a device
    // nobody hears gets their names only.
    const bool audible = Audio::Device().audible();
    const std::filesystem::path folder = audible ? Resources::SoundsPath() : std::filesystem::path();
    for (int k = 0; k < kMusicTrackCount; ++k) {
        AudioClip c;
        c.name = "track" + std::to_string(k);
        if (audible) {
            const std::filesystem::path file = folder / MusicTrackFileName(k);
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                c.file = file.string();
            else
                Log::Warning("music: {} is missing; that track stays silent", file.string());
        }
        // Added even without a file, so that position k in the list stays track k.
        tracks_.push_back(std::move(c));
    }
    SetMusic(Settings::GetInt(kMusicKey, 1) == 1 ? 1 : 0);
}

void MusicBase::OnDestroy() {
    if (i() == this) i() = nullptr;
    if (GameMusic::current() == this) GameMusic::current() = nullptr;
}

void MusicBase::SetMusic(int state) {
    music = state != 0;
    // Off keeps the track running silently.
    if (audioSource) audioSource->SetVolume(music ? 1.f : 0.f);
    Settings::SetInt(kMusicKey, music ? 1 : 0);
    Settings::Save();
}

void MusicBase::PlayMusic(int track) {
    // A negative number skips the choice and leaves current_ as it is; the source plays the clip
    // it already has.
    if (track >= 0) {
        if (track >= static_cast<int>(tracks_.size())) {
            Log::Error("there is no music track {}", track);
            return;
        }
        audioSource->Stop();
        audioSource->loop = true;
        // The source is given the address of the list's element, so tracks_ must not grow or be
        // rebuilt after Awake.
        audioSource->clip = &tracks_[track];
        current_ = track;
    }
    audioSource->Play();
}

void MusicBase::Stop() {
    if (audioSource) audioSource->Stop();
}

void MusicBase::ResetForLaunch() {
    Stop();
    current_ = -1;
    SetMusic(Settings::GetInt(kMusicKey, 1) == 1 ? 1 : 0);
}

void MusicBase::SetVolume(float v) {
    if (audioSource) audioSource->SetVolume(v);
}

GameObject* CreateAudioServices() {
    if (SoundBase::i() && MusicBase::i()) return SoundBase::i()->gameObject();
    auto* go = GameObject::Create("AudioServices");
    go->DontDestroyOnLoad();
    go->AddComponent<SoundBase>();
    go->AddComponent<MusicBase>();
    return go;
}

}  // namespace mirlobo
