#include "backend/sdl/text_atlas.h"

#include <algorithm>
#include <cstring>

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

const AtlasPlace* TextAtlas::Get(const TextKey& key, TextCache& text) {
  if (auto it = places_.find(key); it != places_.end()) return it->second.width > 0 ? &it->second : nullptr;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (mipmaps_) {
      // The coarse levels average over everything, unused space too: start transparent.
      std::vector<uint8_t> clear(static_cast<size_t>(kSize) * kSize * 4, 0);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
      glGenerateMipmap(GL_TEXTURE_2D);
    } else {
      // Only the pictures and their gaps are ever read, and each is written with its gap.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  AtlasPlace place;
  int w = 0, h = 0;
  if (!text.Draw(key, pixels_, w, h)) {
    places_[key] = place;
    return nullptr;
  }
  // The picture goes in with its gap, so whatever an earlier, emptied atlas left there is
  // overwritten with transparency. The gap is transparent white, like the picture around
  // its glyphs: a tinted text reads the same colour wherever filtering reaches.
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
  padded_.resize(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4);
  for (size_t i = 0; i < padded_.size(); i += 4) padded_[i] = padded_[i + 1] = padded_[i + 2] = 255, padded_[i + 3] = 0;
  for (int r = 0; r < h; ++r)
    std::memcpy(padded_.data() + (static_cast<size_t>(r + kGap) * static_cast<size_t>(pw) + kGap) * 4,
                pixels_.data() + static_cast<size_t>(r) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded_.data());
  dirty_ = mipmaps_;
  const float k = 1.0f / kSize;
  place = {static_cast<float>(x + kGap) * k, static_cast<float>(y + kGap) * k, static_cast<float>(x + kGap + w) * k,
           static_cast<float>(y + kGap + h) * k, w, h};
  return &(places_[key] = place);
}

void TextAtlas::Finish() {
  if (!dirty_) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glGenerateMipmap(GL_TEXTURE_2D);
  dirty_ = false;
}

}  // namespace backend
