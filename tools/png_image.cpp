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
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel));
  }
  if (!png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

namespace {

// The pixels of a PNG in libpng's `format` (RGB or ARGB), one byte a channel.
std::vector<std::uint8_t> readBytes(const std::string& path, png_uint_32 format, int& width,
                                    int& height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  }
  png.format = format;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  }
  width = static_cast<int>(png.width);
  height = static_cast<int>(png.height);
  return bytes;
}

}  // namespace

RgbImage readPng(const std::string& path) {
  RgbImage image;
  const std::vector<std::uint8_t> bytes =
      readBytes(path, PNG_FORMAT_RGB, image.width, image.height);
  image.pixels.reserve(bytes.size() / 3);
  for (std::size_t at = 0; at + 2 < bytes.size(); at += 3) {
    image.pixels.push_back(std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
                           bytes[at + 2]);
  }
  return image;
}

RgbImage readPngWithAlpha(const std::string& path) {
  RgbImage image;
  const std::vector<std::uint8_t> bytes =
      readBytes(path, PNG_FORMAT_ARGB, image.width, image.height);
  image.pixels.reserve(bytes.size() / 4);
  for (std::size_t at = 0; at + 3 < bytes.size(); at += 4) {
    image.pixels.push_back(std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]);
  }
  return image;
}

}  // namespace korvald
