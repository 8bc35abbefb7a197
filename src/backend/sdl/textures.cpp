#include "backend/sdl/textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

#include "backend/sdl/mipmaps.h"
#include "engine/assets.h"
#include "engine/log.h"

namespace backend {

TextureCache::~TextureCache() { Clear(); }

namespace {
// The file of a picture under the asset root.
std::string PictureFile(const std::string& relative) {
  std::string file = engine::AssetPath(relative);
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
  return file;
}

// The picture as R,G,B,A bytes, rows top first and packed (4 bytes a pixel keep every row
// aligned), or null with SDL_image's message when it is missing or unreadable.
SDL_Surface* DecodeRgba(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

// Decoded ahead by DecodeSpritesSoon, by file; taken (and owned) by the first user.
using Decoded = std::map<std::string, SDL_Surface*>;
std::future<Decoded>& PendingDecodes() {
  static std::future<Decoded> pending;
  return pending;
}
Decoded& ReadyDecodes() {
  static Decoded ready;
  return ready;
}

SDL_Surface* TakeDecoded(const std::string& file) {
  if (PendingDecodes().valid()) ReadyDecodes().merge(PendingDecodes().get());
  auto it = ReadyDecodes().find(file);
  if (it == ReadyDecodes().end()) return nullptr;
  SDL_Surface* s = it->second;
  ReadyDecodes().erase(it);
  return s;
}

void FreeDecoded() {
  if (PendingDecodes().valid()) ReadyDecodes().merge(PendingDecodes().get());
  for (auto& [file, s] : ReadyDecodes()) SDL_FreeSurface(s);
  ReadyDecodes().clear();
}
}  // namespace

void DecodeSpritesSoon(const std::vector<std::string>& names) {
  if (PendingDecodes().valid()) return;
  std::vector<std::string> files;
  for (const std::string& n : names) files.push_back(PictureFile("Sprites/" + n));
  IMG_Init(IMG_INIT_PNG);  // before the thread: it must not start SDL_image's libraries itself
  PendingDecodes() = std::async(std::launch::async, [files] {
    Decoded out;
    for (const std::string& f : files)
      if (!out.count(f))
        if (SDL_Surface* s = DecodeRgba(f)) out[f] = s;
    return out;
  });
}

std::vector<std::string> SpritesOfScene(const std::string& sceneText) {
  std::vector<std::string> names;
  const std::string key = "\"sprite\"";
  for (size_t at = sceneText.find(key); at != std::string::npos; at = sceneText.find(key, at + key.size())) {
    size_t colon = sceneText.find_first_not_of(" \t", at + key.size());
    if (colon == std::string::npos || sceneText[colon] != ':') continue;
    size_t open = sceneText.find_first_not_of(" \t", colon + 1);
    if (open == std::string::npos || sceneText[open] != '"') continue;
    size_t close = sceneText.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string name = sceneText.substr(open + 1, close - open - 1);
    // Only plain names: a scene file is not trusted to reach outside the sprite folder.
    if (!name.empty() && name.find("..") == std::string::npos && name.find('\\') == std::string::npos &&
        std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  return names;
}

void TextureCache::Clear() {
  FreeDecoded();
  for (auto& [k, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  for (auto& [k, t] : sprites_)
    if (t.id && t.id != atlas_) glDeleteTextures(1, &t.id);
  textures_.clear();
  sprites_.clear();
  if (white_.id) glDeleteTextures(1, &white_.id);
  white_ = {};
  if (atlas_) glDeleteTextures(1, &atlas_);
  atlas_ = 0;
  spriteWhite_ = {};
  packer_ = ShelfPacker(kAtlasFirstSize, 4);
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

namespace {
// The picture (decoded ahead, or now), or null when it is missing or unreadable.
SDL_Surface* LoadRgba(const std::string& relative) {
  std::string file = PictureFile(relative);
  if (SDL_Surface* ready = TakeDecoded(file)) return ready;
  SDL_Surface* rgba = DecodeRgba(file);
  if (!rgba) engine::Debug::LogWarning("missing picture " + relative + " (" + IMG_GetError() + ")");
  return rgba;
}

void Upload(const SDL_Surface& rgba, GlTexture& out, bool mipmaps) {
  glGenTextures(1, &out.id);
  glBindTexture(GL_TEXTURE_2D, out.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows go in top first, so v = 0 is the top of the picture, as the UV layouts expect.
  const auto* pixels = static_cast<const uint8_t*>(rgba.pixels);
  if (mipmaps)
    UploadWithMipmaps(pixels, rgba.w, rgba.h, GL_RGBA8, GL_RGBA, 4);  // rows of 4-byte pixels are packed
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.w, rgba.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  out.width = rgba.w;
  out.height = rgba.h;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
}
}  // namespace

bool TextureCache::Load(const std::string& relative, GlTexture& out, bool mipmaps) {
  SDL_Surface* rgba = LoadRgba(relative);
  if (!rgba) return false;
  Upload(*rgba, out, mipmaps);
  SDL_FreeSurface(rgba);
  return true;
}

// The gap around each sprite repeats its edge pixels, so filtering at its edges reads the
// sprite's own colours, as a texture of its own clamped at the edge would.
constexpr int kPad = 2;

GLuint TextureCache::NewAtlasTexture(int size) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// Twice the size: the old pictures are copied to the same pixels of the new texture, and
// the sprites already handed out are moved onto it (same place, halved coordinates).
bool TextureCache::GrowAtlas() {
  const int old = packer_.size(), size = old * 2;
  if (!atlas_ || size > kAtlasSize) return false;
  GLint drawing = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
  GLuint grown = NewAtlasTexture(size), from = 0;
  glGenFramebuffers(1, &from);
  glBindFramebuffer(GL_FRAMEBUFFER, from);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_, 0);
  bool copied = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Read back and written as pixels, not copied on the GPU: llvmpipe copies by drawing
  // into the new texture, and every later draw sampling a texture it drew into waits for
  // all queued drawing (see mipmaps.h). Only the old atlas, deleted below, is drawn from.
  if (copied) {
    std::vector<uint8_t> pixels(static_cast<size_t>(old) * static_cast<size_t>(old) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, old, old, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, grown);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, old, old, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
  glDeleteFramebuffers(1, &from);
  if (!copied) {
    glDeleteTextures(1, &grown);
    return false;
  }
  const float k = static_cast<float>(old) / static_cast<float>(size);
  auto move = [&](GlTexture& t) {
    if (t.id != atlas_) return;
    t.id = grown;
    for (float& c : t.uv) c *= k;
  };
  for (auto& [name, t] : sprites_) move(t);
  move(spriteWhite_);
  glDeleteTextures(1, &atlas_);
  atlas_ = grown;
  packer_.Grow(size);
  return true;
}

bool TextureCache::Place(const uint8_t* rgba, int w, int h, GlTexture& out) {
  if (!atlas_) atlas_ = NewAtlasTexture(packer_.size());
  int pw = w + 2 * kPad, ph = h + 2 * kPad, x = 0, y = 0;
  while (!packer_.Place(pw, ph, x, y))
    if (!GrowAtlas()) return false;
  std::vector<uint8_t> padded(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4);
  for (int r = 0; r < ph; ++r) {
    int sr = std::clamp(r - kPad, 0, h - 1);
    for (int c = 0; c < pw; ++c) {
      int sc = std::clamp(c - kPad, 0, w - 1);
      std::memcpy(&padded[(static_cast<size_t>(r) * static_cast<size_t>(pw) + static_cast<size_t>(c)) * 4],
                  rgba + (static_cast<size_t>(sr) * static_cast<size_t>(w) + static_cast<size_t>(sc)) * 4, 4);
    }
  }
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
  const float k = 1.0f / static_cast<float>(packer_.size());
  out.id = atlas_;
  out.width = w;
  out.height = h;
  out.uv[0] = static_cast<float>(x + kPad) * k;
  out.uv[1] = static_cast<float>(y + kPad) * k;
  out.uv[2] = static_cast<float>(x + kPad + w) * k;
  out.uv[3] = static_cast<float>(y + kPad + h) * k;
  return true;
}

bool TextureCache::LoadIntoAtlas(const std::string& relative, GlTexture& out) {
  SDL_Surface* rgba = LoadRgba(relative);
  if (!rgba) return false;
  bool large = rgba->w > kAtlasLargest || rgba->h > kAtlasLargest;
  // A large one, or one that finds the atlas full, gets a texture of its own.
  if (large || !Place(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, out)) Upload(*rgba, out, false);
  out.opaque = true;
  for (int y = 0; y < rgba->h && out.opaque; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    for (int x = 0; x < rgba->w; ++x)
      if (row[static_cast<size_t>(x) * 4 + 3] != 255) {
        out.opaque = false;
        break;
      }
  }
  SDL_FreeSurface(rgba);
  return true;
}

const GlTexture& TextureCache::SpriteWhite() {
  if (!spriteWhite_.id) {
    const uint8_t px[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    if (!Place(px, 4, 4, spriteWhite_)) spriteWhite_ = White();
    // Only its middle is sampled: plain white wherever the quad's corners fall.
    float du = (spriteWhite_.uv[2] - spriteWhite_.uv[0]) * 0.375f, dv = (spriteWhite_.uv[3] - spriteWhite_.uv[1]) * 0.375f;
    spriteWhite_.uv[0] += du, spriteWhite_.uv[2] -= du, spriteWhite_.uv[1] += dv, spriteWhite_.uv[3] -= dv;
    spriteWhite_.width = spriteWhite_.height = 1;
  }
  return spriteWhite_;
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
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.id ? it->second : SpriteWhite();
  if (!bordersLoaded_) LoadSpriteBorders();
  GlTexture t;
  LoadIntoAtlas("Sprites/" + name, t);
  if (auto it = borders_.find(name); it != borders_.end())
    for (int i = 0; i < 4; ++i) t.border[i] = it->second[static_cast<size_t>(i)];
  auto& slot = sprites_[name] = t;
  return slot.id ? slot : SpriteWhite();
}

}  // namespace backend
