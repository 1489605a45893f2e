/*
 * Passes the end of the explosion animation on to the piece as its animationFinished flag, and
 * picks the particle frame for a piece colour.
 */
#include "match/item_anim_events.h"

#include "match/item.h"
#include "platform/anim/clip.h"

namespace mirlobo {

void ItemAnimEvents::Awake() {
    EventsOf(gameObject())
        .On(
            "SetAnimationDestroyingFinished", [this] { SetAnimationDestroyingFinished(); }, this);
}

void ItemAnimEvents::SetAnimationDestroyingFinished() {
    // Without a piece the event is dropped.
    if (item) item->animationFinished = true;
}

int ParticleFrameForColor(int color) {
    // The sheet's tiles are ordered purple, blue, yellow, red, green, cyan.
    switch (color) {
        case 0:
            return 3;
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 1;
        case 4:
            return 0;
        case 5:
            return 5;
        default:
            // Colours outside 0 to 5, such as an ingredient's 1000 and up, share frame 0 with
            // colour 4.
            return 0;
    }
}

}  // namespace mirlobo
