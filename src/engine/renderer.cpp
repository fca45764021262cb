#include "engine/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Textures are kept well below the 2048 limit of older renderers; larger
// images are split into chunks.
constexpr int CHUNK = 1024;
// A texture unused for this many frames is released (its image may be gone).
constexpr std::uint64_t EVICT_AFTER = 180;
// Render targets come in a few size classes, each side a power of two from
// this up to CHUNK, and go back to a pool when their layer is released. Some
// renderers (SDL's OpenGL one on Mesa) keep storage for every target size
// they ever saw, so targets of each room's own size would make a long
// session grow without end; a few sizes, reused, keep it flat. SDL's
// software renderer keeps nothing per size: there targets have their
// layer's own size and are destroyed when released.
constexpr int MIN_TARGET_SIDE = 64;
// Free targets kept beyond this (in pixels, 4 bytes each) are destroyed:
// about what the layers of two rooms take.
constexpr long long MAX_POOLED_PIXELS = 2LL * 1024 * 1024;

// Rotated pieces kept turned (see TurnKey): a piece unused for this many
// frames is let go, and those seen or kept are swept every TURN_SWEEP
// frames. At most MAX_TURNS pieces are known at once and MAX_TURNED_PIXELS
// kept (4 bytes each), so a long session holds its memory whatever angles
// it draws; past either limit pieces are drawn plainly.
constexpr std::uint64_t TURN_EVICT_AFTER = 60;
constexpr std::uint64_t TURN_SWEEP = 30;
constexpr size_t MAX_TURNS = 4096;
constexpr long long MAX_TURNED_PIXELS = 1024 * 1024;
// Whether an image's turned pieces come back is counted over its last
// pieces (both counts are halved past TURN_HISTORY). From TURN_EVIDENCE
// pieces on, an image whose pieces came back at least TURN_BACK_SHARE
// times as often as not is kept from its pieces' first sight: keeping
// costs SDL's turn twice over (see keepTurned) and a blit costs a fraction
// of a plain draw, so that pays from two comebacks in three.
constexpr int TURN_HISTORY = 256;
constexpr int TURN_EVIDENCE = 8;
constexpr int TURN_BACK_SHARE = 2;
// The scratch's side (see keepTurned): bigger turned pieces are drawn plainly.
constexpr int MAX_TURN_SIDE = 512;
// SDL rounds the turned picture's box outward: room beyond the piece's reach.
constexpr int TURN_MARGIN = 4;
// What a copy costs SDL's software renderer beside blending, in pixels
// blended: a layer's runs of cells are copied one by one only where that
// costs less than blending the rectangle around them.
constexpr long long RUN_COST_PIXELS = 256;
// Slabs of kept pictures are about this wide and high (one slot at least).
constexpr int SLAB_SIDE = 256;

int sizeClass(int side) {
    int c = MIN_TARGET_SIDE;
    while (c < side && c < CHUNK) c *= 2;
    return std::max(c, side);
}

