// SPDX-License-Identifier: GPL-2.0-or-later
// Saves a framebuffer as a PNG picture in the palette's exact colours.
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace vexa {

// Throws std::runtime_error when the file cannot be written.
void savePng(const std::string& path, const Framebuffer& screen);

}  // namespace vexa
