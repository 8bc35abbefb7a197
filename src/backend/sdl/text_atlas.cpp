#include "backend/sdl/text_atlas.h"

#include <algorithm>
#include <cstring>

#include "backend/sdl/mipmaps.h"
#include "engine/log.h"

namespace backend {

TextAtlas::~TextAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void TextAtlas::Reset() {
  places_.clear();
  packer_.Clear();
  ++generation_;
}

void TextAtlas::MakeTexture() {
  if (texture_) return;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Text pictures are white with the glyphs in alpha: one byte a pixel holds them, read
  // back as white with that alpha. A quarter of the memory, which a software renderer
  // clears when the texture is made, on the first frame that shows a text.
  if (mipmaps_) {
    // The coarse levels average over everything, unused space too: start transparent.
    // Every level has its copy here, so the levels a new picture changes are made on the
    // processor (see mipmaps.h).
    for (int size = kSize, level = 0; size >= 1; size /= 2, ++level) {
      levels_.emplace_back(static_cast<size_t>(size) * static_cast<size_t>(size), uint8_t{0});
      glTexImage2D(GL_TEXTURE_2D, level, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, levels_.back().data());
    }
  } else {
    // Only the pictures and their gaps are ever read, and each is written with its gap.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool TextAtlas::Has(const TextKey& key) const { return places_.count(key) != 0; }

const AtlasPlace* TextAtlas::Get(const TextKey& key, TextCache& text) {
  if (auto it = places_.find(key); it != places_.end()) return it->second.width > 0 ? &it->second : nullptr;
  int w = 0, h = 0;
  bool drawn = text.Draw(key, pixels_, w, h);
  return Put(key, drawn ? pixels_.data() : nullptr, w, h);
}

const AtlasPlace* TextAtlas::Put(const TextKey& key, const uint8_t* rgba, int w, int h) {
  if (auto it = places_.find(key); it != places_.end()) return it->second.width > 0 ? &it->second : nullptr;
  MakeTexture();
  AtlasPlace place;
  if (!rgba) {
    places_[key] = place;
    return nullptr;
  }
  // The picture's alpha goes in with its gap, so whatever an earlier, emptied atlas left
  // there is overwritten with transparency.
  int pw = w + 2 * kGap, ph = h + 2 * kGap, x = 0, y = 0;
  if (pw > kSize || ph > kSize) {
    // Would never fit: emptying the atlas for it would only redraw every plate each frame.
    engine::Debug::LogWarning("a world text is too large to draw: " + key.text.substr(0, 40));
    places_[key] = place;
    return nullptr;
  }
  if (!packer_.Place(pw, ph, x, y)) {
    Reset();
    if (!packer_.Place(pw, ph, x, y)) {
      places_[key] = place;
      return nullptr;
    }
  }
  padded_.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0);
  for (int r = 0; r < h; ++r) {
    uint8_t* to = padded_.data() + static_cast<size_t>(r + kGap) * static_cast<size_t>(pw) + kGap;
    const uint8_t* from = rgba + static_cast<size_t>(r) * static_cast<size_t>(w) * 4;
    for (int c = 0; c < w; ++c) to[c] = from[static_cast<size_t>(c) * 4 + 3];
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RED, GL_UNSIGNED_BYTE, padded_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (mipmaps_) {
    for (int r = 0; r < ph; ++r)
      std::memcpy(levels_[0].data() + static_cast<size_t>(y + r) * kSize + static_cast<size_t>(x),
                  padded_.data() + static_cast<size_t>(r) * static_cast<size_t>(pw), static_cast<size_t>(pw));
    if (!dirty_) changed_ = {x, y, x + pw, y + ph};
    changed_ = {std::min(changed_[0], x), std::min(changed_[1], y), std::max(changed_[2], x + pw), std::max(changed_[3], y + ph)};
    dirty_ = true;
  }
  const float k = 1.0f / kSize;
  place = {static_cast<float>(x + kGap) * k, static_cast<float>(y + kGap) * k, static_cast<float>(x + kGap + w) * k,
           static_cast<float>(y + kGap + h) * k, w, h};
  return &(places_[key] = place);
}

void TextAtlas::Finish() {
  if (!dirty_) return;
  dirty_ = false;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Each level's changed texels: those over the finer level's changed ones (sizes halve
  // exactly, so a texel covers two of the finer level's in each direction).
  auto [x0, y0, x1, y1] = changed_;
  for (size_t level = 1, size = kSize / 2; level < levels_.size(); ++level, size /= 2) {
    x0 /= 2, y0 /= 2, x1 = (x1 + 1) / 2, y1 = (y1 + 1) / 2;
    const int n = static_cast<int>(size);
    Downsample(levels_[level - 1].data(), n * 2, n * 2, levels_[level].data(), n, n, 1, x0, y0, x1, y1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, n);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), x0, y0, x1 - x0, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    levels_[level].data() + static_cast<size_t>(y0) * size + static_cast<size_t>(x0));
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace backend
