// Reading a PNG back into memory (screenshot checks, tools), without SDL types.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows top first, R G B A
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
};

bool ReadPng(const std::string& path, RgbaImage& out, std::string& error);

}  // namespace backend
