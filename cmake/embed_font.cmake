# SPDX-License-Identifier: GPL-2.0-or-later
# Turns the console-data PSF1 font (gzip-compressed) into a C++ table of the
# 256 code-page-437 glyphs, 16 bytes each, so no bitmap is kept in the sources.
# Usage: cmake -DFONT=...psf.gz -DOUT=...cpp -P embed_font.cmake
execute_process(COMMAND gzip -dc ${FONT} OUTPUT_FILE ${OUT}.psf RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot decompress ${FONT}")
endif()
file(READ ${OUT}.psf hex HEX)
string(SUBSTRING "${hex}" 0 8 header)
# PSF1: magic 36 04, a mode byte, then the glyph height (16 = 0x10).
if(NOT header MATCHES "^3604..10$")
  message(FATAL_ERROR "${FONT} is not an 8x16 PSF1 font (header ${header})")
endif()
string(SUBSTRING "${hex}" 8 8192 glyphs)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyphs "${glyphs}")
file(WRITE ${OUT}
  "// Generated from ${FONT}; do not edit.\n"
  "#include \"platform/font.h\"\n"
  "namespace vexa {\n"
  "const std::array<std::uint8_t, 256 * 16> kGlyphs8x16 = {${glyphs}};\n"
  "}\n")
file(REMOVE ${OUT}.psf)
