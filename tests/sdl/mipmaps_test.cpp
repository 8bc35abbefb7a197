// Mipmap levels made on the processor: the driver's own rounding (a pair at a time, so a
// 2x2 block does not simply average), the centre texel of an odd size, the sizes of a whole
// chain, and a level brought up to date over a rectangle matching one made whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "backend/sdl/mipmaps.h"

namespace {

using backend::Downsample;
using backend::MipChain;

TEST(Mipmaps, BlocksRoundAPairAtATimeAcrossThenDown) {
  struct Case {
    std::vector<uint8_t> block;  // 2x2, rows top first
    uint8_t expected;
  };
  const Case cases[] = {
      {{0, 1, 0, 0}, 1},          // across rounds 0.5 up to 1, then (1 + 0) / 2 up again: not 0.25
      {{0, 0, 0, 1}, 1},          //
      {{10, 20, 30, 40}, 25},     // whole means stay whole
      {{255, 255, 255, 254}, 255},
      {{0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    uint8_t out = 7;
    Downsample(c.block.data(), 2, 2, &out, 1, 1, 1);
    EXPECT_EQ(out, c.expected) << int(c.block[0]) << " " << int(c.block[1]) << " " << int(c.block[2]) << " " << int(c.block[3]);
  }
  // Channels are filtered apart.
  const uint8_t rgba[16] = {0, 10, 200, 255, 1, 20, 200, 255, 0, 30, 100, 255, 0, 40, 100, 0};
  uint8_t out[4] = {};
  Downsample(rgba, 2, 2, out, 1, 1, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 25, 150, 192}));
}

TEST(Mipmaps, AnOddSizeTakesTheTexelAtTheCentre) {
  const uint8_t three[9] = {0, 0, 0, 0, 90, 0, 0, 0, 0};
  uint8_t out = 0;
  Downsample(three, 3, 3, &out, 1, 1, 1);
  EXPECT_EQ(out, 90);
}

TEST(Mipmaps, ChainsGoDownToOneTexel) {
  const std::pair<int, int> sizes[] = {{96, 96}, {16, 256}, {64, 16}, {1, 1}};
  for (auto [w, h] : sizes) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 128);
    auto chain = MipChain(pixels.data(), w, h, 4);
    int cw = w, ch = h;
    for (const auto& level : chain) {
      cw = backend::MipSize(cw), ch = backend::MipSize(ch);
      ASSERT_EQ(level.size(), static_cast<size_t>(cw * ch * 4)) << w << "x" << h;
      for (uint8_t v : level) ASSERT_EQ(v, 128);  // an even colour stays the same
    }
    EXPECT_EQ(cw, 1);
    EXPECT_EQ(ch, 1);
  }
}

TEST(Mipmaps, ARectangleBroughtUpToDateMatchesTheWholeLevel) {
  const int n = 16;
  std::vector<uint8_t> fine(n * n), whole(n / 2 * n / 2), part(n / 2 * n / 2, 0);
  for (int i = 0; i < n * n; ++i) fine[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 % 251);
  Downsample(fine.data(), n, n, whole.data(), n / 2, n / 2, 1);
  Downsample(fine.data(), n, n, part.data(), n / 2, n / 2, 1, 2, 1, 5, 7);
  for (int y = 0; y < n / 2; ++y)
    for (int x = 0; x < n / 2; ++x) {
      bool inside = x >= 2 && x < 5 && y >= 1 && y < 7;
      size_t i = static_cast<size_t>(y * n / 2 + x);
      EXPECT_EQ(part[i], inside ? whole[i] : 0) << x << "," << y;
    }
}

}  // namespace
