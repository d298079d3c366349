# Writes a C++ source file holding an 8x16 PSF1 font of 256 glyphs as a VgaFont.
#   cmake -DFONT=font.psf[.gz] -DOUTPUT=vga_font.cpp -P embed_font.cmake
if(NOT FONT OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DFONT=<psf font> -DOUTPUT=<source> -P embed_font.cmake")
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
set(psf "${FONT}")
if(FONT MATCHES "\\.gz$")
  set(psf "${OUTPUT}.psf")
  execute_process(COMMAND gzip -dc "${FONT}" OUTPUT_FILE "${psf}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot unpack the font ${FONT}")
  endif()
endif()
file(READ "${psf}" header LIMIT 4 HEX)
# PSF1: the magic 36 04, a mode byte (bit 0 set means 512 glyphs), the glyph height.
if(NOT header MATCHES "^3604(..)10$")
  message(FATAL_ERROR "${FONT} is not a PSF1 font of 8x16 glyphs")
endif()
math(EXPR wide "0x${CMAKE_MATCH_1} & 1")
if(wide)
  message(FATAL_ERROR "${FONT} has 512 glyphs; the VGA has 256")
endif()
file(READ "${psf}" glyphs OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${glyphs}" length)
if(NOT length EQUAL 8192)
  message(FATAL_ERROR "${FONT} ends before its 256th glyph")
endif()
# Eight bytes a line, half a glyph (CMake's replacements reach only \\9).
string(REGEX REPLACE "(..)(..)(..)(..)(..)(..)(..)(..)"
       "    0x\\1, 0x\\2, 0x\\3, 0x\\4, 0x\\5, 0x\\6, 0x\\7, 0x\\8,\n" rows "${glyphs}")
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${FONT} when the program was built; do not edit.\n"
     "#include \"machine/vga_font.h\"\n\n"
     "namespace korvald {\n\n"
     "const VgaFont kVgaRomFont = {{\n${rows}}};\n\n"
     "}  // namespace korvald\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
