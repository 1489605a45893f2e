/*
 * Turns styled UTF-8 text into pixel surfaces and keeps the results as SDL textures. Fonts picks a
 * main and a fallback file when constructed, then opens sizes of them on demand from bytes held in
 * memory. A layout step chooses one face for the whole text and breaks it into lines of same-style
 * pieces, which measuring, line listing and rendering share. TextCache sits on top: it renders on
 * a miss, and its frame counter, moved on by NewFrame, decides when an unused texture is dropped.
 */
#include "platform/sdl/fonts.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/render/rich_text.h"
#include "platform/sdl/grayscale.h"

namespace mirlobo {

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the two font files are packed with the assets, under
// fonts/, by their family's name.
std::optional<std::string> FindFontFile(const std::string& pattern) {
    // "Comfortaa:bold" is looked up as "Comfortaa"; the style after the colon is ignored, and a
    // pattern without a colon is taken whole.
    const std::string family = pattern.substr(0, pattern.find(':'));
    const char* file = family == "Comfortaa"     ? "Comfortaa-Bold.ttf"
                       : family == "DejaVu Sans" ? "DejaVuSans-Bold.ttf"
                                                 : nullptr;
    if (!file) return std::nullopt;
    const auto path = Resources::AssetPath(std::string("fonts/") + file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path.string();
}
// Stands in for fontconfig's function so that the Fonts constructor can call it in either build.
static void FcFini() {}
#else
// Fontconfig answers with the closest font it has, so the file may belong to another family than
// the one asked for.
std::optional<std::string> FindFontFile(const std::string& pattern) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    // The configuration's rules and the defaults have to be filled into the pattern before
    // FcFontMatch compares it with the installed fonts.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::optional<std::string> file;
    if (match) {
        // This string belongs to the matched pattern, so it is copied into file before the pattern
        // is destroyed.
        FcChar8* f = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f)
            file = reinterpret_cast<char*>(f);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}
#endif

TextImage::~TextImage() {
    if (surface) SDL_FreeSurface(surface);
}

namespace {
// Both the layout and the cache key go through this rounding, so sizes of 31.6 and 32.4 are the
// same 32 px text.
int Px(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, 512);
}
uint8_t U8(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255));
}

// Straight-alpha "over" of a coverage mask (the alpha of src) painted in colour c.
void PaintOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy, Color c) {
    for (int y = 0; y < src->h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* s = static_cast<const uint8_t*>(src->pixels) + y * src->pitch;
        auto* d = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        for (int x = 0; x < src->w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= dst->w) continue;
            // The source's own colours are ignored. With a mask alpha of 51 and an opaque c, as is
            // 0.2; over an opaque pixel ao is 1 and kd 0.8, a mix of one fifth c. Over an empty
            // pixel kd is 0 and ao 0.2, so the pixel takes c's colour unmixed.
            const float as = s[x * 4 + 3] / 255.f * c.a;
            // Besides saving work, this keeps ao above zero for the divisions below.
            if (as <= 0) continue;
            uint8_t* p = d + dx * 4;
            const float ad = p[3] / 255.f;
            const float ao = as + ad * (1 - as);
            const float kd = ad * (1 - as);
            p[0] = U8((c.r * as + p[0] / 255.f * kd) / ao);
            p[1] = U8((c.g * as + p[1] / 255.f * kd) / ao);
            p[2] = U8((c.b * as + p[2] / 255.f * kd) / ao);
            p[3] = U8(ao);
        }
    }
}
}  // namespace

