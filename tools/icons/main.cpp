// mirlobo-icons LOGO.svg OUTDIR: the application icons from the logo, for the installed
// desktop entry: OUTDIR/hicolor/SIZExSIZE/apps/ID.png for the usual sizes, the logo centred
// on a transparent square, and OUTDIR/hicolor/scalable/apps/ID.svg, the logo on a square
// canvas; last an index.txt naming the files.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kId = "org.mirlobo.Mirlobo";
// 192 and 512 are also the sizes a phone asks a web app for (tools/web/build.sh copies them).
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

int Fail(const std::string& what) {
    std::fprintf(stderr, "mirlobo-icons: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mirlobo-icons LOGO.svg OUTDIR\n");
        return 2;
    }
    const std::filesystem::path logo = argv[1], out = argv[2];
    std::ifstream in(logo, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    if (!in || svg.empty()) return Fail(logo.string() + ": cannot read the logo");
    // The logo's own size, from its viewBox.
    std::smatch m;
    static const std::regex viewBox(
        R"re(viewBox="\s*([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([0-9.]+)[ ,]+([0-9.]+)\s*")re");
    if (!std::regex_search(svg, m, viewBox)) return Fail(logo.string() + ": the logo has no viewBox");
    const double x = std::stod(m[1]), y = std::stod(m[2]), w = std::stod(m[3]), h = std::stod(m[4]);
    if (w <= 0 || h <= 0) return Fail(logo.string() + ": the logo's viewBox is empty");
    std::vector<std::string> files;
    std::error_code ec;

    // The scalable icon: the same drawing on a square canvas, centred.
    const double side = std::max(w, h);
    const size_t open = svg.find("<svg");
    const size_t close = open == std::string::npos ? open : svg.find('>', open);
    if (close == std::string::npos) return Fail(logo.string() + ": no <svg> element");
    std::ostringstream root;
    root << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side
         << "\" viewBox=\"" << x - (side - w) / 2 << ' ' << y - (side - h) / 2 << ' ' << side << ' ' << side
         << "\">";
    const std::string square = svg.substr(0, open) + root.str() + svg.substr(close + 1);
    const std::filesystem::path scalable = out / "hicolor/scalable/apps";
    std::filesystem::create_directories(scalable, ec);
    if (ec) return Fail(scalable.string() + ": cannot create the folder: " + ec.message());
    std::ofstream(scalable / (std::string(kId) + ".svg"), std::ios::binary | std::ios::trunc) << square;
    files.push_back("hicolor/scalable/apps/" + std::string(kId) + ".svg");

    for (int s : kSizes) {
        const int rw = w >= h ? s : static_cast<int>(s * w / h + 0.5);
        const int rh = h >= w ? s : static_cast<int>(s * h / w + 0.5);
        SDL_RWops* rw_ops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* art = rw_ops ? IMG_LoadSizedSVG_RW(rw_ops, rw, rh) : nullptr;
        if (rw_ops) SDL_RWclose(rw_ops);
        if (!art)
            return Fail(logo.string() + ": cannot be drawn at " + std::to_string(s) +
                        " px: " + IMG_GetError());
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, s, s, 32, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return Fail(SDL_GetError());
        SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
        SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_NONE);
        SDL_Rect at{(s - art->w) / 2, (s - art->h) / 2, art->w, art->h};
        SDL_BlitSurface(art, nullptr, icon, &at);
        const std::string size = std::to_string(s) + "x" + std::to_string(s);
        const std::filesystem::path dir = out / "hicolor" / size / "apps";
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path png = dir / (std::string(kId) + ".png");
        const bool ok = !ec && IMG_SavePNG(icon, png.string().c_str()) == 0;
        SDL_FreeSurface(icon);
        SDL_FreeSurface(art);
        if (!ok) return Fail(png.string() + ": cannot be written");
        files.push_back("hicolor/" + size + "/apps/" + std::string(kId) + ".png");
    }

    // The maskable icon of the web app (maskable-512.png): a phone cuts it to its own shape
    // and keeps only the middle circle (80 % across) for sure, so the logo is drawn at two
    // thirds of the side on an opaque square. The square takes the logo's own corner colour
    // when the logo fills its corners, else the page's background colour.
    {
        const int s = 512, inner = 2 * s / 3;
        const int rw = w >= h ? inner : static_cast<int>(inner * w / h + 0.5);
        const int rh = h >= w ? inner : static_cast<int>(inner * h / w + 0.5);
        SDL_RWops* rw_ops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* art = rw_ops ? IMG_LoadSizedSVG_RW(rw_ops, rw, rh) : nullptr;
        if (rw_ops) SDL_RWclose(rw_ops);
        if (!art) return Fail(logo.string() + ": cannot be drawn for the maskable icon: " + IMG_GetError());
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, s, s, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* corner = SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_RGBA32, 0);
        if (!icon || !corner) return Fail(SDL_GetError());
        Uint8 r = 0xfd, g = 0xf3, b = 0xe1, a = 0;
        SDL_GetRGBA(*static_cast<const Uint32*>(corner->pixels), corner->format, &r, &g, &b, &a);
        if (a != 255) r = 0xfd, g = 0xf3, b = 0xe1;
        SDL_FreeSurface(corner);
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
