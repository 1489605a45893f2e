/*
 * Keeps a record of effects and music in place of sounding them, and looks up the audio device in
 * use. That device is stored per context, so setting and fetching it act on whichever context is
 * current at the call.
 */
#include "platform/audio/audio_device.h"

#include "platform/core/context.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

void RecordingAudioDevice::PlayEffect(const AudioClip& clip, float volume) {
    effects.push_back({clip.name, volume});
}
void RecordingAudioDevice::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    music = clip.name;
    musicLoop = loop;
    musicPlaying = true;
    musicVolume = volume;
    ++musicStarts;
}
int RecordingAudioDevice::Heard(const std::string& name) const {
    return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                          [&](const Played& p) { return p.name == name && p.volume > 0; }));
}

namespace {
// The device of the current context; without one set, a silent device of the context.
struct AudioState {
    // Not owned: it must stay alive until another device, or null, is set.
    AudioDevice* device = nullptr;
    SilentAudioDevice silent;
};
}  // namespace

void Audio::SetDevice(AudioDevice* device) {
    Context::Current().Get<AudioState>().device = device;
}
AudioDevice& Audio::Device() {
    auto& s = Context::Current().Get<AudioState>();
    return s.device ? *s.device : s.silent;
}

}  // namespace mirlobo
