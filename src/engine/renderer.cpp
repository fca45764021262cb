#include "engine/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Textures are kept well below the 2048 limit of older renderers; larger
// images are split into chunks.
constexpr int CHUNK = 1024;
// A texture unused for this many frames is released (its image may be gone).
constexpr std::uint64_t EVICT_AFTER = 180;

SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
        case BlendMode::ADD: return SDL_BLENDMODE_ADD;
        case BlendMode::MULTIPLY: return SDL_BLENDMODE_MOD;
        case BlendMode::SCREEN: return SDL_BLENDMODE_ADD;
        case BlendMode::NORMAL: break;
    }
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {}

Renderer::~Renderer() {
    for (auto& [id, e] : cache_) releaseEntry(e);
    cache_.clear();
    if (sdl_) SDL_DestroyRenderer(sdl_);
}

void Renderer::setView(int viewWidth, int viewHeight, double zoom, double offsetX, double offsetY) {
    viewW_ = viewWidth;
    viewH_ = viewHeight;
    zoom_ = zoom > 0 ? zoom : 1;
    offX_ = offsetX;
    offY_ = offsetY;
}

void Renderer::beginFrame(Color clear) {
    ++frame_;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, redOf(clear), greenOf(clear), blueOf(clear), 255);
    SDL_RenderClear(sdl_);
}

void Renderer::endFrame() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastFrame > EVICT_AFTER) {
            releaseEntry(it->second);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::releaseEntry(Entry& e) {
    for (auto& c : e.chunks)
        if (c.tex) SDL_DestroyTexture(c.tex);
    e.chunks.clear();
}

Renderer::Entry& Renderer::texturesFor(const Image& image) {
    Entry& e = cache_[image.id()];
    e.lastFrame = frame_;
    bool fresh = e.chunks.empty();
    if (!fresh && e.version == image.version()) return e;
    if (fresh) {
        for (int cy = 0; cy < image.height(); cy += CHUNK)
            for (int cx = 0; cx < image.width(); cx += CHUNK) {
                int w = std::min(CHUNK, image.width() - cx), h = std::min(CHUNK, image.height() - cy);
                SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
                if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
                e.chunks.push_back({t, cx, cy, w, h});
            }
    }
    for (auto& c : e.chunks) {
        if (!c.tex) continue;
        const Color* base = image.pixels().data() + static_cast<size_t>(c.y) * image.width() + c.x;
        SDL_UpdateTexture(c.tex, nullptr, base, image.width() * 4);
    }
    e.version = image.version();
    return e;
}

void Renderer::clipToView(bool on) {
    if (!on) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::lround(offX_)), static_cast<int>(std::lround(offY_)),
               static_cast<int>(std::lround(viewW_ * zoom_)), static_cast<int>(std::lround(viewH_ * zoom_))};
    SDL_RenderSetClipRect(sdl_, &r);
}

void Renderer::drawImage(const Image& image, IntRect src, const DrawParams& p) {
    if (p.alpha <= 0 || src.w <= 0 || src.h <= 0 || image.width() == 0 || image.height() == 0) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Entry& e = texturesFor(image);
    clipToView(true);
    const auto a = static_cast<Uint8>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
    // Top-left of the scaled frame, in view pixels: scaling is about the origin.
    const double vx = p.x + p.originX - p.originX * p.scaleX + shakeX_;
    const double vy = p.y + p.originY - p.originY * p.scaleY + shakeY_;
    const double sw = std::fabs(p.scaleX), sh = std::fabs(p.scaleY);
    bool fx = p.flipX != (p.scaleX < 0), fy = p.flipY != (p.scaleY < 0);
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);

    for (auto& c : e.chunks) {
        if (!c.tex) continue;
        int ix0 = std::max(src.x, c.x), iy0 = std::max(src.y, c.y);
        int ix1 = std::min(src.x + src.w, c.x + c.w), iy1 = std::min(src.y + src.h, c.y + c.h);
        if (ix0 >= ix1 || iy0 >= iy1) continue;
        SDL_Rect s{ix0 - c.x, iy0 - c.y, ix1 - ix0, iy1 - iy0};
        // Where this piece lands inside the frame (mirrored when flipped).
        double relX = fx ? (src.x + src.w - ix1) : (ix0 - src.x);
        double relY = fy ? (src.y + src.h - iy1) : (iy0 - src.y);
        SDL_FRect d{static_cast<float>(offX_ + (vx + relX * sw) * zoom_),
                    static_cast<float>(offY_ + (vy + relY * sh) * zoom_), static_cast<float>(s.w * sw * zoom_),
                    static_cast<float>(s.h * sh * zoom_)};
        // Rotation is about the origin, relative to this piece.
        SDL_FPoint center{static_cast<float>((p.originX * sw - relX * sw) * zoom_),
                          static_cast<float>((p.originY * sh - relY * sh) * zoom_)};
        SDL_SetTextureBlendMode(c.tex, toSdl(p.blend));
        SDL_SetTextureAlphaMod(c.tex, a);
        SDL_SetTextureColorMod(c.tex, redOf(p.color), greenOf(p.color), blueOf(p.color));
        SDL_RenderCopyExF(sdl_, c.tex, &s, &d, p.angle, &center, static_cast<SDL_RendererFlip>(flip));
    }
}

