// Textures and UI sprites from PNG files under the asset root, uploaded once and kept.
// A missing picture is logged once and drawn as plain white (its material colour shows).
// UI sprites share one atlas texture (all but very large ones), so a screen of buttons,
// panels and icons draws from one texture; each sprite knows its place in it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/sdl/gl.h"
#include "backend/sdl/shelf_packer.h"

namespace backend {

struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  float border[4] = {0, 0, 0, 0};  // 9-slice border in pixels: left, bottom, right, top
  float uv[4] = {0, 0, 1, 1};      // the picture's place in the texture: u0, v0 (top), u1, v1
  bool opaque = false;             // a sprite with no see-through pixel
};

// Starts decoding these UI sprites (names as for TextureCache::Sprite) on another thread,
// so that the first screen's pictures are ready when the window and its GL context are
// (opening them takes the main thread some 70 ms that the decoding can use). The sprite
// cache takes them as it first needs them.
void DecodeSpritesSoon(const std::vector<std::string>& names);
// The sprite names a scene file's images use ("sprite": "name"), for DecodeSpritesSoon.
std::vector<std::string> SpritesOfScene(const std::string& sceneText);

class TextureCache {
 public:
  ~TextureCache();
  // "Textures/Skins/skin_3" (the extension is optional) -> the texture, or the white one.
  const GlTexture& Texture(const std::string& path);
  // A UI sprite by name ("btn_green"): assets/Sprites/<name>.png with its slicing border.
  const GlTexture& Sprite(const std::string& name);
  bool HasSprite(const std::string& name) const { return sprites_.count(name) != 0; }
  const GlTexture& White();
  // Plain white inside the sprite atlas, for images without a sprite.
  const GlTexture& SpriteWhite();
  void Clear();

  // The sprite atlas starts small (llvmpipe clears a new texture: a 2048x2048 one costs the
  // first frame some 16 ms) and doubles when a sprite no longer fits, up to kAtlasSize.
  static constexpr int kAtlasFirstSize = 1024;
  static constexpr int kAtlasSize = 2048;
  static constexpr int kAtlasLargest = 512;  // sprites larger than this get their own texture

 private:
  bool Load(const std::string& relative, GlTexture& out, bool mipmaps);
  bool LoadIntoAtlas(const std::string& relative, GlTexture& out);
  bool Place(const uint8_t* rgba, int w, int h, GlTexture& out);
  GLuint NewAtlasTexture(int size);
  bool GrowAtlas();
  void LoadSpriteBorders();
  std::map<std::string, GlTexture, std::less<>> textures_;
  std::map<std::string, GlTexture, std::less<>> sprites_;
  std::map<std::string, std::array<float, 4>, std::less<>> borders_;
  bool bordersLoaded_ = false;
  GlTexture white_, spriteWhite_;
  GLuint atlas_ = 0;
  ShelfPacker packer_{kAtlasFirstSize, 4};
};

}  // namespace backend
