/*
 * Keeps a list of effect starts and the state of the music, and after StartMixing also renders
 * them as sound. Both kinds of start turn their clip into cached stereo samples; effects then go
 * to an EffectMixer, while music is a read position that Render moves along. Advance turns elapsed
 * seconds into whole blocks, each written to the sink, and FinishMixing writes the remainder and
 * ends the mixing for that Mix. The order is therefore StartMixing, then starts and Advance calls
 * interleaved, then FinishMixing.
 */
#include "platform/audio/audio_device.h"

#include "platform/core/context.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace mirlobo {

// The mixing of a recording device: the effects through the window's mixer, the music
// streamed as SDL_mixer streams it (scaled by its volume of 0 to 128 as Mix_VolumeMusic scales
// it), in blocks of the window's buffer size.
struct RecordingAudioDevice::Mix {
    // Room for one full block, two samples a frame, so Render must not be asked for more than
    // kMixBlockFrames.
    explicit Mix(MixSink& s) : sink(&s), block(2 * kMixBlockFrames) {}

    // The clip as interleaved stereo at the mixer's rate, decoded once; null (after one log
    // line) when it cannot be played.
    const std::vector<int16_t>* Pcm(const AudioClip& clip) {
        // A clip with a file is cached by its path alone, whatever its name.
        std::string key = clip.file;
        if (key.empty()) {
            // A clip in memory: known by its name and samples (a rebuilt bank reuses addresses).
            uint64_t hash = 1469598103934665603ull;
            for (int16_t v : clip.samples) hash = (hash ^ static_cast<uint16_t>(v)) * 1099511628211ull;
            key = fmt::format("{}#{}#{:x}", clip.name, clip.samples.size(), hash);
        }
        auto it = decoded.find(key);
        // An empty entry records an earlier failure, so the file is not read or logged again.
        if (it != decoded.end()) return it->second.empty() ? nullptr : &it->second;
        // The entry is made before decoding, so each early return below leaves it empty as the
        // mark of failure. Map nodes do not move when others are added, which keeps the pointers
        // held by the mixer and the music valid.
        std::vector<int16_t>& pcm = decoded[key];
        std::optional<AudioClip> read;
        const AudioClip* source = &clip;
        if (clip.samples.empty() && !clip.file.empty()) {
            read = DecodeAudioFile(clip.file);
            if (!read) return nullptr;
            source = &*read;
        }
        // Nothing here resamples, so another rate is refused rather than played at the wrong
        // pitch.
        if (source->samples.empty() || source->sampleRate != kMixRate || source->channels < 1 ||
            source->channels > 2) {
            Log::Warning("sound '{}' cannot be mixed ({} channels at {} Hz)", clip.name, source->channels,
                         source->sampleRate);
            return nullptr;
        }
        if (source->channels == 2) {
            pcm = source->samples;
        } else {
            // Each mono sample goes to both sides: 3 samples become 6.
            pcm.resize(2 * source->samples.size());
            for (size_t i = 0; i < source->samples.size(); ++i)
                pcm[2 * i] = pcm[2 * i + 1] = source->samples[i];
        }
        return &pcm;
    }

    void Render(size_t frames) {
        // The mixer adds to what the block holds, so the last block's sound has to be cleared
        // first.
        std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * frames), int16_t{0});
        if (music && musicOn) {
            const size_t total = music->size() / 2;
            for (size_t i = 0; i < frames && musicAt < total; ++i) {
                // The product is computed as int and cannot overflow: a sample of 1000 at volume
                // 64 gives 64000 / 128 = 500.
                block[2 * i] = static_cast<int16_t>((*music)[2 * musicAt] * musicVolume / 128);
                block[2 * i + 1] = static_cast<int16_t>((*music)[2 * musicAt + 1] * musicVolume / 128);
                // Looping music wraps within a block without a gap; otherwise the position stays
                // at total and the rest is silence.
                if (++musicAt == total && musicLoop) musicAt = 0;
            }
        }
        mixer.Render(block.data(), frames);
        sink->Write(block.data(), frames);
    }

    EffectMixer mixer;
    MixSink* sink;
    // Owns the samples that the mixer's voices and the music pointer read, so entries are not
    // erased while mixing.
    std::map<std::string, std::vector<int16_t>> decoded;
    std::vector<int16_t> block;
    const std::vector<int16_t>* music = nullptr;
    // In frames, not samples.
    size_t musicAt = 0;
    bool musicLoop = false;
    bool musicOn = false;
    int musicVolume = 128;
    double owed = 0;  // frames of time passed that no block has rendered yet
    bool finished = false;
};

