#pragma once
// Ids for SDL textures handed to drawing code, so a stale id never reaches a freed texture.
#include <SDL.h>

#include <unordered_map>

#include "platform/render/render_device.h"

namespace mirlobo {

class TextureTable {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // every texel is fully opaque: drawn untinted it needs no blending
    };
    TextureId Add(SDL_Texture* texture, int w, int h, bool opaque = false);
    // Forgets the id and destroys its texture.
    void Remove(TextureId id);
    const Entry* Find(TextureId id) const;
    size_t size() const { return entries_.size(); }
    ~TextureTable();

  private:
    std::unordered_map<TextureId, Entry> entries_;
    TextureId next_ = 1;
};

}  // namespace mirlobo
