#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace mirlobo {
namespace {

constexpr int kMusicChannel = 0;

class SdlAudioDevice : public AudioDevice {
  public:
    explicit SdlAudioDevice(int rate) : mixer_(rate), rate_(rate) {
        // SDL_mixer streams the music into each buffer; the effects are mixed over it by the
        // mixer a headless run's dump mixes with, on the audio thread.
        Mix_SetPostMix(&SdlAudioDevice::PostMix, this);
    }
    ~SdlAudioDevice() override {
        Mix_SetPostMix(nullptr, nullptr);
        mixer_.StopAll();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [clip, c] : chunks_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void PlayEffect(const AudioClip& clip, float volume) override {
        if (volume <= 0) return;  // muted: nothing to hear, nothing to stop later
        Mix_Chunk* c = Chunk(clip);
        if (!c) return;
        mixer_.Play(reinterpret_cast<const int16_t*>(c->abuf), c->alen / 4, clip.soundClass, clip.family,
                    volume);
    }
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override {
        StopMusic();
        if (clip.samples.empty() && !clip.file.empty()) {
            // A track from a file is streamed: decoded a little at a time as it plays.
            if (musicFile_ != clip.file) {
                if (music_) Mix_FreeMusic(music_);
                music_ = Mix_LoadMUS(clip.file.c_str());
                musicFile_ = clip.file;
                if (!music_) Log::Warning("{}: the music cannot be played: {}", clip.file, Mix_GetError());
            }
            if (!music_) return;
            Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
            Mix_PlayMusic(music_, loop ? -1 : 1);
            return;
        }
        Mix_Chunk* c = Chunk(clip);
        if (!c) return;
        Mix_Volume(kMusicChannel, static_cast<int>(volume * MIX_MAX_VOLUME));
        Mix_PlayChannel(kMusicChannel, c, loop ? -1 : 0);
    }
    void StopMusic() override {
        Mix_HaltChannel(kMusicChannel);
        Mix_HaltMusic();
    }
    void SetMusicVolume(float volume) override {
        Mix_Volume(kMusicChannel, static_cast<int>(volume * MIX_MAX_VOLUME));
        Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
    }
    bool MusicPlaying() const override { return Mix_Playing(kMusicChannel) != 0 || Mix_PlayingMusic() != 0; }

  private:
    static void SDLCALL PostMix(void* self, Uint8* stream, int bytes) {
        static_cast<SdlAudioDevice*>(self)->mixer_.Render(reinterpret_cast<int16_t*>(stream),
                                                          static_cast<size_t>(bytes) / 4);
    }

    struct Converted {
        std::vector<Uint8> pcm;  // stereo 16-bit at the device rate; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        size_t sourceSize = 0;
    };
    // Clips are converted once to the device format (stereo, 16 bit, at the device's rate) and
    // kept; a clip from a file is read and decoded the first time it plays (effects are short).
    Mix_Chunk* Chunk(const AudioClip& clip) {
        auto it = chunks_.find(&clip);
        if (clip.samples.empty() && !clip.file.empty()) {
            if (it != chunks_.end()) return it->second.chunk;
            Converted c;
            c.chunk = Mix_LoadWAV(clip.file.c_str());
            if (!c.chunk) Log::Warning("{}: the sound cannot be played: {}", clip.file, Mix_GetError());
            return (chunks_[&clip] = std::move(c)).chunk;  // a file that failed is not read again
        }
        if (it != chunks_.end() && it->second.sourceSize == clip.samples.size()) return it->second.chunk;
        if (it != chunks_.end()) {
            Mix_FreeChunk(it->second.chunk);
            chunks_.erase(it);
        }
        if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
            Log::Warning("sound '{}' cannot be played ({} channels at {} Hz)", clip.name, clip.channels,
                         clip.sampleRate);
            return nullptr;
        }
        // SDL converts the clip's channels and rate to the device's.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                              AUDIO_S16SYS, 2, rate_) < 0) {
            Log::Warning("sound '{}' cannot be converted: {}", clip.name, SDL_GetError());
            return nullptr;
        }
        Converted c;
        c.sourceSize = clip.samples.size();
        cvt.len = static_cast<int>(clip.samples.size() * 2);
        c.pcm.resize(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult));
        SDL_memcpy(c.pcm.data(), clip.samples.data(), static_cast<size_t>(cvt.len));
        cvt.buf = c.pcm.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Warning("sound '{}' cannot be converted: {}", clip.name, SDL_GetError());
            return nullptr;
        }
        c.pcm.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
        if (!c.chunk) {
            Log::Warning("sound '{}' could not be prepared: {}", clip.name, Mix_GetError());
            return nullptr;
        }
        auto& slot = chunks_[&clip];
        slot = std::move(c);
        return slot.chunk;
    }
    EffectMixer mixer_;
    int rate_;
    std::unordered_map<const AudioClip*, Converted> chunks_;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;  // the file music_ was read from
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no audio output ({}); the game runs silent", SDL_GetError());
        return nullptr;
    }
    // Stereo 16-bit, as the effects are mixed; SDL converts for a device that wants another
    // layout. Only the rate may differ (a browser's audio runs at its own).
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, kMixBlockFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        Log::Warning("no audio output ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = kMixRate, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&rate, &format, &channels);
    // Ogg Vorbis for the sound files; SDL_mixer also loads the decoder on first use.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning("no Ogg Vorbis decoder ({}); sounds from files stay silent", Mix_GetError());
    // SDL_mixer's one channel plays a music clip held in memory (the gallery's); the music
    // from files is streamed, and the effects are mixed by the device's own mixer.
    Mix_AllocateChannels(1);
    Mix_ReserveChannels(1);
    return std::make_unique<SdlAudioDevice>(rate);
}

}  // namespace mirlobo
