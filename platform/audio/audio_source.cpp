/*
 * Sends an object's sounds to the current audio device, looping clips to the music channel and
 * others as effects. Starting music sets musicOwner_, and volume changes, stopping and the playing
 * query reach the music channel only while it is set.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace mirlobo {

void AudioSource::SetVolume(float v) {
    volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (musicOwner_) Audio::Device().SetMusicVolume(volume_);
}

void AudioSource::Play() {
    if (!clip) return;
    if (loop) {
        Audio::Device().PlayMusic(*clip, true, volume_);
        musicOwner_ = true;
    } else {
        Audio::Device().PlayEffect(*clip, volume_);
    }
}

void AudioSource::PlayOneShot(const AudioClip& c) {
    Audio::Device().PlayEffect(c, volume_);
}

void AudioSource::Stop() {
    if (musicOwner_) Audio::Device().StopMusic();
    musicOwner_ = false;
}

// A player that has sent only effects reports false.
bool AudioSource::isPlaying() const {
    return musicOwner_ && Audio::Device().MusicPlaying();
}

void AudioSource::OnDestroy() {
    // Players that survive scene loads keep the music going; a destroyed one stops it.
    Stop();
}

}  // namespace mirlobo
