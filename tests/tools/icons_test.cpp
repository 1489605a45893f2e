// mirlobo-icons run as a program on the app icon's pictures: every size is written at its
// size and shows the picture, the small sizes come from their own drawings (not the full
// picture shrunk), and the favicon holds the sizes a browser picks from.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kSprites = MIRLOBO_SOURCE_DIR "/assets/sprites/";

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint8> rgba;
};

Picture FromSurface(SDL_Surface* s) {
    Picture p;
    if (!s) return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return p;
    p.w = c->w, p.h = c->h;
    for (int y = 0; y < c->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(c->pixels) + y * c->pitch;
        p.rgba.insert(p.rgba.end(), row, row + c->w * 4);
    }
    SDL_FreeSurface(c);
    return p;
}

Picture LoadPng(const fs::path& file) {
    return FromSurface(IMG_Load(file.string().c_str()));
}

// The SVG drawn at s x s pixels as the tool draws it.
Picture DrawSvg(const std::string& file, int s) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    SDL_RWops* ops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    Picture p = FromSurface(ops ? IMG_LoadSizedSVG_RW(ops, s, s) : nullptr);
    if (ops) SDL_RWclose(ops);
    return p;
}

// Mean difference per channel (0 to 255) of two pictures of one size.
double MeanDifference(const Picture& a, const Picture& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / static_cast<double>(a.rgba.size());
}

class IconsProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        out = fs::temp_directory_path() / ("mirlobo_icons_test_" + std::to_string(::getpid()));
        fs::remove_all(out);
    }
    void TearDown() override { fs::remove_all(out); }
    mirlobo::testing::ProgramRun Run(const std::string& icon) {
        return mirlobo::testing::RunShell(mirlobo::testing::ProgramPath("mirlobo-icons") + " '" + icon +
                                          "' '" + out.string() + "' 2>&1");
    }
    fs::path out;
};

TEST_F(IconsProgram, EverySizeFromItsOwnDrawingWhereItHasOne) {
    const auto r = Run(kSprites + "app_icon.svg");
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream index(out / "index.txt");
    std::vector<std::string> listed;
    for (std::string line; std::getline(index, line);) listed.push_back(line);

    struct Case {
        int size;
        const char* drawing;  // the picture this size is drawn from
    };
    for (const Case c : {Case{16, "app_icon_16.svg"},
                         {24, "app_icon_24.svg"},
                         {32, "app_icon_32.svg"},
                         {48, "app_icon.svg"},
                         {64, "app_icon.svg"},
                         {128, "app_icon.svg"},
                         {192, "app_icon.svg"},
                         {256, "app_icon.svg"},
                         {512, "app_icon.svg"}}) {
        const std::string n = std::to_string(c.size);
        const std::string file = "hicolor/" + n + "x" + n + "/apps/org.mirlobo.Mirlobo.png";
        SCOPED_TRACE(file);
        EXPECT_NE(std::find(listed.begin(), listed.end(), file), listed.end()) << "not in index.txt";
        const Picture png = LoadPng(out / file);
        ASSERT_EQ(png.w, c.size);
        ASSERT_EQ(png.h, c.size);
        // The plate covers most of the square: the picture is there, not a blank or a sliver.
        int opaque = 0;
        for (size_t i = 3; i < png.rgba.size(); i += 4) opaque += png.rgba[i] > 200;
        EXPECT_GT(opaque, c.size * c.size * 3 / 4);
        EXPECT_EQ(MeanDifference(png, DrawSvg(kSprites + c.drawing, c.size)), 0)
            << "not drawn from " << c.drawing;
        // A small size drawn on its own grid is not the full picture shrunk.
        if (std::string(c.drawing) != "app_icon.svg") {
            EXPECT_GT(MeanDifference(png, DrawSvg(kSprites + "app_icon.svg", c.size)), 8);
        }
    }
    EXPECT_TRUE(fs::is_regular_file(out / "hicolor/scalable/apps/org.mirlobo.Mirlobo.svg"));

    // The favicon: an ICO of the 16, 32 and 48 px PNG files.
    std::ifstream ico(out / "favicon.ico", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(ico)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 6u + 3 * 16);
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<Uint8>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    EXPECT_EQ(le(2, 2), 1u);  // an icon
    ASSERT_EQ(le(4, 2), 3u);
    const uint32_t sizes[] = {16, 32, 48};
    for (size_t k = 0; k < 3; ++k) {
        const size_t entry = 6 + 16 * k;
        EXPECT_EQ(le(entry, 1), sizes[k]);
        const uint32_t size = le(entry + 8, 4), at = le(entry + 12, 4);
        ASSERT_LE(static_cast<size_t>(at) + size, bytes.size());
        EXPECT_EQ(bytes.substr(at, 8), "\x89PNG\r\n\x1a\n");
    }
}

TEST_F(IconsProgram, UnreadablePictureFailsWithItsName) {
    const auto r = Run(kSprites + "no_such_icon.svg");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("mirlobo-icons: " + kSprites + "no_such_icon.svg: cannot be read"),
              std::string::npos)
        << r.out;
}

}  // namespace
