/*
 * Builds and frees a framebuffer object backed by two renderbuffers, RGBA8 for colour and 24 bits
 * for depth. Create first frees what the object held, and a failed completeness check and the
 * destructor go through the same Release.
 */
#include "gl_framebuffer.h"

namespace frontend {

GlFramebuffer::~GlFramebuffer() {
    Release();
}

void GlFramebuffer::Release() {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (color != 0) glDeleteRenderbuffers(1, &color);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a repeated Release do nothing, which the destructor relies on after a
    // failed Create.
    fbo = color = depth = 0;
}

bool GlFramebuffer::Create(int w, int h, std::string& error) {
    Release();
    if (w <= 0 || h <= 0) {
        error = "offscreen target needs a positive size";
        return false;
    }
    width = w;
    height = h;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The default framebuffer is bound on success too, so callers must Bind this target before
    // drawing into it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen target incomplete (status " + std::to_string(status) + ")";
        Release();
        return false;
    }
    return true;
}

}  // namespace frontend
