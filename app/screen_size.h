// The `--size WxH` option of the executable.
#pragma once

#include <optional>
#include <string>

namespace frontend {

struct ScreenSize {
    int width = 720;
    int height = 1280;
};

// "720x1280" -> {720, 1280}; none unless both sides are whole numbers from 1 to 16384.
std::optional<ScreenSize> ParseScreenSize(const std::string& text);

}  // namespace frontend