// SDL's software renderer keeps nothing per size: its textures are images
// of their own size.
bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Releases (given the key and the entry) and forgets every entry of `map`
// last used more than `after` frames before `frame`.
template <class Map, class Release>
void letGoUnused(Map& map, std::uint64_t frame, std::uint64_t after, Release release) {
    for (auto it = map.begin(); it != map.end();) {
        if (frame - it->second.lastFrame > after) {
            release(it->first, it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

std::uint64_t classKey(int w, int h) { return (static_cast<std::uint64_t>(w) << 32) | static_cast<std::uint32_t>(h); }

IntRect intersect(const IntRect& a, const IntRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
        case BlendMode::ADD: return SDL_BLENDMODE_ADD;
        case BlendMode::MULTIPLY: return SDL_BLENDMODE_MOD;
        case BlendMode::SCREEN: return SDL_BLENDMODE_ADD;
        case BlendMode::NORMAL: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Cuts an unrotated, unflipped piece to the part that can show in a view of
// the given size, along each axis where that changes no pixel: the piece is
// drawn unscaled there (one source pixel per view pixel) or stretched from a
// single source pixel. Whole source pixels are cut, so the position keeps its
// fraction and lands where it did. The float rectangle is SDL's own (what it
// would have been handed), the result exact in float. True when both axes
// are of that kind: every view pixel then shows one known source pixel,
// however SDL samples.
bool trimToView(SDL_Rect& s, SDL_FRect& d, int viewW, int viewH) {
    bool asIs = true;
    auto axis = [&asIs](int& s0, int& sLen, float& d0, float& dLen, int limit) {
        const double scale = double(dLen) / sLen;
        const bool unscaled = scale == 1.0, single = sLen == 1;
        if (!unscaled && !single) {
            asIs = false;
            return;
        }
        double p = d0, len = dLen;
        if (p < -1.0) {
            // Whole pixels before the view; the rest keeps p's fraction, at or below 0.
            const double cut = std::floor(-p);
            if (unscaled) {
                s0 += static_cast<int>(cut);
                sLen -= static_cast<int>(cut);
            }
            p += cut;
            len -= cut;
        }
        if (p + len > limit + 1.0) {
            const double cut = std::floor(p + len - limit);
            len -= cut;
            if (unscaled) sLen -= static_cast<int>(cut);
        }
        d0 = static_cast<float>(p);
        dLen = static_cast<float>(len);
    };
    axis(s.x, s.w, d.x, d.w, viewW);
    axis(s.y, s.h, d.y, d.h, viewH);
    return asIs;
}

}  // namespace

int viewPixel(double position) {
    // Far outside any view: no float conversion that could overflow.
    if (!(std::fabs(position) < 1e9)) return toInt(position);
    return toInt(static_cast<float>(position));
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    useTarget_ = sdl_ && SDL_RenderTargetSupported(sdl_);
    software_ = sdl_ && isSoftware(sdl_);
}

Renderer::~Renderer() {
    for (auto& [id, e] : cache_) releaseEntry(e);
    cache_.clear();
    for (auto& [key, t] : turned_) releaseTurned(t);
    turned_.clear();
    for (auto& slab : slabs_) SDL_DestroyTexture(slab->tex);
    slabs_.clear();
    if (keeper_) SDL_DestroyRenderer(keeper_);
    if (scratch_) SDL_FreeSurface(scratch_);
    for (auto& [key, free] : pool_)
        for (SDL_Texture* t : free) SDL_DestroyTexture(t);
    pool_.clear();
    if (backdropTex_) SDL_DestroyTexture(backdropTex_);
    if (viewTex_) SDL_DestroyTexture(viewTex_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
}

void Renderer::setUseViewTarget(bool on) {
    target(Target::WINDOW);
    useTarget_ = on && SDL_RenderTargetSupported(sdl_);
}

bool Renderer::ensureViewTexture() {
    if (viewTex_ && viewTexW_ == viewW_ && viewTexH_ == viewH_) return true;
    if (viewTex_ && viewTex_ == currentTex_) targetTexture(nullptr);
    if (viewTex_) SDL_DestroyTexture(viewTex_);
    viewTex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, viewW_),
                                 std::max(1, viewH_));
    if (!viewTex_) {
        // Nothing to draw into: the window it is.
        useTarget_ = false;
        return false;
    }
    viewTexW_ = viewW_;
    viewTexH_ = viewH_;
    SDL_SetTextureScaleMode(viewTex_, SDL_ScaleModeNearest);
    // The view is opaque and replaces what lies under it.
    SDL_SetTextureBlendMode(viewTex_, SDL_BLENDMODE_NONE);
    return true;
}

void Renderer::targetTexture(SDL_Texture* t) {
    if (t == currentTex_) return;
    SDL_SetRenderTarget(sdl_, t);
    currentTex_ = t;
}

void Renderer::target(Target t) {
    if (t == Target::WINDOW) {
        targetTexture(nullptr);
        return;
    }
    if (t == Target::BACKDROP) {
        targetTexture(intoBackdrop_ ? backdropTex_ : nullptr);
        return;
    }
    if (!ensureViewTexture()) return;
    targetTexture(viewTex_);
    if (!viewDrawn_) {
        // First view drawing of the frame: it starts as the frame's clear colour.
        viewDrawn_ = true;
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, redOf(clear_), greenOf(clear_), blueOf(clear_), 255);
        SDL_RenderClear(sdl_);
    }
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
    // First sights of the frame before last not drawn again since are
    // forgotten: angles that never come back (a new one each frame) do not
    // crowd the table for a second.
    for (const TurnKey& key : firstSightsBefore_) {
        auto it = turned_.find(key);
        if (it == turned_.end() || it->second.kept) continue;
        countTurn(key.image, false);
        turned_.erase(it);
    }
    firstSightsBefore_.swap(firstSightsNow_);
    firstSightsNow_.clear();
    drawCalls_ = 0;
    target(Target::WINDOW);
    clear_ = clear;
    viewDrawn_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, redOf(clear), greenOf(clear), blueOf(clear), 255);
    if (!useTarget_) {
        SDL_RenderClear(sdl_);
        return;
    }
    // The view's copy replaces every pixel under it at the end of the frame:
    // only the rest of the window is cleared (nothing when the view covers it).
    IntRect strips[4];
    const int n = uncoveredStrips(strips);
    for (int i = 0; i < n; ++i) {
        const SDL_Rect r{strips[i].x, strips[i].y, strips[i].w, strips[i].h};
        SDL_RenderFillRect(sdl_, &r);
    }
}

IntRect Renderer::viewInWindow() const {
    return {static_cast<int>(std::lround(offX_)), static_cast<int>(std::lround(offY_)),
            static_cast<int>(std::lround(viewW_ * zoom_)), static_cast<int>(std::lround(viewH_ * zoom_))};
}

int Renderer::uncoveredStrips(IntRect (&strips)[4]) const {
    const int W = outputWidth(), H = outputHeight();
    if (W <= 0 || H <= 0) return 0;
    const IntRect win{0, 0, W, H};
    const IntRect v = intersect(viewInWindow(), win);
    if (v.w <= 0 || v.h <= 0) {
        strips[0] = win;
        return 1;
    }
    int n = 0;
    auto add = [&](IntRect r) {
        if (r.w > 0 && r.h > 0) strips[n++] = r;
    };
    add({0, 0, W, v.y});
    add({0, v.y + v.h, W, H - (v.y + v.h)});
    add({0, v.y, v.x, v.h});
    add({v.x + v.w, v.y, W - (v.x + v.w), v.h});
    return n;
}

bool Renderer::backdropHolds(std::uint64_t stamp) const {
    return backdropValid_ && backdropTex_ && backdropStamp_ == stamp && backdropClear_ == clear_ &&
           backdropW_ == outputWidth() && backdropH_ == outputHeight();
}

bool Renderer::beginBackdrop(std::uint64_t stamp) {
    backdropValid_ = false;
    if (!useTarget_) return false;
    const int W = outputWidth(), H = outputHeight();
    if (W <= 0 || H <= 0) return false;
    if (!backdropTex_ || backdropW_ != W || backdropH_ != H) {
        if (backdropTex_ && backdropTex_ == currentTex_) targetTexture(nullptr);
        if (backdropTex_) SDL_DestroyTexture(backdropTex_);
        backdropTex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W, H);
        backdropW_ = backdropTex_ ? W : 0;
        backdropH_ = backdropTex_ ? H : 0;
        if (!backdropTex_) return false;
        SDL_SetTextureScaleMode(backdropTex_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(backdropTex_, SDL_BLENDMODE_NONE);
    }
    intoBackdrop_ = true;
    targetTexture(backdropTex_);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, redOf(clear_), greenOf(clear_), blueOf(clear_), 255);
    SDL_RenderClear(sdl_);
    backdropStamp_ = stamp;
    backdropClear_ = clear_;
    return true;
}

void Renderer::endBackdrop() {
    if (!intoBackdrop_) return;
    intoBackdrop_ = false;
    backdropValid_ = true;
    targetTexture(nullptr);
}

void Renderer::copyBackdrop() {
    if (!backdropValid_ || !backdropTex_) return;
    target(Target::WINDOW);
    SDL_RenderSetClipRect(sdl_, nullptr);
    IntRect strips[4];
    const int n = uncoveredStrips(strips);
    for (int i = 0; i < n; ++i) {
        const SDL_Rect r{strips[i].x, strips[i].y, strips[i].w, strips[i].h};
        SDL_RenderCopy(sdl_, backdropTex_, &r, &r);
        ++drawCalls_;
    }
}