Fonts::Fonts() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::Error("text: SDL2_ttf could not start: {}", TTF_GetError());
            return;
        }
        // Set only when this object started SDL_ttf, so the destructor does not shut it down for
        // someone who had it running before.
        ttfInit_ = true;
    }
    // Finding a file is not enough: it is opened once at 16 px to prove SDL_ttf can read it. The
    // bytes stay in memory for the sizes opened later.
    auto check = [this](const std::string& pattern) -> std::string {
        auto f = FindFontFile(pattern);
        if (!f) return {};
        TTF_Font* probe = OpenFromMemory(*f, 16);
        if (!probe) return {};
        TTF_CloseFont(probe);
        return *f;
    };
    fallbackFile_ = check("DejaVu Sans:bold");
    mainFile_ = check("Comfortaa:bold");
    // Each file stands in for the other when one is missing. Equal names then tell MainFontCovers
    // that there is no choice to make.
    if (mainFile_.empty()) mainFile_ = fallbackFile_;
    if (fallbackFile_.empty()) fallbackFile_ = mainFile_;
    FcFini();  // the files are known; fontconfig's caches are not needed any more
    if (mainFile_.empty())
        Log::Error("text: no font found through fontconfig (Comfortaa or DejaVu Sans); texts are not drawn");
    else
        Log::Info("text font {} (fallback {})", mainFile_, fallbackFile_);
}

Fonts::~Fonts() {
    // Every font has to be closed before TTF_Quit. Null entries are sizes that failed to open.
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    files_.clear();  // after the fonts that read them
    if (ttfInit_) TTF_Quit();
}

// Open fonts go on reading from these bytes, so an entry must not be changed or dropped while a
// font made from it is open. A failed read leaves an empty entry, which later calls return without
// trying the disk or logging again.
const std::vector<uint8_t>& Fonts::FileBytes(const std::string& file) {
    if (auto it = files_.find(file); it != files_.end()) return it->second;
    ++fileReads_[file];
    std::vector<uint8_t>& bytes = files_[file];
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        const Sint64 size = SDL_RWsize(rw);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            // A short read counts as a failure, so half a font file is not handed on.
            if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
        }
        SDL_RWclose(rw);
    }
    if (bytes.empty()) Log::Error("text: font file {} could not be read: {}", file, SDL_GetError());
    return bytes;
}

TTF_Font* Fonts::OpenFromMemory(const std::string& file, int px) {
    const std::vector<uint8_t>& bytes = FileBytes(file);
    if (bytes.empty()) return nullptr;
    // Opened with TTF_OpenFont, every size held the file open (a level opened some twenty
    // sizes of one file); from memory, the sizes share one copy of the bytes.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_ttf close the stream itself, also when opening fails; the bytes behind it
    // stay with files_.
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}

int Fonts::fileReads(const std::string& file) const {
    const auto it = fileReads_.find(file);
    return it == fileReads_.end() ? 0 : it->second;
}

// The returned font stays owned by fonts_, so callers must not close it. Outline and style are
// settings on the TTF_Font itself, which is why they are part of the key: changing them on a
// shared font would alter text that other callers measure or draw.
TTF_Font* Fonts::Get(Face face, int px, int outline, bool bold) {
    const auto key = std::make_tuple(static_cast<int>(face), px, outline, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = face == Main ? mainFile_ : fallbackFile_;
    TTF_Font* f = file.empty() ? nullptr : OpenFromMemory(file, px);
    if (f) {
        TTF_SetFontOutline(f, outline);
        TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    } else if (!file.empty()) {
        Log::Error("text: font {} at {} px could not be opened: {}", file, px, TTF_GetError());
    }
    // A failure is stored as null too, so a size that cannot be opened is logged once and not on
    // each use.
    fonts_[key] = f;
    return f;
}

// One uncovered character is enough to send the whole text to the fallback, so a text does not mix
// two typefaces. Answers are kept per code point and asked at 16 px, since the glyphs a file holds
// do not depend on the size.
bool Fonts::MainFontCovers(std::string_view utf8) {
    if (mainFile_ == fallbackFile_) return true;
    TTF_Font* f = Get(Main, 16, 0, false);
    if (!f) return false;
    auto& known = mainCovers_;
    for (char32_t cp : DecodeUtf8(utf8)) {
        // Control characters such as '\n' have no glyph to look for and must not force the
        // fallback.
        if (cp < 0x20) continue;
        auto it = known.find(cp);
        if (it == known.end()) it = known.emplace(cp, TTF_GlyphIsProvided32(f, cp) != 0).first;
        if (!it->second) return false;
    }
    return true;
}

struct Fonts::Layout {
    struct Piece {
        std::string text;
        int px = 0;
        bool bold = false;
        Color color;
        // x counts from the start of the line; the shift for alignment is added in Render.
        int x = 0, width = 0, ascent = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, height = 0;
    };
    Face face = Main;
    std::vector<Line> lines;
    // Width and height leave the outline out; Measure and Render add it on both sides.
    int width = 0, height = 0, outline = 0;
};

Fonts::Layout Fonts::DoLayout(std::string_view utf8, const TextStyle& style) {
    Layout L = DoLayout(utf8, style, style.wrapWidthPx);
    if (!style.balance || style.wrapWidthPx <= 0 || L.lines.size() < 2) return L;
    // The narrowest wrap that keeps the number of lines evens them out, so that no line is
    // left with a lone word. Fewer lines never come from a narrower wrap, so the width is
    // found by halving the range.
    const size_t lines = L.lines.size();
    // Throughout the search hi is a width that keeps the line count, and widths below lo need more
    // lines. Each probe is a full layout: a wrap width of 300 takes at most 9 of them.
    int lo = 1, hi = static_cast<int>(std::ceil(style.wrapWidthPx));
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (DoLayout(utf8, style, static_cast<float>(mid)).lines.size() <= lines)
            hi = mid;
        else
            lo = mid + 1;
    }
    // With a wrap width of 200.5 the search starts at 201 and may end there, wider than allowed;
    // the first layout is then kept.
    if (static_cast<float>(hi) < style.wrapWidthPx) L = DoLayout(utf8, style, static_cast<float>(hi));
    return L;
}

