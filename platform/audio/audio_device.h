#pragma once
// Where sound goes: one device for the whole program. The SDL backend plays through
// SDL_mixer; headless runs record what was played; with no device the game is silent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirlobo {

struct AudioClip;
class EffectMixer;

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

// Where mixed output goes as it is rendered: interleaved stereo 16-bit frames.
class MixSink {
  public:
    virtual ~MixSink() = default;
    virtual void Write(const int16_t* stereo, size_t frames) = 0;
};

// Remembers every effect and music change, for tests and headless runs. It can also mix what
// is played, as the window's device mixes it, for a run's sound to be measured or heard.
class RecordingAudioDevice : public AudioDevice {
  public:
    struct Played {
        std::string name;
        float volume;
    };
    RecordingAudioDevice();
    ~RecordingAudioDevice() override;
    RecordingAudioDevice(const RecordingAudioDevice&) = delete;
    RecordingAudioDevice& operator=(const RecordingAudioDevice&) = delete;

    void PlayEffect(const AudioClip& clip, float volume) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void StopMusic() override;
    void SetMusicVolume(float v) override;
    bool MusicPlaying() const override { return musicPlaying; }
    // A mixing device is heard: the game gives it the sound files.
    bool audible() const override { return mix_ != nullptr; }
    // Effects that were audible (volume above 0) with this name.
    int Heard(const std::string& name) const;

    // From now on what is played is also mixed as the window's device mixes it: the effects
    // by the same EffectMixer in blocks of the window's buffer size, over the music at its
    // volume as SDL_mixer streams it. Sound files are decoded when first played. The sink is
    // the caller's and must outlive the mixing.
    void StartMixing(MixSink& sink);
    // Renders the blocks that the time passed (real seconds, as the audio device plays them)
    // has filled.
    void Advance(double seconds);
    // Renders what is due of an unfinished block; nothing is mixed after it.
    void FinishMixing();
    // The mixer once the device mixes, else null.
    const EffectMixer* mixer() const;

    std::vector<Played> effects;
    std::string music;
    bool musicLoop = false;
    bool musicPlaying = false;
    float musicVolume = 1;
    int musicStarts = 0;

  private:
    struct Mix;
    std::unique_ptr<Mix> mix_;
};

class Audio {
  public:
    static void SetDevice(AudioDevice* device);  // null: silent
    static AudioDevice& Device();
};

}  // namespace mirlobo
