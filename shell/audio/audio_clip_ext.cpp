/*
 * Hands a clip to the sound service, if there is one.
 */
#include "shell/audio/audio_clip_ext.h"

#include "shell/audio/sound_base.h"

namespace mirlobo {

void AudioClipExt::Play(const AudioClip& clip) {
    if (SoundBase* s = SoundBase::i()) s->Play(clip);
}

}  // namespace mirlobo
