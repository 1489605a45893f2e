// mirlobo-icons ICON.svg OUTDIR: the application icon in every size a desktop and a browser
// ask for: OUTDIR/hicolor/SIZExSIZE/apps/ID.png for each of kSizes, the picture centred on a
// transparent square; OUTDIR/hicolor/scalable/apps/ID.svg, the drawing on a square canvas;
// OUTDIR/favicon.ico, the 16, 32 and 48 px pictures for the browser build's page; last an
// index.txt naming the files.
//
// A size with a drawing of its own beside ICON.svg (ICON_16.svg for 16 px) is drawn from that
// one: the small sizes are drawn on their own pixel grid with fewer details and stronger
// outlines, since the full picture shrunk to 16 px blurs into a few blotches. The other sizes
// are drawn from ICON.svg.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kId = "org.mirlobo.Mirlobo";
// The hicolor theme's usual sizes, and 192 and 512 for the browser build's web manifest.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};
constexpr int kFaviconSizes[] = {16, 32, 48};

// Returns the exit status, so that main can report and leave in one statement.
int Fail(const std::string& what) {
    std::fprintf(stderr, "mirlobo-icons: %s\n", what.c_str());
    return 1;
}

std::optional<std::string> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return std::nullopt;
    return text.str();
}

bool WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream o(p, std::ios::binary | std::ios::trunc);
    o << bytes;
    o.flush();
    return static_cast<bool>(o);
}

struct Drawing {
    std::filesystem::path file;
    std::string svg;
    double x = 0, y = 0, w = 0, h = 0;  // its viewBox
};

