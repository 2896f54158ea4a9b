/*
 * Uploads pixel data to GL and remembers the result for each texture instance. Get returns at once
 * while the version matches, and otherwise refreshes the copy and stamps it with the current frame
 * number. EndFrame advances that number, so it has to run once per drawn frame for the ageing to
 * work.
 */
#include "gl_texture_cache.h"

#include "platform/render/texture.h"

namespace frontend {

GLuint CreateRgbaTexture(int width, int height, const void* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default minifying filter expects mipmaps; with none uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

GlTextureCache::~GlTextureCache() {
    for (auto& [key, e] : entries)
        glDeleteTextures(1, &e.id);
}

GLuint GlTextureCache::Get(const engine::Texture& texture) {
    // A first request creates a blank entry here, whose id 0 sends it to the creating branch
    // below.
    Entry& e = entries[texture.GetInstanceID()];
    e.lastUsed = frame;
    if (e.id != 0 && e.version == texture.Version()) return e.id;
    // Same size: the storage and the GL name are kept and only the pixels replaced.
    if (e.id != 0 && e.width == texture.Width() && e.height == texture.Height()) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.Rgba().data());
    } else {
        if (e.id != 0) glDeleteTextures(1, &e.id);
        e.id = CreateRgbaTexture(texture.Width(), texture.Height(), texture.Rgba().data());
        e.width = texture.Width();
        e.height = texture.Height();
    }
    e.version = texture.Version();
    return e.id;
}

void GlTextureCache::EndFrame() {
    ++frame;
    for (auto it = entries.begin(); it != entries.end();) {
        // An entry last used in frame 10 survives through 130 and goes at 131, since 131 - 10 =
        // 121.
        if (frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