void Renderer::endFrame() {
    if (useTarget_) {
        // A frame that drew nothing in view still shows the view's clear colour.
        target(Target::VIEW);
        target(Target::WINDOW);
        if (viewTex_) {
            SDL_RenderSetClipRect(sdl_, nullptr);
            const IntRect v = viewInWindow();
            const SDL_Rect d{v.x, v.y, v.w, v.h};
            SDL_RenderCopy(sdl_, viewTex_, nullptr, &d);
            ++drawCalls_;
        }
    }
    letGoUnused(cache_, frame_, EVICT_AFTER, [this](std::uint64_t, Entry& e) { releaseEntry(e); });
    if (frame_ % TURN_SWEEP != 0) return;
    letGoUnused(turned_, frame_, TURN_EVICT_AFTER, [this](const TurnKey& key, Turned& t) {
        // Kept from its first sight and never drawn again: not back.
        if (!t.back) countTurn(key.image, false);
        releaseTurned(t);
    });
    slabs_.erase(std::remove_if(slabs_.begin(), slabs_.end(),
                                [this](const std::unique_ptr<Slab>& slab) {
                                    if (slab->free.size() != static_cast<size_t>(slab->cols) * slab->rows)
                                        return false;
                                    SDL_DestroyTexture(slab->tex);
                                    turnedPixels_ -=
                                        static_cast<long long>(slab->cols) * slab->slotW * slab->rows * slab->slotH;
                                    return true;
                                }),
                 slabs_.end());
}

size_t Renderer::TurnKeyHash::operator()(const TurnKey& k) const {
    std::uint64_t h = k.image * 0x9E3779B97F4A7C15ull ^ k.version;
    auto mix = [&h](std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    };
    mix(static_cast<std::uint32_t>(k.sx) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.sy)) << 32);
    mix(static_cast<std::uint32_t>(k.sw) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.sh)) << 32);
    mix(static_cast<std::uint32_t>(k.dw) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.dh)) << 32);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &k.angle, sizeof bits);
    mix(bits);
    std::uint32_t cx = 0, cy = 0;
    std::memcpy(&cx, &k.cx, sizeof cx);
    std::memcpy(&cy, &k.cy, sizeof cy);
    mix(cx | static_cast<std::uint64_t>(cy) << 32);
    mix(static_cast<std::uint64_t>(k.flip));
    return static_cast<size_t>(h);
}

void Renderer::releaseTurned(Turned& t) {
    if (t.slab) t.slab->free.push_back(t.slot);
    if (t.kept && !t.plain) --turnedPieces_;
    t = {};
}

void Renderer::countTurn(std::uint64_t image, bool back) {
    auto it = cache_.find(image);
    if (it == cache_.end()) return;
    Entry& e = it->second;
    (back ? e.turnsBack : e.turnsGone) += 1;
    if (e.turnsBack + e.turnsGone > TURN_HISTORY) {
        e.turnsBack /= 2;
        e.turnsGone /= 2;
    }
}

bool Renderer::drawTurned(const TurnKey& key, Entry& e, size_t chunk, const Image& image, const SDL_Rect& s,
                          const SDL_FRect& d, const SDL_FPoint& center, int mode, std::uint8_t a, Color color) {
    auto it = turned_.find(key);
    if (it == turned_.end()) {
        if (turned_.size() >= MAX_TURNS) return false;
        it = turned_.emplace(key, Turned{}).first;
        it->second.lastFrame = frame_;
        // The first sight: drawn plainly and remembered until the next
        // frame, unless the image's pieces mostly come back.
        const bool likelyBack =
            e.turnsBack + e.turnsGone >= TURN_EVIDENCE && e.turnsBack >= TURN_BACK_SHARE * e.turnsGone;
        if (!likelyBack) {
            firstSightsNow_.push_back(key);
            return false;
        }
    } else if (!it->second.back) {
        it->second.back = true;
        countTurn(key.image, true);
    }
    Turned& t = it->second;
    t.lastFrame = frame_;
    if (!t.kept) {
        t.kept = true;
        t.plain = !keepTurned(t, key, image, e, chunk, s, d, center);
        if (!t.plain) ++turnedPieces_;
    }
    if (t.plain) return false;
    if (!t.slab) return true;  // nothing of it shows
    // SDL truncates the destination's place to whole pixels and moves the
    // turned picture with it.
    SDL_Texture* slab = t.slab->tex;
    const SDL_Rect from{t.sx, t.sy, t.w, t.h};
    const SDL_Rect at{static_cast<int>(d.x) + t.x, static_cast<int>(d.y) + t.y, t.w, t.h};
    SDL_SetTextureBlendMode(slab, static_cast<SDL_BlendMode>(mode));
    SDL_SetTextureAlphaMod(slab, a);
    SDL_SetTextureColorMod(slab, redOf(color), greenOf(color), blueOf(color));
    SDL_RenderCopy(sdl_, slab, &from, &at);
    ++drawCalls_;
    return true;
}