// The drawing in `file` with its viewBox; an empty message when it is fine.
std::string LoadDrawing(const std::filesystem::path& file, Drawing& d) {
    d.file = file;
    std::optional<std::string> svg = ReadAll(file);
    if (!svg || svg->empty()) return file.string() + ": cannot be read";
    d.svg = std::move(*svg);
    std::smatch m;
    static const std::regex viewBox(
        R"re(viewBox="\s*([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([0-9.]+)[ ,]+([0-9.]+)\s*")re");
    if (!std::regex_search(d.svg, m, viewBox)) return file.string() + ": the drawing has no viewBox";
    d.x = std::stod(m[1]), d.y = std::stod(m[2]), d.w = std::stod(m[3]), d.h = std::stod(m[4]);
    if (d.w <= 0 || d.h <= 0) return file.string() + ": the drawing's viewBox is empty";
    if (d.svg.find("<svg") == std::string::npos) return file.string() + ": no <svg> element";
    return "";
}

// The drawing at s x s pixels, centred on a transparent square when it is not square.
SDL_Surface* Draw(const Drawing& d, int s, std::string& why) {
    const int rw = d.w >= d.h ? s : static_cast<int>(s * d.w / d.h + 0.5);
    const int rh = d.h >= d.w ? s : static_cast<int>(s * d.h / d.w + 0.5);
    SDL_RWops* ops = SDL_RWFromConstMem(d.svg.data(), static_cast<int>(d.svg.size()));
    SDL_Surface* art = ops ? IMG_LoadSizedSVG_RW(ops, rw, rh) : nullptr;
    if (ops) SDL_RWclose(ops);
    if (!art) {
        why = d.file.string() + ": cannot be drawn at " + std::to_string(s) + " px: " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, s, s, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
        SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_NONE);
        SDL_Rect at{(s - art->w) / 2, (s - art->h) / 2, art->w, art->h};
        SDL_BlitSurface(art, nullptr, icon, &at);
    } else {
        why = SDL_GetError();
    }
    SDL_FreeSurface(art);
    return icon;
}

void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// An ICO file holding the given PNG files (size, file contents), as browsers read favicons.
std::string IcoOf(const std::vector<std::pair<int, std::string>>& pngs) {
    std::string ico;
    PutLe(ico, 0, 2);  // reserved
    PutLe(ico, 1, 2);  // an icon
    PutLe(ico, static_cast<uint32_t>(pngs.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pngs.size());
    for (const auto& [size, png] : pngs) {
        PutLe(ico, size >= 256 ? 0 : size, 1);  // width, height (0 stands for 256)
        PutLe(ico, size >= 256 ? 0 : size, 1);
        PutLe(ico, 0, 1);   // no palette
        PutLe(ico, 0, 1);   // reserved
        PutLe(ico, 1, 2);   // colour planes
        PutLe(ico, 32, 2);  // bits per pixel
        PutLe(ico, static_cast<uint32_t>(png.size()), 4);
        PutLe(ico, offset, 4);
        offset += static_cast<uint32_t>(png.size());
    }
    for (const auto& entry : pngs) ico += entry.second;
    return ico;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mirlobo-icons ICON.svg OUTDIR\n");
        return 2;
    }
    const std::filesystem::path source = argv[1], out = argv[2];
    Drawing full;
    if (std::string why = LoadDrawing(source, full); !why.empty()) return Fail(why);
    std::vector<std::string> files;
    std::error_code ec;

    // The scalable icon: the full drawing on a square canvas, centred.
    const double side = std::max(full.w, full.h);
    const size_t open = full.svg.find("<svg");
    const size_t close = full.svg.find('>', open);
    if (close == std::string::npos) return Fail(source.string() + ": no <svg> element");
    std::ostringstream root;
    root << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side
         << "\" viewBox=\"" << full.x - (side - full.w) / 2 << ' ' << full.y - (side - full.h) / 2 << ' '
         << side << ' ' << side << "\">";
    const std::string square = full.svg.substr(0, open) + root.str() + full.svg.substr(close + 1);
    const std::filesystem::path scalable = out / "hicolor/scalable/apps";
    std::filesystem::create_directories(scalable, ec);
    if (ec) return Fail(scalable.string() + ": cannot create the folder: " + ec.message());
    const std::filesystem::path svgOut = scalable / (std::string(kId) + ".svg");
    if (!WriteAll(svgOut, square)) return Fail(svgOut.string() + ": cannot be written");
    files.push_back("hicolor/scalable/apps/" + std::string(kId) + ".svg");

    std::vector<std::pair<int, std::string>> favicon;
    for (int s : kSizes) {
        // The size's own drawing when there is one.
        const std::filesystem::path own = source.parent_path() /
                                          (source.stem().string() + "_" + std::to_string(s) + ".svg");
        Drawing small;
        const bool hasOwn = std::filesystem::exists(own, ec);
        if (hasOwn)
            if (std::string why = LoadDrawing(own, small); !why.empty()) return Fail(why);
        std::string why;
        SDL_Surface* icon = Draw(hasOwn ? small : full, s, why);
        if (!icon) return Fail(why);
        const std::string size = std::to_string(s) + "x" + std::to_string(s);
        const std::filesystem::path dir = out / "hicolor" / size / "apps";
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path png = dir / (std::string(kId) + ".png");
        const bool ok = !ec && IMG_SavePNG(icon, png.string().c_str()) == 0;
        SDL_FreeSurface(icon);
        if (!ok) return Fail(png.string() + ": cannot be written");
        files.push_back("hicolor/" + size + "/apps/" + std::string(kId) + ".png");
        if (std::find(std::begin(kFaviconSizes), std::end(kFaviconSizes), s) != std::end(kFaviconSizes)) {
            std::optional<std::string> bytes = ReadAll(png);
            if (!bytes) return Fail(png.string() + ": cannot be read back");
            favicon.emplace_back(s, std::move(*bytes));
        }
    }
    const std::filesystem::path ico = out / "favicon.ico";
    if (!WriteAll(ico, IcoOf(favicon))) return Fail(ico.string() + ": cannot be written");
    files.push_back("favicon.ico");

    // The maskable icon of the web app (maskable-512.png): a phone cuts it to its own shape
    // and keeps only the middle circle (80 % across) for sure, so the icon is drawn at two
    // thirds of the side on an opaque square of the plate's rim colour (read at the top of the
    // plate), or of the page's background colour when that point is not opaque.
    {
        const int s = 512, inner = 2 * s / 3;
        std::string why;
        SDL_Surface* drawn = Draw(full, inner, why);
        if (!drawn) return Fail(why);
        SDL_Surface* art = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, s, s, 32, SDL_PIXELFORMAT_RGBA32);
        if (!icon || !art) return Fail(SDL_GetError());
        Uint8 r = 0xfd, g = 0xf3, b = 0xe1, a = 0;
        const int px = art->w / 2, py = art->h / 25;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(art->pixels) +
                                                     py * art->pitch + px * 4),
                    art->format, &r, &g, &b, &a);
        if (a != 255) r = 0xfd, g = 0xf3, b = 0xe1;
        SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, r, g, b, 255));
        SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
        SDL_Rect at{(s - art->w) / 2, (s - art->h) / 2, art->w, art->h};
        SDL_BlitSurface(art, nullptr, icon, &at);
        const std::filesystem::path png = out / "maskable-512.png";
        const bool ok = IMG_SavePNG(icon, png.string().c_str()) == 0;
        SDL_FreeSurface(icon);
        SDL_FreeSurface(art);
        if (!ok) return Fail(png.string() + ": cannot be written");
        files.push_back("maskable-512.png");
    }
    std::ofstream index(out / "index.txt", std::ios::trunc);
    for (const std::string& f : files) index << f << '\n';
    index.flush();
    return index ? 0 : Fail((out / "index.txt").string() + ": cannot be written");
}
