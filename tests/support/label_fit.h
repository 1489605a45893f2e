#pragma once
// Whether the labels shown on the interface read well, as they were drawn in the last frame
// (RenderSystem::RenderFrame with a real device, so the lines are measured with the game's
// font): each label's lines stay inside its own rectangle and inside the inner part of the
// picture it lies on (a button's face, a goal's capsule, a dialog's panel, the screen's shade:
// clear of its rim),
// labels on one picture do not run into each other nor into the other pictures on it (icons,
// buttons), a button's caption keeps to one line, and no text is drawn below a smallest
// readable size. Texts drawn in the world are held to that size and kept off the screen's sides.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/render/render_system.h"
#include "platform/render/rich_text.h"
#include "platform/render/world_text.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo::testing {

// What the checks ask of a label, in pixels of the screen it was drawn on.
struct FitRules {
    float minFontPx = 16;  // the smallest font size (em height, pixels) a label may be drawn at
    // The rim of a picture that text keeps clear of: this part of the picture's smaller side,
    // at most maxRim canvas units (the border of a large panel).
    float rimShare = 0.08f;
    float maxRim = 40;
    float slackPx = 1;  // rounding of the rasterized lines
    float coverPx = 3;  // how far the lines may reach over a picture beside them (its blank margin)
    // Lines this many times the font size tall hold more than one line.
    float twoLines = 1.7f;
};

struct ShownLabel {
    const Text* text = nullptr;
    std::string path;                     // object names from the canvas down
    Rect lines;                           // screen pixels, origin bottom-left
    Rect box;                             // the label's own rectangle, screen pixels
    const GameObject* backing = nullptr;  // the picture it lies on (null: none)
    bool onButton = false;                // that picture is a button's
    Rect inner;                           // the backing picture's rectangle less its rim, screen pixels
    float fontPx = 0;                     // the smallest font size its runs were drawn at
};

