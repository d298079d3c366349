// Writes a C++ source file holding a PNG icon's pixels as the window's icon, so that the
// program shows it without reading a file or linking an image library.
//
//   korvald_embed_icon ICON.png OUTPUT.cpp
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "png_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: korvald_embed_icon ICON.png OUTPUT.cpp\n";
    return 2;
  }
  const std::string output = argv[2];
  try {
    const korvald::RgbImage icon = korvald::readPngWithAlpha(argv[1]);
    // Written beside the output and renamed, so that a failed run leaves no half a file.
    const std::string written = output + ".tmp";
    {
      std::ofstream out(written);
      out << "// Generated from " << argv[1] << " when the program was built; do not edit.\n"
          << "#include \"platform/window/window_icon.h\"\n\n"
          << "namespace korvald {\nnamespace {\n\nconst std::uint32_t kPixels[] = {\n";
      char value[16];
      for (std::size_t at = 0; at < icon.pixels.size(); ++at) {
        std::snprintf(value, sizeof value, "0x%08X,", static_cast<unsigned>(icon.pixels[at]));
        out << (at % 8 == 0 ? "    " : " ") << value << (at % 8 == 7 ? "\n" : "");
      }
      out << "};\n\n}  // namespace\n\nconst WindowIcon kWindowIcon = {" << icon.width << ", "
          << icon.height << ", kPixels};\n\n}  // namespace korvald\n";
      if (!out.flush()) throw std::runtime_error("cannot write " + written);
    }
    std::filesystem::rename(written, output);
  } catch (const std::exception& error) {
    std::cerr << "korvald_embed_icon: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
