/*
 * Converts between PNG files and vectors of packed pixels through libpng's simplified API. Both
 * readers share one routine and differ only in the format they ask for, which sets the bytes per
 * pixel. A libpng failure becomes an exception carrying the path and libpng's message.
 */
#include "png_image.h"

#include <png.h>

#include <stdexcept>

namespace korvald {

void writePng(const std::string& path, const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const std::uint32_t pixel : image.pixels) {
    // The top byte is left out, so 0xFF123456 is written as 12 34 56 and alpha is lost.
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel));
  }
  if (!png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

namespace {

// A PNG read in libpng's `format` (RGB or ARGB, one byte a channel), each pixel's channels
// packed into one value, the first in the highest byte.
RgbImage readPacked(const std::string& path, png_uint_32 format) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  }
  // Set only after the header is read, since the buffer size below comes from this format and the
  // file's width and height.
  png.format = format;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  // With no background colour given, removing alpha composites onto the buffer, whose zeros act as
  // black.
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  }
  RgbImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  const std::size_t channels = PNG_IMAGE_PIXEL_CHANNELS(format);
  image.pixels.reserve(bytes.size() / channels);
  for (std::size_t at = 0; at + channels <= bytes.size(); at += channels) {
    std::uint32_t pixel = 0;
    for (std::size_t channel = 0; channel < channels; ++channel) {
      // Bytes 12 34 56 become 0x123456; with alpha, FF 12 34 56 become 0xFF123456.
      pixel = pixel << 8 | bytes[at + channel];
    }
    image.pixels.push_back(pixel);
  }
  return image;
}

}  // namespace

RgbImage readPng(const std::string& path) {
  return readPacked(path, PNG_FORMAT_RGB);
}

RgbImage readPngWithAlpha(const std::string& path) {
  return readPacked(path, PNG_FORMAT_ARGB);
}

}  // namespace korvald