Fonts::Layout Fonts::DoLayout(std::string_view utf8, const TextStyle& style, float wrapWidthPx) {
    Layout L;
    L.face = MainFontCovers(utf8) ? Main : Fallback;
    // A thin outline is not rounded away: 0.3 becomes 1 px.
    L.outline = style.outlineWidthPx > 0 ? std::max(1, static_cast<int>(std::lround(style.outlineWidthPx)))
                                         : 0;
    const int basePx = Px(style.sizePx);
    TTF_Font* base = Get(L.face, basePx, 0, style.bold);
    // Without a font the layout has no lines and zero size, which Render turns into an image
    // without a surface.
    if (!base) return L;
    const auto runs = ParseRichText(utf8, style.richText, style.bold, style.color, style.sizePx);

    auto measure = [&](const std::string& s, int px, bool bold) {
        int w = 0, h = 0;
        if (TTF_Font* f = Get(L.face, px, 0, bold); f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    };
    // There is a current line from here on, which append and the wrap test rely on when they take
    // the last one.
    L.lines.emplace_back();
    auto newLine = [&] { L.lines.emplace_back(); };
    auto lineWidth = [&](const Layout::Line& ln) {
        int w = 0;
        for (auto& p : ln.pieces) w += p.width;
        return w;
    };
    // Appends a token to the current line, joining it to the last piece of the same style.
    auto append = [&](const std::string& tok, const TextRun& r) {
        auto& ln = L.lines.back();
        const int px = Px(r.sizePx);
        if (!ln.pieces.empty() && ln.pieces.back().px == px && ln.pieces.back().bold == r.bold &&
            ln.pieces.back().color == r.color) {
            ln.pieces.back().text += tok;
            // The joined text is measured as a whole, because kerning can make its width differ
            // from the sum of its parts.
            ln.pieces.back().width = measure(ln.pieces.back().text, px, r.bold);
        } else {
            ln.pieces.push_back({tok, px, r.bold, r.color, 0, measure(tok, px, r.bold), 0});
        }
    };
    for (const TextRun& r : runs) {
        size_t i = 0;
        while (i < r.text.size()) {
            if (r.text[i] == '\n') {
                newLine();
                ++i;
                continue;
            }
            // A token is a run of spaces or a run of other characters: "big  red" gives "big", two
            // spaces and "red". A change of style also ends a token, so a word can be broken
            // there.
            const bool space = r.text[i] == ' ';
            size_t j = i;
            while (j < r.text.size() && r.text[j] != '\n' && (r.text[j] == ' ') == space) ++j;
            const std::string tok = r.text.substr(i, j - i);
            i = j;
            auto& ln = L.lines.back();
            if (space) {
                if (!ln.pieces.empty()) append(tok, r);  // no spaces at the start of a wrapped line
                continue;
            }
            // With a limit of 100, a line of 65 including its trailing space and a word of 40 make
            // 105, so the word moves down. The first word of a line is not tested, so one wider
            // than the limit stays whole and sticks out.
            if (wrapWidthPx > 0 && !ln.pieces.empty() &&
                lineWidth(ln) + measure(tok, Px(r.sizePx), r.bold) > wrapWidthPx) {
                // Drop the spaces that ended the line.
                auto& last = ln.pieces.back();
                while (!last.text.empty() && last.text.back() == ' ') last.text.pop_back();
                // Alignment works from the line's width, so the dropped spaces must leave it as
                // well.
                last.width = measure(last.text, last.px, last.bold);
                newLine();
            }
            append(tok, r);
        }
    }
    // Metrics and positions.
    const int baseSkip = TTF_FontLineSkip(base);
    for (auto& ln : L.lines) {
        int ascent = 0, descent = 0, skip = 0;
        int x = 0;
        for (auto& p : ln.pieces) {
            TTF_Font* f = Get(L.face, p.px, 0, p.bold);
            p.ascent = TTF_FontAscent(f);
            ascent = std::max(ascent, p.ascent);
            // SDL_ttf gives the descent as a negative number below the baseline, hence the sign.
            descent = std::max(descent, -TTF_FontDescent(f));
            skip = std::max(skip, TTF_FontLineSkip(f));
            p.x = x;
            x += p.width;
        }
        // An empty line takes the height of the base font, so two '\n' in a row leave a visible
        // gap.
        if (ln.pieces.empty()) {
            ascent = TTF_FontAscent(base);
            skip = baseSkip;
        }
        ln.width = x;
        ln.ascent = ascent;
        // Ascent and descent may come from different pieces: 30 and 10 with a line skip of 38 give
        // 40, so mixed sizes do not run into the next line.
        ln.height = std::max(skip, ascent + descent);
        L.width = std::max(L.width, ln.width);
        L.height += ln.height;
    }
    return L;
}

// Uses the same layout as Render: text of 100 x 40 with an outline of 3 measures 106 x 46.
std::pair<int, int> Fonts::Measure(std::string_view utf8, const TextStyle& style) {
    const Layout L = DoLayout(utf8, style);
    return {L.width + 2 * L.outline, L.height + 2 * L.outline};
}

// The text of each line after wrapping, with recognised tags gone and the spaces at a wrap
// dropped.
std::vector<std::string> Fonts::Lines(std::string_view utf8, const TextStyle& style) {
    std::vector<std::string> out;
    for (const auto& ln : DoLayout(utf8, style).lines) {
        std::string text;
        for (const auto& p : ln.pieces) text += p.text;
        out.push_back(std::move(text));
    }
    return out;
}

TextImage Fonts::Render(std::string_view utf8, const TextStyle& style) {
    TextImage img;
    const Layout L = DoLayout(utf8, style);
    const int o = L.outline;
    const int W = L.width + 2 * o, H = L.height + 2 * o;
    // Text made of nothing but spaces or line breaks has no width and gives an image without a
    // surface, so callers must check for one.
    if (L.width <= 0 || L.height <= 0) return img;
    img.surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!img.surface) return img;
    SDL_FillRect(img.surface, nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    auto paint = [&](TTF_Font* f, const std::string& s, int x, int y, Color c) {
        if (!f || s.empty()) return;
        // Drawn in white because PaintOver takes just the alpha; the real colour comes in as c.
        SDL_Surface* g = TTF_RenderUTF8_Blended(f, s.c_str(), white);
        if (!g) return;
        // PaintOver steps four bytes per pixel with alpha last, so the glyphs are brought to that
        // format first.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(g);
        if (!rgba) return;
        PaintOver(img.surface, rgba, x, y, c);
        SDL_FreeSurface(rgba);
    };
    // Outline under every piece first, then the letters, so outlines never cover letters.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        int top = 0;
        for (const auto& ln : L.lines) {
            int x0 = 0;
            if (style.align == TextAlign::Center) x0 = (L.width - ln.width) / 2;
            if (style.align == TextAlign::Right) x0 = L.width - ln.width;
            for (const auto& p : ln.pieces) {
                // Pieces of a line share a baseline: with a line ascent of 30, a piece whose
                // ascent is 20 starts 10 px lower.
                const int x = x0 + p.x + o, y = top + (ln.ascent - p.ascent) + o;
                if (pass == 0) {
                    Color oc = style.outlineColor;
                    // The outline fades together with a piece whose own colour is partly
                    // transparent.
                    oc.a *= p.color.a;
                    // An outlined font renders an image that is o pixels larger on each side, so
                    // it starts o to the left and above for the letters to land in its middle.
                    paint(Get(L.face, p.px, o, p.bold), p.text, x - o, y - o, oc);
                } else {
                    paint(Get(L.face, p.px, 0, p.bold), p.text, x, y, p.color);
                }
            }
            top += ln.height;
        }
    }
    return img;
}

