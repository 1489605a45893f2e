/*
 * Turns pictures, plain rectangles and text into quads for the render device. Both Draw methods
 * take the layout's local rectangle, settle the colour through DrawColor and stop early when its
 * alpha is zero. Textures are requested in output pixels, measured with PixelsX and PixelsY, while
 * placement stays in local units until QuadOf maps the corners to the output. Local y runs up but
 * texture v runs down, so vertical cuts and slices flip between the two. Text::Draw also records
 * its result in drawn_, so the drawn values describe the last draw and not later changes to the
 * fields.
 */
#include "platform/ui/graphic.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/render_system.h"

namespace mirlobo {

namespace {
int PixelSize(float v) {
    return std::max(1, static_cast<int>(std::ceil(v - 0.01f)));
}
}  // namespace

// Each corner is mapped on its own, so rotation and uneven scale survive. Local y is up, hence the
// top corners add the height.
Quad UiDrawContext::QuadOf(const RectLayout& l, Rect r) const {
    return {ToOutput(l.toCanvas.Apply({r.x, r.y + r.height})),
            ToOutput(l.toCanvas.Apply({r.x + r.width, r.y + r.height})),
            ToOutput(l.toCanvas.Apply({r.x + r.width, r.y})), ToOutput(l.toCanvas.Apply({r.x, r.y}))};
}

Color Desaturated(Color c) {
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {y, y, y, c.a};
}

// Grey is taken after the transition tint is multiplied in, so a coloured tint cannot bring colour
// back to a greyed graphic.
Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * transitionTint;
    c.a *= groupAlpha;
    return gray ? Desaturated(c) : c;
}

PictureTexture Image::Texture(RenderDevice& device, int w, int h) const {
    return gray ? device.GrayPicture(sprite, w, h) : device.Picture(sprite, w, h);
}

// The size is looked up before the object is touched, so a failure leaves it without a new
// RectTransform. A 200 x 100 picture with a multiplier of 2 becomes 100 x 50 units.
bool Image::SetNativeSize() {
    RenderDevice* dev = RenderSystem::device();
    const auto natural = dev && !sprite.empty() ? dev->PictureSize(sprite) : std::nullopt;
    if (!natural) {
        Log::Warning("Image on '{}': no size known for picture '{}'", gameObject()->name, sprite);
        return false;
    }
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    rt->SetSize(*natural / pixelsPerUnitMultiplier);
    return true;
}

