/*
 * Loads an image file with SDL_image and copies it into a tightly packed RGBA buffer; both SDL
 * surfaces are freed before it returns.
 */
#include "backend/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace backend {

bool ReadPng(const std::string& path, RgbaImage& out, std::string& error) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    error = "cannot read " + path + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  out.width = s->w;
  out.height = s->h;
  out.pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
  // Rows are copied one by one because a surface's pitch may exceed its width times 4, while the
  // output has no padding.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w) * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace backend
