// One texture holding the pictures of many short texts (the name and rank plates over the
// balls, the UI's labels), so they all draw from one texture in one draw. It holds their
// alpha, one byte a pixel, read back as white with that alpha. Pictures are packed on shelves
// with a transparent gap around each, wide enough that the coarser mipmap levels of one
// do not bleed into its neighbour. When the texture is full it starts again empty; the
// generation number then changes, and a caller that took places earlier in the same frame
// must take them again.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "backend/sdl/gl.h"
#include "backend/sdl/shelf_packer.h"
#include "backend/sdl/text.h"

namespace backend {

struct AtlasPlace {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the top row of the picture
  int width = 0, height = 0;            // the picture's own pixels
};

class TextAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kGap = 8;  // pixels around each picture (three mipmap levels)

  // With mipmaps for texts seen small and far off in the world; without for the UI's,
  // drawn at their own size.
  explicit TextAtlas(bool mipmaps = true) : mipmaps_(mipmaps) {}
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  // The place of `key`'s picture, drawn into the atlas the first time; null when the text
  // cannot be drawn or is larger than the atlas.
  const AtlasPlace* Get(const TextKey& key, TextCache& text);
  // Makes the texture now, if it is not made yet (the first Put otherwise does).
  void MakeTexture();
  // Whether `key` has been asked for (with a place or without).
  bool Has(const TextKey& key) const;
  // As Get, with the picture drawn already (RGBA, w x h; null when it could not be drawn).
  const AtlasPlace* Put(const TextKey& key, const uint8_t* rgba, int w, int h);
  // Brings the coarser levels up to date after new pictures went in (once a frame).
  void Finish();
  GLuint id() const { return texture_; }
  int generation() const { return generation_; }
  size_t size() const { return places_.size(); }

 private:
  void Reset();

  GLuint texture_ = 0;
  std::map<TextKey, AtlasPlace> places_;  // a text that cannot be drawn has a 0x0 place
  ShelfPacker packer_{kSize, kGap};
  bool mipmaps_;
  int generation_ = 0;
  bool dirty_ = false;  // pictures went in since the coarser levels were last made
  std::array<int, 4> changed_{};  // the texels they cover: x0, y0, x1, y1 (ends excluded)
  std::vector<std::vector<uint8_t>> levels_;  // with mipmaps: every level, finest first
  std::vector<uint8_t> pixels_, padded_;
};

}  // namespace backend