// ---- TextCache ----

TextCache::TextCache(SDL_Renderer* renderer, TextureTable& textures, Fonts& fonts)
    : renderer_(renderer), textures_(textures), fonts_(fonts) {}

TextCache::~TextCache() {
    Clear();
}

void TextCache::Clear() {
    // The textures live in the table, so they are removed there before the ids that name them are
    // lost.
    for (auto& [k, e] : map_) textures_.Remove(e.tex.id);
    map_.clear();
}

// Built by hand rather than formatted: every text shown is looked up every frame.
std::string TextCache::Key(std::string_view utf8, const TextStyle& s) {
    // Any style field that changes the picture must be part of the key, or two styles would share
    // one texture. The fields after the text are fixed in number and contain no '|', so a '|'
    // inside the text cannot make two keys alike.
    std::string k;
    k.reserve(utf8.size() + 48);
    k.append(utf8);
    auto field = [&k](long v) {
        k += '|';
        k += std::to_string(v);
    };
    auto c8 = [&k](Color c) {
        static constexpr char kHex[] = "0123456789abcdef";
        k += '|';
        // Two hex digits per channel: opaque white adds "|ffffffff".
        for (const uint8_t b : {U8(c.r), U8(c.g), U8(c.b), U8(c.a)}) {
            k += kHex[b >> 4];
            k += kHex[b & 15];
        }
    };
    auto flag = [&k](bool b) { k += b ? "|true" : "|false"; };
    field(Px(s.sizePx));
    c8(s.color);
    c8(s.outlineColor);
    field(std::lround(s.outlineWidthPx));
    flag(s.bold);
    field(static_cast<int>(s.align));
    field(std::lround(s.wrapWidthPx));
    flag(s.richText);
    flag(s.gray);
    flag(s.balance);
    return k;
}