bool Renderer::keepTurned(Turned& t, const TurnKey& key, const Image& image, Entry& e, size_t chunk,
                          const SDL_Rect& s, const SDL_FRect& d, const SDL_FPoint& center) {
    // Everything SDL turns lies within the farthest corner's distance of the
    // pivot: a square around it, in the destination's own pixels.
    const double rx = std::max(std::fabs(center.x), std::fabs(key.dw - center.x));
    const double ry = std::max(std::fabs(center.y), std::fabs(key.dh - center.y));
    const double reach = std::ceil(std::hypot(rx, ry)) + TURN_MARGIN;
    if (!(2 * reach + 2 <= MAX_TURN_SIDE)) return false;
    const int left = toInt(std::floor(center.x - reach)), top = toInt(std::floor(center.y - reach));
    const int w = toInt(std::ceil(center.x + reach)) - left + 1, h = toInt(std::ceil(center.y + reach)) - top + 1;
    if (w > MAX_TURN_SIDE || h > MAX_TURN_SIDE) return false;
    SDL_Texture* tex = keeperTexture(image, e, chunk);
    if (!tex) return false;
    // SDL's own turn over transparent pixels. With no blending SDL puts the
    // turned picture's every pixel, alpha and colour, as it is, but it
    // turns a mask beside the picture for that (several times the cost). A
    // piece of a chunk whose every pixel is opaque or wholly transparent is
    // blended instead: its opaque pixels land as they are, the others stay
    // empty.
    const bool binary = e.keeperBinary[chunk] != 0;
    const SDL_Rect area{0, 0, w, h};
    SDL_FillRect(scratch_, &area, 0);
    SDL_SetTextureBlendMode(tex, binary ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    const SDL_FRect at{static_cast<float>(-left), static_cast<float>(-top), d.w, d.h};
    if (SDL_RenderCopyExF(keeper_, tex, &s, &at, key.angle, &center, static_cast<SDL_RendererFlip>(key.flip)) != 0 ||
        SDL_RenderFlush(keeper_) != 0)
        return false;
    const int pitch = scratch_->pitch;
    auto row = [&](int y) {
        return reinterpret_cast<const Color*>(static_cast<const std::uint8_t*>(scratch_->pixels) +
                                              static_cast<size_t>(y) * pitch);
    };
    // Kept cut to the pixels that show: a pixel of no alpha changes nothing
    // under it, blended or added.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const Color* r = row(y);
        Color any = 0;
        for (int x = 0; x < w; ++x) any |= r[x];
        if (alphaOf(any) == 0) continue;
        int a = 0, b = w - 1;
        while (alphaOf(r[a]) == 0) ++a;
        while (alphaOf(r[b]) == 0) --b;
        x0 = std::min(x0, a), x1 = std::max(x1, b);
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return true;
    // A picture at the scratch's edge may have been cut off there.
    if (x0 == 0 || y0 == 0 || x1 == w - 1 || y1 == h - 1) return false;
    const int pw = x1 - x0 + 1, ph = y1 - y0 + 1;
    // A free slot of the picture's size class, in a new slab when none is.
    const int slotW = (pw + 7) / 8 * 8, slotH = (ph + 7) / 8 * 8;
    Slab* slab = nullptr;
    for (auto& candidate : slabs_)
        if (candidate->slotW == slotW && candidate->slotH == slotH && !candidate->free.empty()) {
            slab = candidate.get();
            break;
        }
    if (!slab) {
        auto made = std::make_unique<Slab>();
        made->slotW = slotW;
        made->slotH = slotH;
        made->cols = std::max(1, SLAB_SIDE / slotW);
        made->rows = std::max(1, SLAB_SIDE / slotH);
        const long long px = static_cast<long long>(made->cols) * slotW * made->rows * slotH;
        if (turnedPixels_ + px > MAX_TURNED_PIXELS) return false;
        made->tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, made->cols * slotW,
                                      made->rows * slotH);
        if (!made->tex) return false;
        for (int i = made->cols * made->rows - 1; i >= 0; --i) made->free.push_back(i);
        turnedPixels_ += px;
        slab = made.get();
        slabs_.push_back(std::move(made));
    }
    t.slab = slab;
    t.slot = slab->free.back();
    slab->free.pop_back();
    t.sx = (t.slot % slab->cols) * slotW;
    t.sy = (t.slot / slab->cols) * slotH;
    const SDL_Rect into{t.sx, t.sy, pw, ph};
    SDL_UpdateTexture(slab->tex, &into, row(y0) + x0, pitch);
    t.x = left + x0;
    t.y = top + y0;
    t.w = pw;
    t.h = ph;
    return true;
}

SDL_Texture* Renderer::keeperTexture(const Image& image, Entry& e, size_t chunk) {
    if (!keeper_) {
        scratch_ = SDL_CreateRGBSurfaceWithFormat(0, MAX_TURN_SIDE, MAX_TURN_SIDE, 32, SDL_PIXELFORMAT_ARGB8888);
        keeper_ = scratch_ ? SDL_CreateSoftwareRenderer(scratch_) : nullptr;
        if (!keeper_) return nullptr;
    }
    // New pixels: every chunk is made again when next turned.
    if (e.keeperVersion != image.version() || e.keeperChunks.size() != e.chunks.size()) {
        for (SDL_Texture* t : e.keeperChunks)
            if (t) SDL_DestroyTexture(t);
        e.keeperChunks.assign(e.chunks.size(), nullptr);
        e.keeperBinary.assign(e.chunks.size(), 0);
        e.keeperVersion = image.version();
    }
    SDL_Texture*& t = e.keeperChunks[chunk];
    if (t) return t;
    const Chunk& c = e.chunks[chunk];
    t = SDL_CreateTexture(keeper_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, c.w, c.h);
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    const Color* pixels = image.pixels().data() + static_cast<size_t>(c.y) * image.width() + c.x;
    SDL_UpdateTexture(t, nullptr, pixels, image.width() * 4);
    bool binary = true;
    for (int y = 0; binary && y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (const unsigned alpha = alphaOf(pixels[static_cast<size_t>(y) * image.width() + x]);
                alpha != 0 && alpha != 255) {
                binary = false;
                break;
            }
    e.keeperBinary[chunk] = binary;
    return t;
}

void Renderer::releaseEntry(Entry& e) {
    for (SDL_Texture* t : e.keeperChunks)
        if (t) SDL_DestroyTexture(t);
    e.keeperChunks.clear();
    for (auto& c : e.chunks) {
        if (c.tex && c.tex == currentTex_) targetTexture(nullptr);
        if (!c.tex) continue;
        if (e.layer)
            giveBackTarget(c.tex);
        else
            SDL_DestroyTexture(c.tex);
    }
    e.chunks.clear();
}

SDL_Texture* Renderer::takeTarget(int w, int h) {
    // The software renderer keeps nothing per size: a target of the layer's
    // own size, destroyed when released, costs it the least memory.
    const bool pooled = !software_;
    const int cw = pooled ? sizeClass(w) : w, ch = pooled ? sizeClass(h) : h;
    SDL_Texture* t = nullptr;
    auto& free = pool_[classKey(cw, ch)];
    if (pooled && !free.empty()) {
        t = free.back();
        free.pop_back();
        pooledPixels_ -= static_cast<long long>(cw) * ch;
    } else {
        t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch);
        if (!t) return nullptr;
        ++targetsMade_;
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    // Transparent, as a new layer starts.
    targetTexture(t);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    return t;
}

void Renderer::giveBackTarget(SDL_Texture* t) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return;
    const long long px = static_cast<long long>(w) * h;
    if (software_ || pooledPixels_ + px > MAX_POOLED_PIXELS) {
        SDL_DestroyTexture(t);
        return;
    }
    pool_[classKey(w, h)].push_back(t);
    pooledPixels_ += px;
}