// Largest centred rectangle of the picture's proportions inside r. A 200 x 100 picture in a 100 x
// 100 box has want 2 and have 1, so it keeps the width, gets height 50 and moves up by 25. Empty
// sizes return r unchanged, which avoids dividing by zero.
Rect Image::AspectRect(Rect r, Vec2 natural) const {
    if (natural.x <= 0 || natural.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float want = natural.x / natural.y, have = r.width / r.height;
    if (have > want) {
        const float w = r.height * want;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    const float h = r.width / want;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void Image::Draw(UiDrawContext& ctx, const RectLayout& layout, float groupAlpha) {
    const Color c = DrawColor(groupAlpha);
    if (c.a <= 0) return;
    Rect r = layout.local;
    std::optional<Vec2> natural;
    if (!sprite.empty() && (preserveAspect || type == ImageType::Sliced))
        natural = ctx.device.PictureSize(sprite);
    if (preserveAspect && natural && type != ImageType::Sliced) r = AspectRect(r, *natural);

    // A sliced picture of unknown size falls through and is drawn stretched over the whole
    // rectangle, since its borders cannot be turned into texture coordinates.
    if (type == ImageType::Sliced && natural) {
        DrawSliced(ctx, layout, c, *natural);
        return;
    }
    const float px = ctx.PixelsX(layout), py = ctx.PixelsY(layout);
    UvRect uv;
    Rect part = r;
    // The rectangle and the texture coordinates are cut by the same share, so the picture is
    // uncovered rather than squeezed. With amount 0.25 from the right, the quad is the right
    // quarter and u runs from 0.75 to 1.
    if (type == ImageType::Filled) {
        const float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * amount;
            if (fillOrigin == 1) {
                part.x = r.x + r.width - part.width;
                uv.u0 = 1 - amount;
            } else {
                uv.u1 = amount;
            }
        } else {
            part.height = r.height * amount;
            if (fillOrigin == 1) {  // from the top; v runs downwards
                part.y = r.y + r.height - part.height;
                uv.v1 = amount;
            } else {
                uv.v0 = 1 - amount;
            }
        }
    }
    if (sprite.empty()) {
        ctx.device.DrawSolidQuad(ctx.QuadOf(layout, part), c);
        return;
    }
    // The size comes from the whole rectangle r, not the filled part, so a moving fillAmount keeps
    // asking for the same texture size.
    const PictureTexture tex = Texture(ctx.device, PixelSize(r.width * px), PixelSize(r.height * py));
    ctx.device.DrawTexturedQuad(tex.id, ctx.QuadOf(layout, part), uv, c);
}

void Image::DrawSliced(UiDrawContext& ctx, const RectLayout& layout, Color c, Vec2 natural) {
    const Rect r = layout.local;
    // The lower bound keeps the division finite when the multiplier is zero.
    const float unit = 1 / std::max(1e-3f, pixelsPerUnitMultiplier);
    float L = border.left * unit, R = border.right * unit, B = border.bottom * unit, T = border.top * unit;
    // Borders wider than the rectangle shrink in proportion.
    if (L + R > r.width && L + R > 0) {
        // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle
        // column has no width left; the piece loop then skips it.
        const float k = r.width / (L + R);
        L *= k, R *= k;
    }
    if (B + T > r.height && B + T > 0) {
        const float k = r.height / (B + T);
        B *= k, T *= k;
    }
    const float xs[4] = {r.x, r.x + L, r.x + r.width - R, r.x + r.width};
    const float ys[4] = {r.y, r.y + B, r.y + r.height - T, r.y + r.height};
    // Texture cuts use the unshrunk borders in picture pixels, so a shrunk border still shows its
    // whole part of the picture, only smaller.
    const float us[4] = {0, border.left / natural.x, 1 - border.right / natural.x, 1};
    const float vs[4] = {1, 1 - border.bottom / natural.y, border.top / natural.y, 0};  // v runs downwards
    // Sized for the picture at its own scale, not for the rectangle, so resizing a panel does not
    // change the texture requested.
    const PictureTexture tex = Texture(ctx.device, PixelSize(natural.x * unit * ctx.PixelsX(layout)),
                                       PixelSize(natural.y * unit * ctx.PixelsY(layout)));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (piece.width <= 0 || piece.height <= 0) continue;
            // Rows go from the bottom up while v goes down, so the top edge of row j takes vs[j +
            // 1] and the bottom edge vs[j].
            ctx.device.DrawTexturedQuad(tex.id, ctx.QuadOf(layout, piece),
                                        UvRect{us[i], vs[j + 1], us[i + 1], vs[j]}, c);
        }
}

// With factor 1.5, <size=30> becomes <size=45>; results are rounded to whole numbers. Text outside
// well-formed size tags is copied unchanged.
std::string ScaleSizeTags(std::string_view text, float factor) {
    std::string out;
    out.reserve(text.size());
    constexpr std::string_view kOpen = "<size=";
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = text.find(kOpen, i);
        if (at == std::string_view::npos) break;
        size_t j = at + kOpen.size();
        size_t k = j;
        while (k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.')) ++k;
        // Copies everything up to and including the opening, leaving just the number to be
        // replaced. The closing bracket stays at i and goes out with the next copy.
        out.append(text.substr(i, j - i));
        if (k > j && k < text.size() && text[k] == '>') {
            const float n = std::strtof(std::string(text.substr(j, k - j)).c_str(), nullptr);
            out += fmt::format("{}", static_cast<int>(std::lround(n * factor)));
            i = k;
        } else {
            // Resuming after the opening, not at it, keeps the search from finding the same place
            // forever.
            i = j;  // not a size tag: keep it as it stands
        }
    }
    out.append(text.substr(i));
    return out;
}

void Text::Draw(UiDrawContext& ctx, const RectLayout& layout, float groupAlpha) {
    if (text.empty()) return;
    const Color c = DrawColor(groupAlpha);
    if (c.a <= 0) return;
    const Rect r = layout.local;
    const float px = ctx.PixelsX(layout), py = ctx.PixelsY(layout);
    // Both scales are divisors further down, when the texture's size is turned back into local
    // units.
    if (px <= 0 || py <= 0) return;

    // The texture carries the colour opaque; alpha (fades) goes into the tint so a fade
    // reuses one texture.
    TextStyle style;
    style.color = {c.r, c.g, c.b, 1};
    style.bold = bold;
    style.richText = richText;
    style.gray = gray;
    switch (alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            style.align = TextAlign::Left;
            break;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            style.align = TextAlign::Center;
            break;
        default:
            style.align = TextAlign::Right;
            break;
    }
    style.wrapWidthPx = wrap ? r.width * px : 0;
    style.balance = wrap && balanceLines;
    if (auto* o = GetComponent<Outline>(); o && o->enabled()) {
        style.outlineColor = o->effectColor;
        style.outlineWidthPx = o->effectDistance * py;
    }
    // Tag sizes are scaled to pixels once, before best fit, so the search below changes the base
    // size and not the numbers in the tags.
    const std::string shown = richText ? ScaleSizeTags(text, py) : text;
    // Half a pixel of tolerance keeps rounding in the measured size from forcing a smaller font.
    auto fits = [&](const TextTexture& t) {
        return t.width <= r.width * px + 0.5f && t.height <= r.height * py + 0.5f;
    };
    float size = fontSize;
    style.sizePx = size * py;
    TextTexture tex = ctx.device.Text(shown, style);
    if (bestFit && !fits(tex)) {
        // Steps of a tenth down to the first size that fits, then three halvings of the last
        // step: the text is drawn within about 1 % of the largest size its box takes, not up to
        // a tenth smaller (which took a short label below a readable size for nothing).
        float tooLarge = size;
        // Can end at minFontSize with the text still too big; it is then drawn overflowing its
        // box.
        while (size > minFontSize && !fits(tex)) {
            tooLarge = size;
            size = std::max(minFontSize, size * 0.9f);
            style.sizePx = size * py;
            tex = ctx.device.Text(shown, style);
        }
        // Narrows between a size that fits and tooLarge. From 32.4 and 36 it tries 34.2, then 35.1
        // if that fitted or 33.3 if not. Size and tex change together, so the texture drawn always
        // belongs to the recorded size. Skipped when even the smallest size did not fit.
        for (int k = 0; k < 3 && fits(tex); ++k) {
            const float middle = (size + tooLarge) / 2;
            style.sizePx = middle * py;
            const TextTexture larger = ctx.device.Text(shown, style);
            if (fits(larger)) {
                size = middle;
                tex = larger;
            } else {
                tooLarge = middle;
            }
        }
    }
    // Stored before the texture check, so the font size is updated even when nothing is drawn; the
    // other drawn values then keep their earlier state.
    drawn_.fontSize = size;
    if (!tex.id) return;

    const float w = tex.width / px, h = tex.height / py;
    float x = r.x, y = r.y;
    switch (style.align) {
        case TextAlign::Left:
            x = r.x;
            break;
        case TextAlign::Center:
            x = r.x + (r.width - w) / 2;
            break;
        case TextAlign::Right:
            x = r.x + r.width - w;
            break;
    }
    // Horizontal placement came from style.align; this handles the vertical part. In a box 100
    // high with text 40 high, upper starts 60 above the bottom edge, middle 30 and lower 0. Text
    // taller than its box spills downwards, both ways or upwards respectively.
    switch (alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            y = r.y + r.height - h;
            break;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            y = r.y + (r.height - h) / 2;
            break;
        default:
            y = r.y;
            break;
    }
    drawn_ = {r, {x, y, w, h}, size, py, Time::frameCount()};
    ctx.device.DrawTexturedQuad(tex.id, ctx.QuadOf(layout, {x, y, w, h}), {}, Color{1, 1, 1, c.a});
}

}  // namespace mirlobo
