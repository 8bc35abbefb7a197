#include "backend/sdl/sdl_asset_reader.h"

#include <SDL.h>

namespace backend {

std::optional<std::string> SdlAssetReader::Read(std::string_view relative) {
  std::string path = root_.empty() ? std::string(relative) : root_ + "/" + std::string(relative);
  SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
  if (!in) return std::nullopt;
  std::string text;
  // The size is only a hint: a packed or compressed asset may not know it.
  if (Sint64 size = SDL_RWsize(in); size > 0) text.reserve(static_cast<size_t>(size));
  char buffer[16384];
  for (;;) {
    size_t n = SDL_RWread(in, buffer, 1, sizeof buffer);
    if (n == 0) break;
    text.append(buffer, n);
  }
  SDL_RWclose(in);
  return text;
}

}  // namespace backend
