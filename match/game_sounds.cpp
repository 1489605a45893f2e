/*
 * Keeps the constant table of board sounds and hands it out as a read-only span.
 */
#include "match/game_sounds.h"

namespace mirlobo {

namespace {
constexpr BoardSound kBoardSounds[] = {
    {"drop", 4, true},
    {"block_destroy", 1, false},
    {"iceCrack", 1, false},
};
}  // namespace

std::span<const BoardSound> BoardSounds() {
    return kBoardSounds;
}

}  // namespace mirlobo
