/*
 * Turns tagged text into runs of one style, and UTF-8 bytes into code points. The parser collects
 * plain characters under the current style and closes the run when a valid tag changes that style.
 * Bad input does not stop either function: a malformed tag stays as text, and a bad byte becomes a
 * replacement character.
 */
#include "platform/render/rich_text.h"

#include <charconv>

namespace mirlobo {

namespace {
bool ParseHexColor(std::string_view v, Color& out) {
    if (!v.empty() && v[0] == '#') v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    // Six digits leave alpha at 255; eight digits overwrite it.
    uint8_t c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < v.size() / 2; ++i) {
        unsigned x = 0;
        auto [p, ec] = std::from_chars(v.data() + 2 * i, v.data() + 2 * i + 2, x, 16);
        // from_chars stops at the first bad character, so the end check refuses a pair such as
        // "1g".
        if (ec != std::errc() || p != v.data() + 2 * i + 2) return false;
        c[i] = static_cast<uint8_t>(x);
    }
    out = Color::RGBA8(c[0], c[1], c[2], c[3]);
    return true;
}
bool ParseSize(std::string_view v, float& out) {
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Only whole numbers from 1 to 1000 pass; "12px" fails the end check and its tag stays as
    // text.
    if (ec != std::errc() || p != v.data() + v.size() || n <= 0 || n > 1000) return false;
    out = static_cast<float>(n);
    return true;
}
}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, bool rich, bool bold, Color color, float sizePx) {
    std::vector<TextRun> runs;
    struct State {
        bool bold;
        Color color;
        float size;
    };
    // With one stack per attribute, a closing tag restores only its own, so tags may cross: after
    // "<b><size=40></b>" the size is still 40 and bold is back to its earlier value.
    std::vector<State> boldStack, colorStack, sizeStack;
    State cur{bold, color, sizePx};
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // Joining equal neighbours keeps tags without effect from splitting text: "a<b></b>b"
        // gives the single run "ab".
        if (!runs.empty() && runs.back().bold == cur.bold && runs.back().color == cur.color &&
            runs.back().sizePx == cur.size)
            runs.back().text += pending;
        else
            runs.push_back({pending, cur.bold, cur.color, cur.size});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                float sz = 0;
                if (tag == "b") {
                    flush();
                    boldStack.push_back(cur);
                    cur.bold = true;
                } else if (tag == "/b" && !boldStack.empty()) {
                    flush();
                    cur.bold = boldStack.back().bold;
                    boldStack.pop_back();
                } else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c)) {
                    flush();
                    colorStack.push_back(cur);
                    cur.color = c;
                } else if (tag == "/color" && !colorStack.empty()) {
                    flush();
                    cur.color = colorStack.back().color;
                    colorStack.pop_back();
                } else if (tag.starts_with("size=") && ParseSize(tag.substr(5), sz)) {
                    flush();
                    sizeStack.push_back(cur);
                    cur.size = sz;
                } else if (tag == "/size" && !sizeStack.empty()) {
                    flush();
                    cur.size = sizeStack.back().size;
                    sizeStack.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of a refused tag is consumed here, so scanning resumes right after it and
        // "<<b>" still yields a '<' followed by bold text.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // invalid lead. C3 A9 has length 2 and decodes to 3 * 64 + 41 = 233, U+00E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            // Skipping a single byte lets decoding pick up at the next valid character; a cut-off
            // E2 82 at the end gives two U+FFFD.
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace mirlobo