TextTexture TextCache::Get(std::string_view utf8, const TextStyle& style) {
    std::string key = Key(utf8, style);
    if (auto it = map_.find(key); it != map_.end()) {
        it->second.lastFrame = frame_;
        return it->second.tex;
    }
    ++renders_;
    Entry e;
    e.lastFrame = frame_;
    TextImage img = fonts_.Render(utf8, style);
    if (style.gray) img.surface = Desaturate(img.surface);
    if (img.surface) {
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, img.surface)) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            e.tex = {textures_.Add(t, img.surface->w, img.surface->h), img.surface->w, img.surface->h};
        }
    }
    // A text that gave no texture is stored as well, with id 0, so it is not rendered again each
    // frame; it is tried anew after being swept.
    map_[key] = e;
    return e.tex;
}

void TextCache::NewFrame(int keepFrames) {
    ++frame_;
    // Swept every 8th frame, not every frame (a map holds a few hundred texts): an unused
    // text goes at most 7 frames later than keepFrames says.
    if (frame_ % 8 != 0) return;
    std::erase_if(map_, [&](auto& kv) {
        // With keepFrames 60, a text last used in frame 100 is still kept at the sweep of frame
        // 160 and goes at 168.
        if (kv.second.lastFrame + keepFrames >= frame_) return false;
        textures_.Remove(kv.second.tex.id);
        return true;
    });
}

}  // namespace mirlobo
