/*
 * Builds the quoted text in one pass over the bytes, with short escapes for common characters and
 * a four-digit hex escape for other control bytes.
 */
#include "platform/core/json_text.h"

#include <fmt/format.h>

namespace mirlobo {

std::string JsonQuote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    out += fmt::format("\\u{:04x}", static_cast<int>(c));
                else
                    out += c;
        }
    }
    return out + "\"";
}

}  // namespace mirlobo
