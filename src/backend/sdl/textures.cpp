#include "backend/sdl/textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"

namespace backend {

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto* m : {&textures_, &sprites_})
    for (auto& [k, t] : *m)
      if (t.id) glDeleteTextures(1, &t.id);
  textures_.clear();
  sprites_.clear();
  if (white_.id) glDeleteTextures(1, &white_.id);
  white_ = {};
}

const GlTexture& TextureCache::White() {
  if (!white_.id) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_.id);
    glBindTexture(GL_TEXTURE_2D, white_.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    white_.width = white_.height = 1;
  }
  return white_;
}

bool TextureCache::Load(const std::string& relative, GlTexture& out, bool mipmaps) {
  std::string file = engine::AssetPath(relative);
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) {
    engine::Debug::LogWarning("missing picture " + relative + " (" + IMG_GetError() + ")");
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(raw);
  if (!rgba) return false;
  glGenTextures(1, &out.id);
  glBindTexture(GL_TEXTURE_2D, out.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows go in top first, so v = 0 is the top of the picture, as the UV layouts expect.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  out.width = rgba->w;
  out.height = rgba->h;
  SDL_FreeSurface(rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return true;
}

const GlTexture& TextureCache::Texture(const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second.id ? it->second : White();
  GlTexture t;
  Load(path, t, true);
  auto& slot = textures_[path] = t;
  return slot.id ? slot : White();
}

void TextureCache::LoadSpriteBorders() {
  bordersLoaded_ = true;
  auto text = engine::ReadAssetText("Sprites/sprites.json");
  if (!text) return;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    engine::Debug::LogWarning("Sprites/sprites.json: not a JSON object");
    return;
  }
  for (auto& [name, info] : j.items()) {
    // Either {"border": [left, top, right, bottom]} or the list itself.
    const nlohmann::json* b = &info;
    if (info.is_object()) {
      auto it = info.find("border");
      if (it == info.end()) continue;
      b = &*it;
    }
    if (!b->is_array() || b->size() != 4) continue;
    std::array<float, 4> v{};
    for (size_t i = 0; i < 4; ++i) v[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0;
    borders_[name] = {v[0], v[3], v[2], v[1]};  // stored as left, bottom, right, top
  }
}

const GlTexture& TextureCache::Sprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.id ? it->second : White();
  if (!bordersLoaded_) LoadSpriteBorders();
  GlTexture t;
  Load("Sprites/" + name, t, false);
  if (auto it = borders_.find(name); it != borders_.end())
    for (int i = 0; i < 4; ++i) t.border[i] = it->second[static_cast<size_t>(i)];
  auto& slot = sprites_[name] = t;
  return slot.id ? slot : White();
}

}  // namespace backend