size_t Renderer::pooledTargets() const {
    size_t n = 0;
    for (auto& [key, free] : pool_) n += free.size();
    return n;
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
                // A texture of the image's size class where the renderer keeps storage per size (see
                // MIN_TARGET_SIDE); the image takes its top-left corner.
                const bool exact = software_;
                SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                   exact ? w : sizeClass(w), exact ? h : sizeClass(h));
                if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
                e.chunks.push_back({t, cx, cy, w, h});
            }
    }
    // A fresh texture takes the whole image; a known one only what changed.
    const PixelRect changed = fresh ? PixelRect{0, 0, image.width(), image.height()} : image.changedSince(e.version);
    // Whether every pixel is opaque, read while the pixels go up anyway (a
    // part that changed can only take it away).
    bool opaque = fresh || (changed.w == image.width() && changed.h == image.height()) || e.opaque;
    for (int y = changed.y; opaque && y < changed.y + changed.h; ++y) {
        const Color* row = image.pixels().data() + static_cast<size_t>(y) * image.width();
        for (int x = changed.x; x < changed.x + changed.w; ++x)
            if (alphaOf(row[x]) != 255) {
                opaque = false;
                break;
            }
    }
    e.opaque = opaque;
    for (auto& c : e.chunks) {
        if (!c.tex) continue;
        const int x0 = std::max(c.x, changed.x), y0 = std::max(c.y, changed.y);
        const int x1 = std::min(c.x + c.w, changed.x + changed.w), y1 = std::min(c.y + c.h, changed.y + changed.h);
        if (x0 >= x1 || y0 >= y1) continue;
        const Color* base = image.pixels().data() + static_cast<size_t>(y0) * image.width() + x0;
        const SDL_Rect r{x0 - c.x, y0 - c.y, x1 - x0, y1 - y0};
        SDL_UpdateTexture(c.tex, &r, base, image.width() * 4);
    }
    image.markUploaded();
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
    const double z = drawZoom(), ox = drawOffsetX(), oy = drawOffsetY();
    // Top-left of the scaled frame, in view pixels: scaling is about the origin.
    double vx = p.x + p.originX - p.originX * p.scaleX + shakeX_;
    double vy = p.y + p.originY - p.originY * p.scaleY + shakeY_;
    const double sw = std::fabs(p.scaleX), sh = std::fabs(p.scaleY);
    // Unrotated, one image pixel per view pixel along an axis: on whole view
    // pixels there, so every renderer shows each image column (or row) once.
    if (p.angle == 0) {
        if (sw == 1) vx = viewPixel(vx);
        if (sh == 1) vy = viewPixel(vy);
    }
    // Where it can reach in the view. A rotated frame stays within its
    // farthest corner's distance of the pivot.
    const double w = src.w * sw, h = src.h * sh;
    double x0 = vx, y0 = vy, x1 = vx + w, y1 = vy + h;
    if (p.angle != 0) {
        const double px = vx + p.originX * sw, py = vy + p.originY * sh;
        const double rx = std::max(std::fabs(px - x0), std::fabs(x1 - px));
        const double ry = std::max(std::fabs(py - y0), std::fabs(y1 - py));
        const double reach = std::hypot(rx, ry);
        x0 = px - reach, x1 = px + reach, y0 = py - reach, y1 = py + reach;
    }
    const bool inView = x1 > 0 && y1 > 0 && x0 < viewW_ && y0 < viewH_;
    // Nothing of it can reach the view: no texture, no draw.
    if (useTarget_ && !inView) return;
    const bool resampled = p.angle != 0 || (sw != 1 && src.w > 1) || (sh != 1 && src.h > 1);
    if (resampled_ && resampled && inView) {
        const int left = std::max(0, toInt(std::floor(x0))), top = std::max(0, toInt(std::floor(y0)));
        const int right = std::min(viewW_, toInt(std::ceil(x1)) + 1), bottom = std::min(viewH_, toInt(std::ceil(y1)) + 1);
        if (right > left && bottom > top) resampled_->push_back({left, top, right - left, bottom - top});
    }
    Entry& e = texturesFor(image);
    if (useTarget_)
        target(Target::VIEW);
    else
        clipToView(true);
    const auto a = static_cast<Uint8>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
    bool fx = p.flipX != (p.scaleX < 0), fy = p.flipY != (p.scaleY < 0);
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);

    for (auto& c : e.chunks) {
        if (!c.tex) continue;
        int ix0 = std::max(src.x, c.x), iy0 = std::max(src.y, c.y);
        int ix1 = std::min(src.x + src.w, c.x + c.w), iy1 = std::min(src.y + src.h, c.y + c.h);
        if (p.part.w > 0 && p.part.h > 0) {
            ix0 = std::max(ix0, p.part.x), iy0 = std::max(iy0, p.part.y);
            ix1 = std::min(ix1, p.part.x + p.part.w), iy1 = std::min(iy1, p.part.y + p.part.h);
        }
        if (ix0 >= ix1 || iy0 >= iy1) continue;
        SDL_Rect s{ix0 - c.x, iy0 - c.y, ix1 - ix0, iy1 - iy0};
        // Where this piece lands inside the frame (mirrored when flipped).
        double relX = fx ? (src.x + src.w - ix1) : (ix0 - src.x);
        double relY = fy ? (src.y + src.h - iy1) : (iy0 - src.y);
        SDL_FRect d{static_cast<float>(ox + (vx + relX * sw) * z), static_cast<float>(oy + (vy + relY * sh) * z),
                    static_cast<float>(s.w * sw * z), static_cast<float>(s.h * sh * z)};
        SDL_BlendMode mode = toSdl(p.blend);
        if (useTarget_ && p.angle == 0 && flip == 0) {
            const bool sampledAsIs = trimToView(s, d, viewW_, viewH_);
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            // An opaque image drawn whole-pixel for pixel replaces what is
            // under it: the same pixels as blending, by a faster copy.
            if (sampledAsIs && e.opaque && a == 255 && mode == SDL_BLENDMODE_BLEND && p.color == colors::WHITE)
                mode = SDL_BLENDMODE_NONE;
        }
        if (p.angle == 0) {
            // A whole-pixel rectangle, as the software renderer makes of the
            // float one: each renderer then covers the same pixels.
            d = {float(viewPixel(d.x)), float(viewPixel(d.y)), float(viewPixel(d.w)), float(viewPixel(d.h))};
            if (d.w <= 0 || d.h <= 0) continue;
        }
        // Rotation is about the origin, relative to this piece.
        SDL_FPoint center{static_cast<float>((p.originX * sw - relX * sw) * z),
                          static_cast<float>((p.originY * sh - relY * sh) * z)};
        // A piece turned before, on the software renderer: its kept picture.
        // SDL draws an angle of whole turns unturned, and multiplies
        // (MULTIPLY) through a colour key of its own: those are drawn plainly.
        if (p.angle != 0 && software_ && useTarget_ && (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD) &&
            std::fabs(p.angle) < 1e6 && std::fmod(p.angle, 360.0) != 0) {
            const TurnKey key{image.id(), image.version(), ix0, iy0, s.w, s.h, static_cast<int>(d.w),
                              static_cast<int>(d.h), p.angle, center.x, center.y, flip};
            if (key.dw > 0 && key.dh > 0 &&
                drawTurned(key, e, static_cast<size_t>(&c - e.chunks.data()), image, s, d, center, mode, a, p.color))
                continue;
        }
        SDL_SetTextureBlendMode(c.tex, mode);
        SDL_SetTextureAlphaMod(c.tex, a);
        SDL_SetTextureColorMod(c.tex, redOf(p.color), greenOf(p.color), blueOf(p.color));
        SDL_RenderCopyExF(sdl_, c.tex, &s, &d, p.angle, &center, static_cast<SDL_RendererFlip>(flip));
        ++drawCalls_;
    }
}

