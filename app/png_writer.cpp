/*
 * Prepares RGBA pixels, four bytes each, and stores them as PNG through stb_image_write, whose
 * implementation is compiled here and so must not be defined in a second source file. WritePng
 * keeps the row order it is given, so bottom-up pixels go through FlipRows first.
 */
#include "png_writer.h"

#include <algorithm>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace frontend {

void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const size_t row = static_cast<size_t>(width) * 4;
    if (rgba.size() != row * static_cast<size_t>(height)) return;
    // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 trade places and row 2
    // stays.
    for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(top * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(bottom * row));
    }
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "image size does not match its pixels";
        return false;
    }
    // The error code keeps directory creation from throwing; if it fails, the write below fails
    // and reports it.
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace frontend
