#include "gl_shader_source.h"

namespace frontend {

const char* ShaderHeader() {
#ifdef __EMSCRIPTEN__
    // ES fragment shaders have no default float precision; highp keeps fog distances and radial-fill
    // angles as exact as on the desktop (every WebGL2 device has it in both stages).
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

std::string ShaderSource(const char* body) {
    return std::string(ShaderHeader()) + body;
}

}  // namespace frontend