void Renderer::fillRect(const Rect& r, Color color) {
    if (alphaOf(color) == 0) return;
    clipToView(true);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
    SDL_FRect d{static_cast<float>(offX_ + (r.x + shakeX_) * zoom_), static_cast<float>(offY_ + (r.y + shakeY_) * zoom_),
                static_cast<float>(r.width * zoom_), static_cast<float>(r.height * zoom_)};
    SDL_RenderFillRectF(sdl_, &d);
}

void Renderer::fillWindowRect(int x, int y, int w, int h, Color color) {
    clipToView(false);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
    SDL_Rect d{x, y, w, h};
    SDL_RenderFillRect(sdl_, &d);
}

void Renderer::tileWindowRect(const Image& tile, int x, int y, int w, int h) {
    tileWindowRect(tile, x, y, w, h, x, y);
}

void Renderer::tileWindowRect(const Image& tile, int x, int y, int w, int h, int anchorX, int anchorY) {
    if (w <= 0 || h <= 0 || tile.width() == 0 || tile.height() == 0) return;
    Entry& e = texturesFor(tile);
    if (e.chunks.empty() || !e.chunks[0].tex) return;
    SDL_Texture* t = e.chunks[0].tex;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_Rect clip{x, y, w, h};
    SDL_RenderSetClipRect(sdl_, &clip);
    // The first tile at or before the rectangle's top-left on the anchor's grid.
    auto gridStart = [](int from, int anchor, int step) {
        const long d = (static_cast<long>(from) - anchor) % step;
        return static_cast<int>(from - (d < 0 ? d + step : d));
    };
    const int sx = gridStart(x, anchorX, tile.width()), sy = gridStart(y, anchorY, tile.height());
    for (int ty = sy; ty < y + h; ty += tile.height())
        for (int tx = sx; tx < x + w; tx += tile.width()) {
            SDL_Rect d{tx, ty, tile.width(), tile.height()};
            SDL_RenderCopy(sdl_, t, nullptr, &d);
        }
    SDL_RenderSetClipRect(sdl_, nullptr);
}

std::shared_ptr<Image> Renderer::readWindow() {
    const int w = outputWidth(), h = outputHeight();
    auto img = std::make_shared<Image>(std::max(1, w), std::max(1, h));
    if (w <= 0 || h <= 0) return img;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, img->pixels().data(), w * 4);
    for (auto& c : img->pixels()) c |= 0xFF000000u;
    img->touch();
    return img;
}

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}

std::shared_ptr<Image> Renderer::readView() {
    int w = static_cast<int>(std::lround(viewW_ * zoom_)), h = static_cast<int>(std::lround(viewH_ * zoom_));
    auto img = std::make_shared<Image>(w, h);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_Rect r{static_cast<int>(std::lround(offX_)), static_cast<int>(std::lround(offY_)), w, h};
    SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ARGB8888, img->pixels().data(), w * 4);
    // The view is opaque: whatever the target kept as alpha, a screenshot shows it solid.
    for (auto& c : img->pixels()) c |= 0xFF000000u;
    img->touch();
    return img;
}

}  // namespace engine
