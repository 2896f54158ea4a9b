// GPU copies of the engine's CPU-side textures, keyed by instance id and re-uploaded when a texture's version
// changes. Textures not drawn for a while are dropped, so destroyed ones do not pin GPU memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "gl_api.h"

namespace engine {
class Texture;
}

namespace frontend {

// A new RGBA8 texture from `rgba` (rows bottom-up), bilinear and clamped at the edges.
GLuint CreateRgbaTexture(int width, int height, const void* rgba);

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    GLuint Get(const engine::Texture& texture);
    // Frees textures that were not asked for in the last `kKeepFrames` frames.
    void EndFrame();
    size_t Size() const { return entries.size(); }

private:
    static constexpr uint64_t kKeepFrames = 120;
    struct Entry {
        GLuint id = 0;
        unsigned version = 0;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<int, Entry> entries;
    uint64_t frame = 0;
};

}  // namespace frontend
