#include "platform/audio/audio_device.h"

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
AudioDevice* g_device = nullptr;
SilentAudioDevice& Silent() {
    static SilentAudioDevice s;
    return s;
}
}  // namespace

void Audio::SetDevice(AudioDevice* device) {
    g_device = device;
}
AudioDevice& Audio::Device() {
    return g_device ? *g_device : Silent();
}

}  // namespace mirlobo
