#pragma once
// Where sound goes: one device for the whole program. The SDL backend plays through
// SDL_mixer; headless runs record what was played; with no device the game is silent.
#include <string>
#include <vector>

namespace mirlobo {

struct AudioClip;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Effects overlap each other; volume 0 plays silently.
    virtual void PlayEffect(const AudioClip& clip, float volume) = 0;
    // The one music channel: starts clip from the beginning, looping when asked.
    virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual bool MusicPlaying() const = 0;
    // Whether anyone can hear it: devices that play nothing (silent, recording) need only
    // the clips' names, so the game can skip making the sound itself.
    virtual bool audible() const { return true; }
};

// Plays nothing; what the game uses when there is no audio output.
class SilentAudioDevice : public AudioDevice {
  public:
    void PlayEffect(const AudioClip&, float) override {}
    void PlayMusic(const AudioClip&, bool, float) override { playing_ = true; }
    void StopMusic() override { playing_ = false; }
    void SetMusicVolume(float) override {}
    bool MusicPlaying() const override { return playing_; }

  private:
    bool playing_ = false;
};

// Remembers every effect and music change, for tests and headless runs.
class RecordingAudioDevice : public AudioDevice {
  public:
    struct Played {
        std::string name;
        float volume;
    };
    void PlayEffect(const AudioClip& clip, float volume) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void StopMusic() override { musicPlaying = false; }
    void SetMusicVolume(float v) override { musicVolume = v; }
    bool MusicPlaying() const override { return musicPlaying; }
    bool audible() const override { return false; }
    // Effects that were audible (volume above 0) with this name.
    int Heard(const std::string& name) const;

    std::vector<Played> effects;
    std::string music;
    bool musicLoop = false;
    bool musicPlaying = false;
    float musicVolume = 1;
    int musicStarts = 0;
};

class Audio {
  public:
    static void SetDevice(AudioDevice* device);  // null: silent
    static AudioDevice& Device();
};

}  // namespace mirlobo
