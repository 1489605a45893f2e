#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace mirlobo {
namespace {

constexpr int kRate = 44100;
constexpr int kMusicChannel = 0;

class SdlAudioDevice : public AudioDevice {
  public:
    ~SdlAudioDevice() override {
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
        const int ch = Mix_PlayChannel(-1, c, 0);
        if (ch >= 0) Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME));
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
    struct Converted {
        std::vector<int16_t> pcm;  // stereo at the device rate; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        size_t sourceSize = 0;
    };
    // Clips are converted once to the device format (stereo, 16 bit, 44.1 kHz) and kept; a
    // clip from a file is read and decoded the first time it plays (effects are short).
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
        if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2 || clip.sampleRate != kRate) {
            Log::Warning("sound '{}' cannot be played ({} channels at {} Hz)", clip.name, clip.channels,
                         clip.sampleRate);
            return nullptr;
        }
        Converted c;
        c.sourceSize = clip.samples.size();
        if (clip.channels == 2) {
            c.pcm = clip.samples;
        } else {
            c.pcm.resize(clip.samples.size() * 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                c.pcm[2 * i] = c.pcm[2 * i + 1] = clip.samples[i];
        }
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                    static_cast<Uint32>(c.pcm.size() * 2));
        if (!c.chunk) {
            Log::Warning("sound '{}' could not be prepared: {}", clip.name, Mix_GetError());
            return nullptr;
        }
        auto& slot = chunks_[&clip];
        slot = std::move(c);
        return slot.chunk;
    }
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
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("no audio output ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Ogg Vorbis for the sound files; SDL_mixer also loads the decoder on first use.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning("no Ogg Vorbis decoder ({}); sounds from files stay silent", Mix_GetError());
    Mix_AllocateChannels(24);
    Mix_ReserveChannels(1);  // channel 0 is the music's
    return std::make_unique<SdlAudioDevice>();
}

}  // namespace mirlobo
