#pragma once
// The small rich-text language of texts: <b>...</b>, <color=#rrggbb>...</color> (also
// #rrggbbaa) and <size=N>...</size> (pixels). Unknown or malformed tags are kept as text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace mirlobo {

struct TextRun {
    std::string text;  // UTF-8; may contain '\n'
    bool bold = false;
    Color color;
    float sizePx = 0;
    bool operator==(const TextRun&) const = default;
};

// Splits text into runs of one style. With rich = false the whole text is one run.
std::vector<TextRun> ParseRichText(std::string_view text, bool rich, bool bold, Color color, float sizePx);

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace mirlobo
