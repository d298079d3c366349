#pragma once
// PNG files of 0xRRGGBB pixels, through libpng: the README's pictures, and the pictures the
// window and page tests compare.
#include <cstdint>
#include <string>
#include <vector>

namespace korvald {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB (0xAARRGGBB with alpha), row by row
};

// Writes `image` as an 8-bit RGB PNG; throws std::runtime_error when it cannot.
void writePng(const std::string& path, const RgbImage& image);
// Reads any PNG as RGB (alpha dropped); throws std::runtime_error when it cannot.
RgbImage readPng(const std::string& path);
// Reads any PNG with its alpha, as 0xAARRGGBB pixels; throws std::runtime_error when it cannot.
RgbImage readPngWithAlpha(const std::string& path);

}  // namespace korvald
