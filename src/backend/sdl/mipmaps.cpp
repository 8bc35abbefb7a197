/*
 * Builds the smaller levels of a texture on the CPU and uploads them with the full-size picture.
 * UploadWithMipmaps sends level 0, then the levels from MipChain, which makes each one from the
 * level before it with Downsample. Pixels are 8 bits a channel in tightly packed rows throughout.
 */
#include "backend/sdl/mipmaps.h"

#include <algorithm>
#include <cmath>

namespace backend {

namespace {
// Rounds to the nearest whole level, halves upwards: 10 and 13 at 0.5 give 12.
int Lerp(int a, int b, float t) { return static_cast<int>(std::floor(static_cast<float>(a) + static_cast<float>(b - a) * t + 0.5f)); }
}  // namespace

// Fills only the texels from (x0, y0) up to but not including (x1, y1), leaving the rest of coarse
// alone; a negative x1 or y1 means the full size. The buffers must not overlap.
void Downsample(const uint8_t* fine, int fw, int fh, uint8_t* coarse, int cw, int ch, int channels, int x0, int y0, int x1,
                int y1) {
  if (x1 < 0) x1 = cw;
  if (y1 < 0) y1 = ch;
  const float sx = static_cast<float>(fw) / static_cast<float>(cw), sy = static_cast<float>(fh) / static_cast<float>(ch);
  for (int y = y0; y < y1; ++y) {
    // The texel's centre in the finer level, less half a texel: the two rows it lies between.
    float fy = (static_cast<float>(y) + 0.5f) * sy - 0.5f;
    int ya = std::clamp(static_cast<int>(std::floor(fy)), 0, fh - 1), yb = std::min(ya + 1, fh - 1);
    float wy = std::clamp(fy - static_cast<float>(ya), 0.0f, 1.0f);
    const uint8_t* ra = fine + static_cast<size_t>(ya) * static_cast<size_t>(fw) * static_cast<size_t>(channels);
    const uint8_t* rb = fine + static_cast<size_t>(yb) * static_cast<size_t>(fw) * static_cast<size_t>(channels);
    uint8_t* out = coarse + static_cast<size_t>(y) * static_cast<size_t>(cw) * static_cast<size_t>(channels);
    for (int x = x0; x < x1; ++x) {
      // Going from 4 to 2 texels, x = 1 gives 2.5, an even mix of texels 2 and 3. From 5 to 2 it
      // gives 3.25, a quarter of the way from 3 to 4.
      float fx = (static_cast<float>(x) + 0.5f) * sx - 0.5f;
      int xa = std::clamp(static_cast<int>(std::floor(fx)), 0, fw - 1), xb = std::min(xa + 1, fw - 1);
      float wx = std::clamp(fx - static_cast<float>(xa), 0.0f, 1.0f);
      // Each step rounds to whole levels, as the driver's 8-bit filtering does: across,
      // then down (for an exact halving, the rounded mean of each pair, then of the two).
      for (int c = 0; c < channels; ++c) {
        int top = Lerp(ra[xa * channels + c], ra[xb * channels + c], wx);
        int bottom = Lerp(rb[xa * channels + c], rb[xb * channels + c], wx);
        out[x * channels + c] = static_cast<uint8_t>(Lerp(top, bottom, wy));
      }
    }
  }
}

// Level 0 is not in the result, so a 1x1 picture returns an empty list.
std::vector<std::vector<uint8_t>> MipChain(const uint8_t* pixels, int width, int height, int channels) {
  std::vector<std::vector<uint8_t>> levels;
  const uint8_t* fine = pixels;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    int cw = MipSize(w), chh = MipSize(h);
    std::vector<uint8_t> level(static_cast<size_t>(cw) * static_cast<size_t>(chh) * static_cast<size_t>(channels));
    Downsample(fine, w, h, level.data(), cw, chh, channels);
    levels.push_back(std::move(level));
    // Points into the stored level, since the local one has been moved from and ends with this
    // pass.
    fine = levels.back().data();
    w = cw, h = chh;
  }
  return levels;
}

// Works on the texture bound to GL_TEXTURE_2D. The channel count must match format.
void UploadWithMipmaps(const uint8_t* pixels, int width, int height, GLenum internalFormat, GLenum format, int channels) {
  // GL expects rows padded to 4 bytes by default; a row of 3 RGB texels is 9 bytes here, not 12.
  // The default is put back at the end for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  int w = width, h = height, level = 1;
  for (const std::vector<uint8_t>& l : MipChain(pixels, width, height, channels)) {
    // Repeats MipChain's size steps, as the levels carry no sizes of their own.
    w = MipSize(w), h = MipSize(h);
    glTexImage2D(GL_TEXTURE_2D, level++, static_cast<GLint>(internalFormat), w, h, 0, format, GL_UNSIGNED_BYTE, l.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace backend
