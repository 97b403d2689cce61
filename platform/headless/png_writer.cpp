// SPDX-License-Identifier: GPL-2.0-or-later
// PNG output through libpng: an 8-bit paletted picture of the 16 colours.
#include "platform/headless/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include "platform/palette.h"

namespace vexa {

namespace {

// libpng reports errors by longjmp; this frame holds nothing with a destructor.
bool writePng(std::FILE* file, const Framebuffer& screen) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass; a libpng error in any later call jumps back here with a
    // nonzero value, so those calls need no checks of their own. png and info are not changed
    // after this point, which keeps their values defined after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, Framebuffer::kWidth, Framebuffer::kHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (std::size_t i = 0; i < 16; ++i) {
        // Each entry holds red, green and blue from the high byte down, and the cast keeps the low
        // 8 bits: 0xAA5500 gives 0xAA, 0x55 and 0x00.
        colours[i].red = static_cast<png_byte>(kPaletteRgb[i] >> 16);
        colours[i].green = static_cast<png_byte>(kPaletteRgb[i] >> 8);
        colours[i].blue = static_cast<png_byte>(kPaletteRgb[i]);
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < Framebuffer::kHeight; ++y) {
        // At 8 bits a pixel, a row is kWidth palette indices, one byte each, so row y starts y *
        // kWidth bytes in.
        png_write_row(png, screen.data() + static_cast<std::size_t>(y) * Framebuffer::kWidth);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void savePng(const std::string& path, const Framebuffer& screen) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    const bool written = writePng(file, screen);
    // Closed before either result is tested, so a failed write does not leak the handle. Closing
    // flushes buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write " + path);
}

}  // namespace vexa
