#pragma once
// The shortcut through which a clip is played: the effects player of the sound service, or
// nothing when the game runs without one.

namespace mirlobo {

struct AudioClip;

struct AudioClipExt {
    static void Play(const AudioClip& clip);
};

}  // namespace mirlobo
