#pragma once
// The two audio services that live for the whole run: SoundBase plays the effect clips of
// the sound bank, MusicBase plays one looping background track. Each has an on/off switch
// stored under "Sound" and "Music" (1 on, anything else off; absent means on).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "match/game_sounds.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/context.h"
#include "platform/core/object.h"
#include "shell/audio/sound_bank.h"

namespace mirlobo {

class SoundBase : public Component, public GameSounds {
  public:
    static SoundBase*& i() { return InstanceRef<SoundBase>(); }  // one per context

    bool sound = true;
    AudioSource* audioSource = nullptr;
    std::vector<const AudioClip*> clipsPlaying;

    void Awake() override;
    void OnDestroy() override;

    void SetSound(int state);
    void Play(const AudioClip& clip);
    // Variant k of a bank field (k beyond the variants plays nothing and logs).
    void PlayClip(std::string_view field, int variant = 0) override;
    void PlaySoundsRandom(std::string_view field) override;
    // The clip starts at most once per 0.2 s of game time, however often it is asked for.
    void PlayLimitSound(const AudioClip& clip);
    void PlayLimitSound(std::string_view field, int variant = 0) override;
    const std::vector<AudioClip>& Clips(std::string_view field) const;
    // A new launch in this process: nothing is held back by the limited play, and the switch
    // is read from the store again, as a new process reads it.
    void ResetForLaunch();

  private:
    Routine ForgetLater(const AudioClip* clip);
    SoundBank bank_;
};

class MusicBase : public Component, public GameMusic {
  public:
    static MusicBase*& i() { return InstanceRef<MusicBase>(); }  // one per context

    bool music = true;
    AudioSource* audioSource = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void SetMusic(int state);
    // Starts track index (0 menu and map, 1 levels) from the beginning, looping; -1
    // restarts the current track.
    void PlayMusic(int track = -1) override;
    void Stop() override;
    void SetVolume(float v);
    // A new launch in this process: no track plays, and the switch is read from the store
    // again, as a new process reads it.
    void ResetForLaunch();
    int currentTrack() const { return current_; }
    // The track that plays now (audible or muted), or -1.
    int playingTrack() const { return audioSource && audioSource->isPlaying() ? current_ : -1; }

  private:
    std::vector<AudioClip> tracks_;
    int current_ = -1;
};

// Makes the persistent object that carries both services (once per run).
GameObject* CreateAudioServices();

}  // namespace mirlobo
