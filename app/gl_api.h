// The GL entry points for both builds: OpenGL 3.3 core on the desktop (Linux's libGL exports them directly,
// so no loader is needed) and OpenGL ES 3.0 in the browser, where the toolchain maps it onto WebGL2.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// ES names the float form only; the renderer keeps the desktop's name.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
