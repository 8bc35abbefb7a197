// Textures and UI sprites from PNG files under the asset root, uploaded once and kept.
// A missing picture is logged once and drawn as plain white (its material colour shows).
#pragma once
#include <array>
#include <map>
#include <string>

#include "backend/sdl/gl.h"

namespace backend {

struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  float border[4] = {0, 0, 0, 0};  // 9-slice border in pixels: left, bottom, right, top
};

class TextureCache {
 public:
  ~TextureCache();
  // "Textures/Skins/skin_3" (the extension is optional) -> the texture, or the white one.
  const GlTexture& Texture(const std::string& path);
  // A UI sprite by name ("btn_green"): assets/Sprites/<name>.png with its slicing border.
  const GlTexture& Sprite(const std::string& name);
  const GlTexture& White();
  void Clear();

 private:
  bool Load(const std::string& relative, GlTexture& out, bool mipmaps);
  void LoadSpriteBorders();
  std::map<std::string, GlTexture, std::less<>> textures_;
  std::map<std::string, GlTexture, std::less<>> sprites_;
  std::map<std::string, std::array<float, 4>, std::less<>> borders_;
  bool bordersLoaded_ = false;
  GlTexture white_;
};

}  // namespace backend
