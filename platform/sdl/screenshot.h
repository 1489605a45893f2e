#pragma once
// Screen capture: a surface or what a renderer shows, saved as PNG (or JPEG when the
// path ends in .jpg/.jpeg). False with a log line naming the path on failure.
#include <SDL.h>

#include <filesystem>

namespace mirlobo {

bool SavePng(SDL_Surface* surface, const std::filesystem::path& path);
bool SavePng(SDL_Renderer* renderer, const std::filesystem::path& path);
// Reads back the renderer's output into a new RGBA32 surface (caller frees), or null.
SDL_Surface* ReadRendererPixels(SDL_Renderer* renderer);

}  // namespace mirlobo
