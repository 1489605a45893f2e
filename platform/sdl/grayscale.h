#pragma once
// Grey copies of rasters for greyed-out controls, made on the CPU so that every renderer
// (the software one too) draws them without a shader.
#include <SDL.h>

namespace mirlobo {

// Turns every pixel of `s` into the grey of its brightness (luma weights 0.299, 0.587,
// 0.114), keeping alpha. Takes ownership of `s` and returns the surface to use instead
// (the same one, or a 32-bit RGBA copy of it); null for null.
SDL_Surface* Desaturate(SDL_Surface* s);

}  // namespace mirlobo
