#include "text_cache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gl_texture_cache.h"
#include "platform/storage/log.h"

namespace frontend {

TextCache::TextCache(std::string regularFont, std::string boldFont)
    : regularPath(std::move(regularFont)), boldPath(std::move(boldFont)) {
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) engine::Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries)
        glDeleteTextures(1, &e.text.texture);
    for (auto& [key, font] : fonts) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    if (ttfReady) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string& path = bold ? boldPath : regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr && bold) font = TTF_OpenFont(regularPath.c_str(), pixelSize);
    if (font == nullptr && !reportedMissing) {
        reportedMissing = true;
        engine::Log::Error("Cannot open font " + path + ": " + TTF_GetError());
    }
    fonts.emplace(key, font);
    return font;
}

TextTexture TextCache::Rasterise(const Key& key) {
    const auto& [text, pixelSize, bold, wrapWidth, lineAlign] = key;
    TTF_Font* font = ttfReady ? Font(pixelSize, bold) : nullptr;
    if (font == nullptr) return {};
    const int aligns[3] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    TTF_SetFontWrappedAlign(font, aligns[std::clamp(lineAlign, 0, 2)]);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    if (rendered == nullptr) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) return {};
    // The surface runs top-down; textures here run bottom-up like the engine's.
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::memcpy(pixels.data() + static_cast<size_t>(rgba->h - 1 - y) * rowBytes, src, rowBytes);
    }
    SDL_UnlockSurface(rgba);
    TextTexture out{CreateRgbaTexture(rgba->w, rgba->h, pixels.data()), rgba->w, rgba->h};
    SDL_FreeSurface(rgba);
    return out;
}

TextTexture TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int lineAlign) {
    if (text.empty() || pixelSize <= 0) return {};
    Key key{text, std::min(pixelSize, 512), bold, std::max(0, wrapWidth), std::clamp(lineAlign, 0, 2)};
    auto it = entries.find(key);
    if (it == entries.end()) it = entries.emplace(key, Entry{Rasterise(key), 0}).first;
    it->second.lastUsed = frame;
    return it->second.text;
}

void TextCache::EndFrame() {
    ++frame;
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.text.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
