// An offscreen colour + depth target, so screenshots read back pixels the window system cannot hide or
// scale. Needs a current GL context for its whole life.
#pragma once

#include <string>

#include "gl_api.h"

namespace frontend {

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // False with the reason in `error` when GL cannot make a complete target of that size.
    bool Create(int width, int height, std::string& error);
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo); }
    static void BindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    void Release();
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

}  // namespace frontend