bool Renderer::prepareLayer(std::uint64_t id, int width, int height, bool& fresh) {
    return prepareLayer(id, width, height, 0, 0, fresh);
}

bool Renderer::prepareLayer(std::uint64_t id, int width, int height, int cellW, int cellH, bool& fresh) {
    fresh = false;
    if (!useTarget_ || width <= 0 || height <= 0) return false;
    Entry& e = cache_[id];
    e.lastFrame = frame_;
    if (!e.chunks.empty() && e.width == width && e.height == height) return true;
    releaseEntry(e);
    e.layer = true;
    e.width = width;
    e.height = height;
    fresh = true;
    // A fresh layer is transparent: every cell empty.
    e.cellW = cellW > 0 && cellH > 0 ? cellW : 0;
    e.cellH = e.cellW > 0 ? cellH : 0;
    e.cols = e.cellW > 0 ? (width + cellW - 1) / cellW : 0;
    e.rows = e.cellH > 0 ? (height + cellH - 1) / cellH : 0;
    e.cells.assign(static_cast<size_t>(e.cols) * e.rows, EMPTY);
    for (int cy = 0; cy < height; cy += CHUNK)
        for (int cx = 0; cx < width; cx += CHUNK) {
            // The chunk is the top-left of a target of its size class.
            const int w = std::min(CHUNK, width - cx), h = std::min(CHUNK, height - cy);
            SDL_Texture* t = takeTarget(w, h);
            if (!t) {
                releaseEntry(e);
                cache_.erase(id);
                return false;
            }
            e.chunks.push_back({t, cx, cy, w, h});
        }
    return true;
}

void Renderer::markLayerCells(Entry& layer, IntRect r, Cell state) {
    if (layer.cellW <= 0) return;
    r = intersect(r, {0, 0, layer.width, layer.height});
    if (r.w <= 0) return;
    for (int row = r.y / layer.cellH; row <= (r.y + r.h - 1) / layer.cellH; ++row)
        for (int col = r.x / layer.cellW; col <= (r.x + r.w - 1) / layer.cellW; ++col) {
            // The cell as far as the layer reaches.
            const IntRect cell = intersect({col * layer.cellW, row * layer.cellH, layer.cellW, layer.cellH},
                                           {0, 0, layer.width, layer.height});
            std::uint8_t& held = layer.cells[static_cast<size_t>(row) * layer.cols + col];
            const bool whole = r.x <= cell.x && r.y <= cell.y && r.x + r.w >= cell.x + cell.w &&
                               r.y + r.h >= cell.y + cell.h;
            held = whole || held == state ? state : MIXED;
        }
}

void Renderer::putLayer(std::uint64_t id, const Image* image, IntRect src, int x, int y) {
    auto it = cache_.find(id);
    if (it == cache_.end() || src.w <= 0 || src.h <= 0) return;
    Entry& layer = it->second;
    Entry* pic = image && image->width() > 0 && image->height() > 0 ? &texturesFor(*image) : nullptr;
    if (layer.cellW > 0) {
        // What the pixels put there are: none, all opaque, or neither.
        Cell state = EMPTY;
        if (pic) {
            const IntRect in = intersect(src, {0, 0, image->width(), image->height()});
            bool any = false, all = in.w == src.w && in.h == src.h;
            for (int j = in.y; j < in.y + in.h; ++j) {
                const Color* row = image->pixels().data() + static_cast<size_t>(j) * image->width();
                for (int i = in.x; i < in.x + in.w; ++i) {
                    const unsigned a = alphaOf(row[i]);
                    any = any || a != 0;
                    all = all && a == 255;
                }
            }
            state = all ? OPAQUE : (any ? MIXED : EMPTY);
        }
        markLayerCells(layer, {x, y, src.w, src.h}, state);
    }
    for (auto& lc : layer.chunks) {
        // The part of the rectangle on this chunk of the layer.
        const int x0 = std::max(x, lc.x), y0 = std::max(y, lc.y);
        const int x1 = std::min(x + src.w, lc.x + lc.w), y1 = std::min(y + src.h, lc.y + lc.h);
        if (x0 >= x1 || y0 >= y1) continue;
        targetTexture(lc.tex);
        if (!pic) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
            const SDL_Rect d{x0 - lc.x, y0 - lc.y, x1 - x0, y1 - y0};
            SDL_RenderFillRect(sdl_, &d);
            continue;
        }
        for (auto& pc : pic->chunks) {
            if (!pc.tex) continue;
            // The image's pixels for this part, on this chunk of the image.
            const int sx0 = std::max(src.x + (x0 - x), pc.x), sy0 = std::max(src.y + (y0 - y), pc.y);
            const int sx1 = std::min(src.x + (x1 - x), pc.x + pc.w), sy1 = std::min(src.y + (y1 - y), pc.y + pc.h);
            if (sx0 >= sx1 || sy0 >= sy1) continue;
            const SDL_Rect s{sx0 - pc.x, sy0 - pc.y, sx1 - sx0, sy1 - sy0};
            const SDL_Rect d{x + (sx0 - src.x) - lc.x, y + (sy0 - src.y) - lc.y, s.w, s.h};
            SDL_SetTextureBlendMode(pc.tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureAlphaMod(pc.tex, 255);
            SDL_SetTextureColorMod(pc.tex, 255, 255, 255);
            SDL_RenderCopy(sdl_, pc.tex, &s, &d);
        }
    }
}

