#pragma once
// Pieces shared by the shops and the reward screens.
#include <locale>
#include <string>

#include "platform/core/math.h"

namespace mirlobo {

class GameObject;
class WatchVideo;

// The rewarded-video block ("WatchVideo" or `name`) centred at pos in its parent's top half:
// the video button "Video" with its caption and the message line "Detail" under it.
WatchVideo* BuildWatchVideo(GameObject* parent, std::string name, Vec2 pos);

// A price as a currency amount of the given culture: its currency symbol, its decimal mark
// and its number of decimals; a culture without a currency (the "C" one) shows dollars.
std::string FormatPrice(float price, const std::locale& culture);
// The same in the culture of the player's system.
std::string FormatPrice(float price);

}  // namespace mirlobo
