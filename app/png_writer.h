// Writing RGBA images as PNG files, for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Reverses the row order of a `width` x `height` RGBA image in place (GL reads bottom-up, files run
// top-down). Ignored when the buffer does not hold exactly that many pixels.
void FlipRows(std::vector<uint8_t>& rgba, int width, int height);

// `rgba` runs top-down. False (with the reason in `error`) when the size does not match or the file cannot be
// written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace frontend
