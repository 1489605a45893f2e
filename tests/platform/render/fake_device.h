/*
 * Stands in for a real renderer so that tests can check what was drawn, where and in what order.
 * Asking for a picture or a text hands out an id tied to a name, and a later textured draw turns
 * that id back into the name for the log. Tests fill in the output size and picture sizes
 * beforehand and read the recorded lists afterwards. No pixels are produced.
 */
#pragma once
// A render device that records what it is asked to draw.
#include <map>
#include <string>
#include <vector>

#include "platform/render/render_device.h"

namespace mirlobo::testing {

class RecordingDevice : public RenderDevice {
  public:
    // For a solid quad the texture name is empty and uv keeps its default.
    struct Call {
        enum Kind { Textured, Solid } kind;
        std::string texture;  // picture name or "text:<string>"
        Quad quad;
        UvRect uv;
        Color color;
    };
    int width = 100, height = 100;
    // std::less<> lets PictureSize look up a string_view without building a string.
    std::map<std::string, Vec2, std::less<>> sizes;  // natural picture sizes in pixels
    std::vector<Call> calls;
    std::vector<std::string> order;  // "begin", "end", "overlay:<n>" markers and draws
    struct PictureAsk {
        std::string name;
        int w, h;
    };
    std::vector<PictureAsk> asked;
    std::vector<TextStyle> textStyles;
    Color clearColor;

    // Only calls starts afresh with a frame; order, asked and textStyles go on growing until the
    // test clears them.
    void BeginFrame(Color clear) override {
        clearColor = clear;
        calls.clear();
        order.push_back("begin");
    }
    void EndFrame() override { order.push_back("end"); }
    int outputWidth() const override { return width; }
    int outputHeight() const override { return height; }
    std::optional<Vec2> PictureSize(std::string_view name) override {
        auto it = sizes.find(name);
        if (it == sizes.end()) return std::nullopt;
        return it->second;
    }
    // Returns the size asked for, whether or not the name has an entry in sizes.
    PictureTexture Picture(std::string_view name, int w, int h) override {
        asked.push_back({std::string(name), w, h});
        return {Id(std::string(name)), w, h};
    }
    // The grey copy of a picture is drawn under the name "gray:<picture>", grey text under
    // "graytext:<string>", so a test sees which draws were greyed.
    PictureTexture GrayPicture(std::string_view name, int w, int h) override {
        asked.push_back({"gray:" + std::string(name), w, h});
        return {Id("gray:" + std::string(name)), w, h};
    }
    // Counts ten pixels of width per byte, so "abc" is 30 wide and a letter that takes two bytes
    // in UTF-8 counts as 20. The height is the style's size with its fraction dropped.
    TextTexture Text(std::string_view s, const TextStyle& style) override {
        textStyles.push_back(style);
        return {Id((style.gray ? "graytext:" : "text:") + std::string(s)), static_cast<int>(s.size()) * 10,
                static_cast<int>(style.sizePx)};
    }
    // The id must come from this device: at() throws for one it did not hand out.
    void DrawTexturedQuad(TextureId t, const Quad& q, UvRect uv, Color tint) override {
        calls.push_back({Call::Textured, names_.at(t), q, uv, tint});
        order.push_back(names_.at(t));
    }
    void DrawSolidQuad(const Quad& q, Color c) override {
        calls.push_back({Call::Solid, "", q, {}, c});
        order.push_back("solid");
    }
    // Clipping is ignored, so draws outside the clip rectangle are recorded as well.
    void SetClipRect(std::optional<Rect>) override {}

    std::vector<std::string> DrawnNames() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.texture);
        return out;
    }

  private:
    // The same name gives the same id again. Names are not removed, so size + 1 is always unused;
    // ids start at 1 and 0 is not handed out.
    TextureId Id(const std::string& name) {
        for (auto& [id, n] : names_)
            if (n == name) return id;
        const TextureId id = static_cast<TextureId>(names_.size() + 1);
        names_[id] = name;
        return id;
    }
    std::map<TextureId, std::string> names_;
};

}  // namespace mirlobo::testing