inline Rect ScreenBoundsOf(const RectLayout& layout, Rect local, float scale) {
    const Vec2 p[4] = {layout.toCanvas.Apply({local.x, local.y}),
                       layout.toCanvas.Apply({local.x, local.y + local.height}),
                       layout.toCanvas.Apply({local.x + local.width, local.y + local.height}),
                       layout.toCanvas.Apply({local.x + local.width, local.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
}

inline std::string PathOf(const GameObject* go) {
    std::string path = go->name;
    for (const GameObject* g = go->parent(); g; g = g->parent()) path = g->name + "/" + path;
    return path;
}

// A picture's rectangle less its rim, screen pixels.
inline Rect InnerPart(const GameObject* go, float scale, const FitRules& rules) {
    const RectLayout layout = RectTransform::LayoutOf(go);
    const Rect r = ScreenBoundsOf(layout, layout.local, scale);
    const float rim = std::min(rules.rimShare * std::min(r.width, r.height), rules.maxRim * scale);
    return {r.x + rim, r.y + rim, r.width - 2 * rim, r.height - 2 * rim};
}

// A picture or a plain coloured panel drawn on the object itself, the point inside its inner part
// (a label that only touches a picture's edge does not lie on it).
inline bool PictureUnder(const GameObject* go, Vec2 point, float scale, const FitRules& rules) {
    if (!go->activeInHierarchy()) return false;
    const Image* image = go->GetComponent<Image>();
    if (!image || !image->enabled() || image->color.a <= 0.05f) return false;
    return InnerPart(go, scale, rules).Contains(point);
}

// The picture a label lies on: the nearest one drawn before it under its middle, among the
// earlier siblings of the label and of each object above it, and those objects themselves.
inline const GameObject* BackingOf(const GameObject* label, Vec2 middle, float scale, const FitRules& rules) {
    for (const GameObject* node = label; node->parent(); node = node->parent()) {
        const GameObject* parent = node->parent();
        const auto& siblings = parent->children();
        size_t at = 0;
        while (at < siblings.size() && siblings[at].get() != node) ++at;
        for (size_t k = at; k-- > 0;)
            if (PictureUnder(siblings[k].get(), middle, scale, rules)) return siblings[k].get();
        if (parent->GetComponent<Canvas>()) return nullptr;
        if (PictureUnder(parent, middle, scale, rules)) return parent;
    }
    return nullptr;
}

// Every label drawn in the last frame, canvas by canvas.
inline std::vector<ShownLabel> ShownLabels(const FitRules& rules) {
    std::vector<ShownLabel> out;
    for (Canvas* canvas : Canvas::DrawOrder()) {
        const float scale = canvas->scaleFactor();
        canvas->gameObject()->ForEachComponentInChildren<Text>([&](Text* t) {
            const Text::Drawn& d = t->drawn();
            if (!t->isActiveAndEnabled() || t->text.empty() || d.frame != Time::frameCount()) return;
            ShownLabel l;
            l.text = t;
            l.path = PathOf(t->gameObject());
            const RectLayout layout = RectTransform::LayoutOf(t->gameObject());
            l.lines = ScreenBoundsOf(layout, d.lines, scale);
            l.box = ScreenBoundsOf(layout, d.box, scale);
            const Vec2 middle{l.lines.x + l.lines.width / 2, l.lines.y + l.lines.height / 2};
            l.backing = BackingOf(t->gameObject(), middle, scale, rules);
            if (l.backing) {
                l.inner = InnerPart(l.backing, scale, rules);
                l.onButton = l.backing->GetComponent<Button>() || l.backing->GetComponent<AnimatedButton>();
            }
            // The runs' sizes as Text::Draw sets them: <size=N> tags in canvas units.
            const float base = d.fontSize * d.pixelsY;
            l.fontPx = base;
            for (const TextRun& run :
                 ParseRichText(ScaleSizeTags(t->text, d.pixelsY), t->richText, t->bold, t->color, base))
                if (run.text.find_first_not_of(" \n") != std::string::npos)
                    l.fontPx = std::min(l.fontPx, run.sizePx);
            out.push_back(std::move(l));
        });
    }
    return out;
}

struct ShownPicture {
    const GameObject* go = nullptr;
    Rect rect;                            // screen pixels
    const GameObject* backing = nullptr;  // the picture it lies on
};

// Every picture (or plain coloured panel) shown, with the picture it lies on.
inline std::vector<ShownPicture> ShownPictures(const FitRules& rules) {
    std::vector<ShownPicture> out;
    for (Canvas* canvas : Canvas::DrawOrder()) {
        const float scale = canvas->scaleFactor();
        canvas->gameObject()->ForEachComponentInChildren<Image>([&](Image* image) {
            if (!image->isActiveAndEnabled() || image->color.a <= 0.05f) return;
            const RectLayout layout = RectTransform::LayoutOf(image->gameObject());
            ShownPicture p;
            p.go = image->gameObject();
            p.rect = ScreenBoundsOf(layout, layout.local, scale);
            p.backing = BackingOf(p.go, {p.rect.x + p.rect.width / 2, p.rect.y + p.rect.height / 2}, scale,
                                  rules);
            out.push_back(p);
        });
    }
    return out;
}

// A text drawn in the world (a marker's number, a cage's hit points, the note at the map's end).
struct ShownWorldLabel {
    const WorldText* text = nullptr;
    std::string path;
    Rect lines;  // output pixels, origin top-left
    float fontPx = 0;
};

inline std::vector<ShownWorldLabel> ShownWorldLabels() {
    std::vector<ShownWorldLabel> out;
    for (Renderer* r : Renderer::Enabled()) {
        const auto* w = dynamic_cast<const WorldText*>(r);
        if (!w || !w->isActiveAndEnabled() || w->text.empty() || w->drawn().frame != Time::frameCount())
            continue;
        out.push_back({w, PathOf(w->gameObject()), w->drawn().lines, w->drawn().fontPx});
    }
    return out;
}

inline bool InsideRect(const Rect& inner, const Rect& outer, float slack) {
    return inner.x + slack >= outer.x && inner.y + slack >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

inline bool OverlapRect(const Rect& a, const Rect& b, float slack) {
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
           b.y + slack < a.y + a.height;
}

inline std::string Describe(const Rect& r) {
    std::ostringstream s;
    s << "[" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x"
      << std::lround(r.height) << "]";
    return s.str();
}

// What is wrong with the labels drawn in the last frame, one line each (empty: all fit).
inline std::vector<std::string> LabelMisfits(const FitRules& rules = {}) {
    std::vector<std::string> problems;
    const std::vector<ShownLabel> labels = ShownLabels(rules);
    const std::vector<ShownPicture> pictures = ShownPictures(rules);
    auto say = [&](const ShownLabel& l, const std::string& what) {
        std::ostringstream s;
        s << l.path << " \"" << l.text->text << "\": " << what;
        problems.push_back(s.str());
    };
    for (size_t i = 0; i < labels.size(); ++i) {
        const ShownLabel& l = labels[i];
        if (!InsideRect(l.lines, l.box, rules.slackPx))
            say(l, "lines " + Describe(l.lines) + " leave the label's box " + Describe(l.box));
        if (l.backing && !InsideRect(l.lines, l.inner, rules.slackPx))
            say(l, "lines " + Describe(l.lines) + " run over the rim of " + PathOf(l.backing) +
                       " (inner part " + Describe(l.inner) + ")");
        if (l.onButton && l.lines.height > rules.twoLines * l.fontPx)
            say(l, "a button's caption on more than one line");
        if (l.fontPx + 0.05f < rules.minFontPx) {
            std::ostringstream s;
            s << "drawn at " << std::round(l.fontPx * 10) / 10 << " px, below " << rules.minFontPx << " px";
            say(l, s.str());
        }
        for (size_t j = 0; j < i; ++j)
            if (labels[j].backing == l.backing && OverlapRect(l.lines, labels[j].lines, rules.slackPx))
                say(l, "runs into " + labels[j].path + " \"" + labels[j].text->text + "\"");
        // Another picture on the same one (an icon, a button beside it) is neither under the
        // lines nor over them; one that hides them all is drawn instead of them (the plus
        // badge over an empty boost's count).
        if (l.backing)
            for (const ShownPicture& p : pictures)
                if (p.backing == l.backing && p.go != l.backing &&
                    OverlapRect(l.lines, p.rect, rules.coverPx) &&
                    !InsideRect(l.lines, p.rect, rules.slackPx))
                    say(l,
                        "lines " + Describe(l.lines) + " run into " + PathOf(p.go) + " " + Describe(p.rect));
    }
    // Texts in the world: readable, and across the screen clear of its sides (the world scrolls
    // up and down, so a text leaving at the top or the bottom is on its way out of view).
    if (const RenderDevice* device = RenderSystem::device()) {
        const float w = static_cast<float>(device->outputWidth()),
                    h = static_cast<float>(device->outputHeight());
        const float side = std::min(rules.rimShare * std::min(w, h),
                                    rules.maxRim * w / Canvas::kReferenceResolution.x);
        for (const ShownWorldLabel& l : ShownWorldLabels()) {
            std::ostringstream s;
            s << l.path << " \"" << l.text->text << "\": ";
            if (l.lines.x + rules.slackPx < side || l.lines.x + l.lines.width > w - side + rules.slackPx)
                problems.push_back(s.str() + "lines " + Describe(l.lines) + " run to the side of the screen");
            if (l.fontPx + 0.05f < rules.minFontPx) {
                s << "drawn at " << std::round(l.fontPx * 10) / 10 << " px, below " << rules.minFontPx
                  << " px";
                problems.push_back(s.str());
            }
        }
    }
    return problems;
}

}  // namespace mirlobo::testing
