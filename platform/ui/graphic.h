#pragma once
// What an interface object shows: Image (a named picture or a plain colour) and Text.
// Both are Tintable, so fades and the animator's alpha keys act on them.
#include <optional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/tintable.h"
#include "platform/render/render_device.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

// Mapping from canvas units to the device's output pixels (y down) for one frame.
struct UiDrawContext {
    RenderDevice& device;
    float canvasScale = 1;     // screen pixels per canvas unit
    float outX = 1, outY = 1;  // output pixels per screen pixel
    float screenHeight = 0;    // screen pixels

    Vec2 ToOutput(Vec2 canvasPoint) const {
        const Vec2 s = canvasPoint * canvasScale;
        return {s.x * outX, (screenHeight - s.y) * outY};
    }
    // Output corners (top-left, top-right, bottom-right, bottom-left) of a rectangle of
    // the layout's local space.
    Quad QuadOf(const RectLayout& layout, Rect local) const;
    // Output pixels per local unit along the layout's x and y axes.
    float PixelsX(const RectLayout& layout) const { return layout.toCanvas.ScaleX() * canvasScale * outX; }
    float PixelsY(const RectLayout& layout) const { return layout.toCanvas.ScaleY() * canvasScale * outY; }
};

class Graphic : public Component, public Tintable {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Multiplied into the colour when drawing; button transitions set it.
    Color transitionTint = Color::white();
    // Drawn desaturated (a greyed-out button): the device's grey copy of the picture or text
    // and a grey tint, so it works with every renderer, shaders or not.
    bool gray = false;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    // Draws with the alpha of the canvas groups above multiplied in.
    virtual void Draw(UiDrawContext& ctx, const RectLayout& layout, float groupAlpha) = 0;
    // Whether a point of the layout's local space hits this graphic.
    virtual bool HitTest(Vec2 local, const RectLayout& layout) const { return layout.local.Contains(local); }

  protected:
    // The colour drawn with: colour, transition tint and group alpha, grey when gray.
    Color DrawColor(float groupAlpha) const;
};

// The grey of the same brightness (luma weights 0.299, 0.587, 0.114), alpha kept.
Color Desaturated(Color c);

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

// Border of a sliced picture in picture pixels; drawn at one canvas unit per pixel
// (times pixelsPerUnitMultiplier's inverse), the middle stretches.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Image : public Graphic {
  public:
    std::string sprite;  // picture name; empty draws a plain rectangle of the colour
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: left / bottom, 1: right / top
    float fillAmount = 1;
    SliceBorder border;
    float pixelsPerUnitMultiplier = 1;

    // Sets the size to the picture's natural size; false when no device knows the picture.
    bool SetNativeSize();

    void Draw(UiDrawContext& ctx, const RectLayout& layout, float groupAlpha) override;

  private:
    PictureTexture Texture(RenderDevice& device, int w, int h) const;
    Rect AspectRect(Rect r, Vec2 natural) const;
    void DrawSliced(UiDrawContext& ctx, const RectLayout& layout, Color c, Vec2 natural);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// An outline around the text on the same object.
class Outline : public Component {
  public:
    Color effectColor = Color::black();
    float effectDistance = 2;  // canvas units
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }  // labels do not catch touches unless asked to

    std::string text;     // UTF-8
    float fontSize = 40;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool richText = true;  // <b>, <color=#rrggbb>, <size=N> (N in canvas units)
    bool wrap = true;      // break lines at the rectangle's width
    bool bestFit = false;  // shrink (down to minFontSize) until the text fits the rectangle
    float minFontSize = 10;
    // Wrapped lines of even lengths (the narrowest wrap with as many lines), rather than a
    // short last one.
    bool balanceLines = false;

    // Font size in canvas units used the last time the text was drawn (best fit may shrink it).
    float drawnFontSize() const { return drawn_.fontSize; }

    // How the text was laid out the last time it was drawn, as the font measured it.
    struct Drawn {
        Rect box;            // the rectangle it was fitted to (the layout's local space)
        Rect lines;          // where its lines went, outline included (same space)
        float fontSize = 0;  // canvas units, after best fit
        float pixelsY = 0;   // output pixels per local unit, vertically
        int frame = -1;      // Time::frameCount() when drawn
    };
    const Drawn& drawn() const { return drawn_; }

    void Draw(UiDrawContext& ctx, const RectLayout& layout, float groupAlpha) override;

  private:
    Drawn drawn_;
};

// Scales the sizes of <size=N> tags by factor (canvas units to pixels).
std::string ScaleSizeTags(std::string_view text, float factor);

}  // namespace mirlobo
