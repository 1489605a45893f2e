#pragma once
// An audio player on an object. Looping players use the music channel; the others play
// their clips as overlapping effects. Volume 0 mutes without stopping anything.
#include <memory>

#include "platform/core/object.h"

namespace mirlobo {

struct AudioClip;

class AudioSource : public Component {
  public:
    const AudioClip* clip = nullptr;
    bool loop = false;

    float volume() const { return volume_; }
    void SetVolume(float v);
    void Play();                           // the assigned clip (music channel when looping)
    void PlayOneShot(const AudioClip& c);  // an overlapping effect at this player's volume
    void Stop();
    bool isPlaying() const;
    void OnDestroy() override;

  private:
    float volume_ = 1;
    bool musicOwner_ = false;
};

}  // namespace mirlobo