namespace {
// Clamps, then truncates: 0.5 becomes 64 and 1.7 becomes 128.
int MixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 128);
}
}  // namespace

RecordingAudioDevice::RecordingAudioDevice() = default;
// Defined here because unique_ptr needs the complete Mix to delete it.
RecordingAudioDevice::~RecordingAudioDevice() = default;

void RecordingAudioDevice::PlayEffect(const AudioClip& clip, float volume) {
    effects.push_back({clip.name, volume});
    // The start is recorded above even when it is silent or not mixed.
    if (!mix_ || mix_->finished || volume <= 0) return;
    if (const std::vector<int16_t>* pcm = mix_->Pcm(clip))
        mix_->mixer.Play(pcm->data(), pcm->size() / 2, clip.soundClass, clip.family, volume);
}
void RecordingAudioDevice::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    music = clip.name;
    musicLoop = loop;
    musicPlaying = true;
    musicVolume = volume;
    ++musicStarts;
    if (!mix_) return;
    // Null when the clip cannot be mixed; Render then leaves the music silent.
    mix_->music = mix_->Pcm(clip);
    mix_->musicAt = 0;
    mix_->musicLoop = loop;
    mix_->musicOn = true;
    mix_->musicVolume = MixVolume(volume);
}
void RecordingAudioDevice::StopMusic() {
    musicPlaying = false;
    if (mix_) mix_->musicOn = false;
}
void RecordingAudioDevice::SetMusicVolume(float v) {
    musicVolume = v;
    if (mix_) mix_->musicVolume = MixVolume(v);
}

void RecordingAudioDevice::StartMixing(MixSink& sink) {
    mix_ = std::make_unique<Mix>(sink);
}

// Whole blocks are rendered and the remainder waits in owed: 0.05 s is 2205 frames, so two blocks
// go out and 157 frames stay due. A start made between calls is heard from the next block on.
void RecordingAudioDevice::Advance(double seconds) {
    if (!mix_ || mix_->finished) return;
    mix_->owed += seconds * mix_->mixer.rate();
    while (mix_->owed >= kMixBlockFrames) {
        mix_->Render(kMixBlockFrames);
        mix_->owed -= kMixBlockFrames;
    }
}

void RecordingAudioDevice::FinishMixing() {
    if (!mix_ || mix_->finished) return;
    // Advance leaves less than one block owed, so this fits; a fraction of a frame is dropped.
    const auto rest = static_cast<size_t>(mix_->owed);
    if (rest > 0) mix_->Render(rest);
    mix_->owed = 0;
    mix_->finished = true;
}

const EffectMixer* RecordingAudioDevice::mixer() const {
    return mix_ ? &mix_->mixer : nullptr;
}
int RecordingAudioDevice::Heard(const std::string& name) const {
    return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                          [&](const Played& p) { return p.name == name && p.volume > 0; }));
}

namespace {
// The device of the current context; without one set, a silent device of the context.
struct AudioState {
    AudioDevice* device = nullptr;
    SilentAudioDevice silent;
};
}  // namespace

void Audio::SetDevice(AudioDevice* device) {
    Context::Current().Get<AudioState>().device = device;
}
AudioDevice& Audio::Device() {
    auto& s = Context::Current().Get<AudioState>();
    // The silent device lives in the context's state, so the returned reference outlasts this
    // call.
    return s.device ? *s.device : s.silent;
}

}  // namespace mirlobo
