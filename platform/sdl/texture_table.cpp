/*
 * Ids come from a counter that only rises, so a removed id is not handed out again.
 */
#include "platform/sdl/texture_table.h"

namespace mirlobo {

TextureId TextureTable::Add(SDL_Texture* texture, int w, int h, bool opaque) {
    const TextureId id = next_++;
    entries_[id] = {texture, w, h, opaque};
    return id;
}

void TextureTable::Remove(TextureId id) {
    auto it = entries_.find(id);
    // Removing an id twice destroys its texture once.
    if (it == entries_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
}

const TextureTable::Entry* TextureTable::Find(TextureId id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

TextureTable::~TextureTable() {
    // Must run before SDL_DestroyRenderer, which frees the renderer's textures itself.
    for (auto& [id, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

}  // namespace mirlobo
