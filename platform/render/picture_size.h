#pragma once
// The natural sizes of the pictures of the assets (sprites/NAME.svg), read from the files
// themselves: the width and height of the SVG's root element, else its viewBox. They are
// the same with any renderer and without one, so what is laid out from them (the board's
// frame, the camera fitted to it, and so where a touch at a pixel lands) is the same in a
// window and headless.
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace mirlobo {

// Size in pixels of the asset picture `name`; nullopt when there is no such file or its root
// element gives no positive size (isFile, when given, tells the two apart). Each file is read
// once per process.
std::optional<Vec2> AssetPictureSize(std::string_view name, bool* isFile = nullptr);

// Width and height (px or plain numbers) of an SVG's root element, falling back to its
// viewBox. Nullopt when neither gives a positive size.
std::optional<Vec2> ParseSvgSize(std::string_view svgText);
// Value of the attribute `name` inside the text of a tag, or empty.
std::string_view SvgAttribute(std::string_view tag, std::string_view name);

}  // namespace mirlobo
