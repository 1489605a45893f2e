// How the dialogs' paragraphs read, drawn offscreen with the real font in every language:
// a wrapped paragraph of the rate prompt leaves no word alone on its last line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/headless/headless.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "shell/menus/menu_rate.h"

namespace mirlobo {
namespace {

// Draws with the offscreen device and keeps the style each text was last drawn with.
class TextRecorder : public RenderDevice {
  public:
    explicit TextRecorder(SdlRenderDevice& inner) : inner_(inner) {}
    // Keyed by the exact string the renderer asks for. Two labels with the same words share one
    // entry, and the later draw overwrites the earlier style.
    std::map<std::string, TextStyle> styles;

    void BeginFrame(Color clear) override { inner_.BeginFrame(clear); }
    void EndFrame() override { inner_.EndFrame(); }
    int outputWidth() const override { return inner_.outputWidth(); }
    int outputHeight() const override { return inner_.outputHeight(); }
    std::optional<Vec2> PictureSize(std::string_view name) override { return inner_.PictureSize(name); }
    PictureTexture Picture(std::string_view name, int w, int h) override {
        return inner_.Picture(name, w, h);
    }
    PictureTexture GrayPicture(std::string_view name, int w, int h) override {
        return inner_.GrayPicture(name, w, h);
    }
    // Notes the style before passing the call on, so a test can afterwards wrap the same string
    // with the very style the frame used.
    TextTexture Text(std::string_view utf8, const TextStyle& style) override {
        styles[std::string(utf8)] = style;
        return inner_.Text(utf8, style);
    }
    void DrawTexturedQuad(TextureId t, const Quad& q, UvRect uv, Color tint) override {
        inner_.DrawTexturedQuad(t, q, uv, tint);
    }
    void DrawPicture(std::string_view name, const Quad& q, UvRect uv, Color tint) override {
        inner_.DrawPicture(name, q, uv, tint);
    }
    void DrawPlacedPicture(std::string_view name, const Quad& q, Color tint) override {
        inner_.DrawPlacedPicture(name, q, tint);
    }
    void DrawSolidQuad(const Quad& q, Color c) override { inner_.DrawSolidQuad(q, c); }
    void SetClipRect(std::optional<Rect> r) override { inner_.SetClipRect(r); }

  private:
    // Held by reference: the wrapped device must outlive the recorder.
    SdlRenderDevice& inner_;
};

size_t WordCount(const std::string& line) {
    size_t n = 0;
    bool inWord = false;
    for (char c : line) {
        if (c != ' ' && !inWord) ++n;
        inWord = c != ' ';
    }
    return n;
}

class DialogTextTest : public ::testing::TestWithParam<int> {
  protected:
    // The old asset root is saved in the initialiser list, before the body replaces it, so that
    // the destructor can put it back.
    DialogTextTest() : oldRoot_(Resources::AssetRoot()) {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::SetAssetRoot(std::filesystem::path(MIRLOBO_FIXTURES) / ".." / ".." / "assets");
        ParseLanguageTable(ReadLanguageTableFile(), table_);
    }
    // The text source captures this fixture and reads table_, so it must be gone before the
    // members are. A failed ASSERT leaves the test body before its own reset of the device, hence
    // the reset here too.
    ~DialogTextTest() override {
        SetTextSource(nullptr);
        RenderSystem::SetDevice(nullptr);
        Resources::SetAssetRoot(oldRoot_);
    }
    std::filesystem::path oldRoot_;
    LocalizedTexts table_;
};

TEST_P(DialogTextTest, TheRatePromptsParagraphsLeaveNoWordAloneOnTheLastLine) {
    const int language = GetParam();
    SetTextSource([this, language](std::string_view key) { return LookUpText(table_, key, language); });
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{810, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Engine engine;
        HeadlessRunner runner(engine, w, h);
        OffscreenTarget target(w, h);
        ASSERT_TRUE(target.ok());
        TextRecorder recorder(target.device());
        RenderSystem::SetDevice(&recorder);
        Canvas* canvas = MakeCanvas("Menus", 10);
        MenuRate* menu = MenuRate::Build(canvas->gameObject());
        menu->gameObject()->SetActive(true);
        runner.Step(2);
        RenderSystem::RenderFrame();
        for (const Text* t : {menu->textRateTitle, menu->textRate, menu->textRate1}) {
            ASSERT_FALSE(t->text.empty());
            SCOPED_TRACE(t->text);
            const auto drawn = recorder.styles.find(t->text);
            ASSERT_NE(drawn, recorder.styles.end()) << "not drawn";
            // Wraps the drawn string again with its recorded style and the device's own fonts,
            // since the recorder sees whole texts and not their lines.
            const std::vector<std::string> lines = target.device().fonts().Lines(t->text, drawn->second);
            // A text that fits on one line passes even if it is a single word; the rule is about
            // what wrapping leaves over.
            if (lines.size() > 1) {
                EXPECT_GE(WordCount(lines.back()), 2u) << "last line: " << lines.back();
            }
        }
        // The recorder lives for one pass of the loop, so the render system must let go of it
        // before the pass ends.
        RenderSystem::SetDevice(nullptr);
    }
}

// Range leaves out its end, so the indices run from 0 to kLanguageCount - 1. The language code
// becomes the test's name, which GoogleTest requires to be unique.
INSTANTIATE_TEST_SUITE_P(Languages, DialogTextTest, ::testing::Range(0, kLanguageCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(kLanguageCodes[p.param]);
                         });

}  // namespace
}  // namespace mirlobo