void Renderer::copyLayer(const Entry& layer, IntRect src, int x, int y, bool opaque) {
    for (auto& c : layer.chunks) {
        const int ix0 = std::max(src.x, c.x), iy0 = std::max(src.y, c.y);
        const int ix1 = std::min(src.x + src.w, c.x + c.w), iy1 = std::min(src.y + src.h, c.y + c.h);
        if (ix0 >= ix1 || iy0 >= iy1) continue;
        const SDL_Rect s{ix0 - c.x, iy0 - c.y, ix1 - ix0, iy1 - iy0};
        const SDL_Rect d{x + (ix0 - src.x), y + (iy0 - src.y), s.w, s.h};
        SDL_SetTextureBlendMode(c.tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(c.tex, 255);
        SDL_SetTextureColorMod(c.tex, 255, 255, 255);
        SDL_RenderCopy(sdl_, c.tex, &s, &d);
        ++drawCalls_;
    }
}

void Renderer::copyLayerCells(const Entry& layer, int cellW, int cellH, int c0, int n, int r0, int m, int x,
                              int y) {
    if (n <= 0 || m <= 0) return;
    if (layer.cellW != cellW || layer.cellH != cellH || layer.cells.empty()) {
        // Not known cell by cell: the whole rectangle, blended.
        copyLayer(layer, {c0 * cellW, r0 * cellH, n * cellW, m * cellH}, x, y);
        return;
    }
    // One copy of the rectangle around the cells that hold something (none
    // when all are empty), a plain copy when every cell in it is opaque.
    int i0 = n, i1 = -1, j0 = m, j1 = -1;
    for (int j = std::max(0, -r0); j < std::min(m, layer.rows - r0); ++j) {
        const std::uint8_t* cells = layer.cells.data() + static_cast<size_t>(r0 + j) * layer.cols;
        for (int i = std::max(0, -c0); i < std::min(n, layer.cols - c0); ++i)
            if (cells[c0 + i] != EMPTY) {
                i0 = std::min(i0, i), i1 = std::max(i1, i);
                j0 = std::min(j0, j), j1 = std::max(j1, j);
            }
    }
    if (i1 < 0) return;
    // Each row of cells in runs of one kind, a run grown down while the rows
    // below repeat it: empty runs are left out, opaque runs copied plainly,
    // the rest blended. The runs cover distinct pixels, so the plain copies
    // go first and the blended ones after (SDL's software renderer makes a
    // texture ready anew each time its blending changes).
    layerRuns_.clear();
    aboveRuns_.clear();
    for (int j = j0; j <= j1; ++j) {
        const std::uint8_t* cells = layer.cells.data() + static_cast<size_t>(r0 + j) * layer.cols + c0;
        rowRuns_.clear();
        size_t above = 0;
        for (int i = i0; i <= i1;) {
            const std::uint8_t kind = cells[i];
            int k = i + 1;
            while (k <= i1 && cells[k] == kind) ++k;
            if (kind != EMPTY) {
                while (above < aboveRuns_.size() && layerRuns_[aboveRuns_[above]].i0 < i) ++above;
                if (above < aboveRuns_.size() && layerRuns_[aboveRuns_[above]].i0 == i &&
                    layerRuns_[aboveRuns_[above]].i1 == k && layerRuns_[aboveRuns_[above]].kind == kind) {
                    layerRuns_[aboveRuns_[above]].j1 = j + 1;
                    rowRuns_.push_back(aboveRuns_[above]);
                } else {
                    rowRuns_.push_back(layerRuns_.size());
                    layerRuns_.push_back({i, k, j, j + 1, kind});
                }
            }
            i = k;
        }
        aboveRuns_.swap(rowRuns_);
    }
    // A copy costs SDL about what blending RUN_COST_PIXELS pixels does: a
    // layer cut into many small runs is blended whole instead.
    long long runsCost = static_cast<long long>(layerRuns_.size()) * RUN_COST_PIXELS;
    for (const LayerRun& run : layerRuns_)
        if (run.kind != OPAQUE) runsCost += static_cast<long long>(run.i1 - run.i0) * (run.j1 - run.j0) * cellW * cellH;
    const long long wholeCost = static_cast<long long>(i1 - i0 + 1) * (j1 - j0 + 1) * cellW * cellH;
    if (runsCost >= wholeCost) {
        // Plainly when its every cell is opaque.
        long long opaqueCells = 0;
        for (const LayerRun& run : layerRuns_)
            if (run.kind == OPAQUE) opaqueCells += static_cast<long long>(run.i1 - run.i0) * (run.j1 - run.j0);
        const bool opaque = opaqueCells == static_cast<long long>(i1 - i0 + 1) * (j1 - j0 + 1);
        copyLayer(layer, {(c0 + i0) * cellW, (r0 + j0) * cellH, (i1 - i0 + 1) * cellW, (j1 - j0 + 1) * cellH},
                  x + i0 * cellW, y + j0 * cellH, opaque);
        return;
    }
    for (const bool opaque : {true, false})
        for (const LayerRun& run : layerRuns_)
            if ((run.kind == OPAQUE) == opaque)
                copyLayer(layer,
                          {(c0 + run.i0) * cellW, (r0 + run.j0) * cellH, (run.i1 - run.i0) * cellW,
                           (run.j1 - run.j0) * cellH},
                          x + run.i0 * cellW, y + run.j0 * cellH, opaque);
}

namespace {
// Where the cells of one axis land: each cell on the view pixel of its
// position (viewPixel, as an unscaled image drawn there). The cells from
// the first visible one on lie on one grid, except that a first cell at a
// negative, fractional position sits one pixel to the right of it (trunc
// is not floor there) and its last column is covered by the next cell.
struct GridAxis {
    int edge = -1;     // index of that shifted first cell, or -1
    int edgePos = 0;   // its pixel
    int first = 0;     // index of the first cell on the grid
    int count = 0;     // cells on the grid (0: nothing to draw)
    int pos = 0;       // pixel of the first cell on the grid
};

bool placeAxis(std::span<const double> at, double shake, int cell, GridAxis& a) {
    const int n = static_cast<int>(at.size());
    int i = 0;
    auto pixel = [&](int k, int& out) {
        const double f = at[static_cast<size_t>(k)] + shake;
        if (!(std::fabs(f) < 1e8)) return false;
        out = viewPixel(f);
        return true;
    };
    int p = 0;
    // Cells wholly before the view show nothing.
    for (; i < n; ++i) {
        if (!pixel(i, p)) return false;
        if (p + cell > 0) break;
    }
    a = {};
    if (i == n) return true;
    const float f = static_cast<float>(at[static_cast<size_t>(i)] + shake);
    if (f < 0 && f != std::floor(f)) {
        a.edge = i;
        a.edgePos = p;
        ++i;
    }
    if (i == n) return true;
    a.first = i;
    if (!pixel(i, a.pos)) return false;
    a.count = n - i;
    for (int k = i + 1; k < n; ++k) {
        int q = 0;
        if (!pixel(k, q) || q != a.pos + (k - i) * cell) return false;
    }
    return true;
}
}  // namespace

bool Renderer::drawLayer(std::uint64_t id, int cellW, int cellH, int c0, int r0, std::span<const double> colX,
                         std::span<const double> rowY) {
    if (!useTarget_ || cellW <= 0 || cellH <= 0) return false;
    auto it = cache_.find(id);
    if (it == cache_.end()) return false;
    GridAxis ax, ay;
    if (!placeAxis(colX, shakeX_, cellW, ax) || !placeAxis(rowY, shakeY_, cellH, ay)) return false;
    it->second.lastFrame = frame_;
    target(Target::VIEW);
    const Entry& layer = it->second;
    // In the order cell-by-cell drawing would have covered one another: the
    // shifted corner, the shifted first row, the shifted first column, the rest.
    if (ax.edge >= 0 && ay.edge >= 0)
        copyLayerCells(layer, cellW, cellH, c0 + ax.edge, 1, r0 + ay.edge, 1, ax.edgePos, ay.edgePos);
    if (ay.edge >= 0 && ax.count > 0)
        copyLayerCells(layer, cellW, cellH, c0 + ax.first, ax.count, r0 + ay.edge, 1, ax.pos, ay.edgePos);
    if (ax.edge >= 0 && ay.count > 0)
        copyLayerCells(layer, cellW, cellH, c0 + ax.edge, 1, r0 + ay.first, ay.count, ax.edgePos, ay.pos);
    if (ax.count > 0 && ay.count > 0)
        copyLayerCells(layer, cellW, cellH, c0 + ax.first, ax.count, r0 + ay.first, ay.count, ax.pos, ay.pos);
    return true;
}

void Renderer::fillRect(const Rect& r, Color color) {
    if (alphaOf(color) == 0) return;
    const double z = drawZoom(), ox = drawOffsetX(), oy = drawOffsetY();
    if (useTarget_)
        target(Target::VIEW);
    else
        clipToView(true);
    // An opaque colour replaces what is under it: blending would give the same pixels, slower.
    SDL_SetRenderDrawBlendMode(sdl_, alphaOf(color) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
    // Whole view pixels: the edge's pixel and the size cut to whole pixels,
    // never less than one (as the software renderer has always filled).
    const int x = viewPixel(r.x + shakeX_), y = viewPixel(r.y + shakeY_);
    const int w = std::max(1, viewPixel(r.width)), h = std::max(1, viewPixel(r.height));
    const SDL_Rect d{toInt(ox + x * z), toInt(oy + y * z), toInt(w * z), toInt(h * z)};
    SDL_RenderFillRect(sdl_, &d);
    ++drawCalls_;
}

namespace {
// The parts of a window rectangle to draw: all of it, or (straight into a
// window that the view's copy will cover) only what lies outside the view.
int windowParts(const Renderer& r, bool outsideViewOnly, IntRect rect, IntRect (&parts)[4]) {
    if (!outsideViewOnly) {
        parts[0] = rect;
        return 1;
    }
    IntRect strips[4];
    const int k = r.uncoveredStrips(strips);
    int n = 0;
    for (int i = 0; i < k; ++i)
        if (IntRect part = intersect(rect, strips[i]); part.w > 0) parts[n++] = part;
    return n;
}
}  // namespace

void Renderer::fillWindowRect(int x, int y, int w, int h, Color color) {
    target(Target::BACKDROP);
    clipToView(false);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
    IntRect parts[4];
    const int n = windowParts(*this, !intoBackdrop_ && useTarget_, {x, y, w, h}, parts);
    for (int i = 0; i < n; ++i) {
        const SDL_Rect d{parts[i].x, parts[i].y, parts[i].w, parts[i].h};
        SDL_RenderFillRect(sdl_, &d);
        ++drawCalls_;
    }
}

void Renderer::tileWindowRect(const Image& tile, int x, int y, int w, int h) {
    tileWindowRect(tile, x, y, w, h, x, y);
}

void Renderer::tileWindowRect(const Image& tile, int x, int y, int w, int h, int anchorX, int anchorY) {
    if (w <= 0 || h <= 0 || tile.width() == 0 || tile.height() == 0) return;
    IntRect parts[4];
    const int n = windowParts(*this, !intoBackdrop_ && useTarget_, {x, y, w, h}, parts);
    if (n == 0) return;
    Entry& e = texturesFor(tile);
    target(Target::BACKDROP);
    if (e.chunks.empty() || !e.chunks[0].tex) return;
    SDL_Texture* t = e.chunks[0].tex;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    // The first tile at or before a part's top-left on the anchor's grid.
    auto gridStart = [](int from, int anchor, int step) {
        const long d = (static_cast<long>(from) - anchor) % step;
        return static_cast<int>(from - (d < 0 ? d + step : d));
    };
    for (int i = 0; i < n; ++i) {
        const IntRect& r = parts[i];
        SDL_Rect clip{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(sdl_, &clip);
        const int sx = gridStart(r.x, anchorX, tile.width()), sy = gridStart(r.y, anchorY, tile.height());
        for (int ty = sy; ty < r.y + r.h; ty += tile.height())
            for (int tx = sx; tx < r.x + r.w; tx += tile.width()) {
                // The tile is the texture's top-left part (the texture may be of a larger size class).
                const SDL_Rect src{0, 0, tile.width(), tile.height()};
                SDL_Rect d{tx, ty, tile.width(), tile.height()};
                SDL_RenderCopy(sdl_, t, &src, &d);
                ++drawCalls_;
            }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
}

std::shared_ptr<Image> Renderer::readWindow() {
    target(Target::WINDOW);
    const int w = outputWidth(), h = outputHeight();
    auto img = std::make_shared<Image>(std::max(1, w), std::max(1, h));
    if (w <= 0 || h <= 0) return img;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, img->pixels().data(), w * 4);
    for (auto& c : img->pixels()) c |= 0xFF000000u;
    img->touch();
    return img;
}

std::string Renderer::driverName() const {
    SDL_RendererInfo info;
    if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || !info.name) return "";
    return info.name;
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
    if (useTarget_ && viewTex_) {
        auto img = std::make_shared<Image>(viewTexW_, viewTexH_);
        SDL_Texture* was = currentTex_;
        target(Target::VIEW);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, img->pixels().data(), viewTexW_ * 4);
        targetTexture(was);
        for (auto& c : img->pixels()) c |= 0xFF000000u;
        img->touch();
        return img;
    }
    target(Target::WINDOW);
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
