// One GLSL body for both builds: the version line and, for GLSL ES 3.00, the default precisions are put in
// front here, so the renderer's shaders are written once in the common subset of GLSL 3.30 and ES 3.00.
#pragma once

#include <string>

namespace frontend {

// "#version 330 core" on the desktop; "#version 300 es" with high float and int precision in the browser.
const char* ShaderHeader();
// The header followed by `body` (a shader without a #version line).
std::string ShaderSource(const char* body);

}  // namespace frontend
