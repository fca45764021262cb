#include "engine/image.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <stdexcept>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextImageId{1};
}

std::uint64_t newTextureId() { return g_nextImageId++; }

Image::Image(int width, int height, Color fill)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(static_cast<size_t>(w_) * h_, fill),
      id_(g_nextImageId++) {}

void Image::touchRect(int x, int y, int w, int h) {
    ++version_;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(w_, x + std::max(0, w)), y1 = std::min(h_, y + std::max(0, h));
    if (x0 >= x1 || y0 >= y1) return;
    if (changed_.w <= 0 || changed_.h <= 0) {
        changed_ = {x0, y0, x1 - x0, y1 - y0};
        return;
    }
    const int cx0 = std::min(changed_.x, x0), cy0 = std::min(changed_.y, y0);
    const int cx1 = std::max(changed_.x + changed_.w, x1), cy1 = std::max(changed_.y + changed_.h, y1);
    changed_ = {cx0, cy0, cx1 - cx0, cy1 - cy0};
}

PixelRect Image::changedSince(std::uint32_t since) const {
    if (since < changedBase_) return {0, 0, w_, h_};
    return changed_;
}

void Image::fill(Color c) {
    std::fill(px_.begin(), px_.end(), c);
    touch();
}

void Image::fillRect(int x, int y, int w, int h, Color c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w_, x + w), y1 = std::min(h_, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) px_[static_cast<size_t>(yy) * w_ + xx] = c;
    touchRect(x0, y0, x1 - x0, y1 - y0);
}

void Image::copyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int j = 0; j < h; ++j) {
        int syy = sy + j, dyy = dy + j;
        if (syy < 0 || syy >= src.h_ || dyy < 0 || dyy >= h_) continue;
        for (int i = 0; i < w; ++i) {
            int sxx = sx + i, dxx = dx + i;
            if (sxx < 0 || sxx >= src.w_ || dxx < 0 || dxx >= w_) continue;
            px_[static_cast<size_t>(dyy) * w_ + dxx] = src.px_[static_cast<size_t>(syy) * src.w_ + sxx];
        }
    }
    touchRect(dx, dy, w, h);
}

namespace {
// a / 255.0 for every 8-bit a, the same doubles the division gives.
struct Unit255 {
    double v[256];
    Unit255() {
        for (int a = 0; a < 256; ++a) v[a] = a / 255.0;
    }
};
const Unit255 UNIT255;

// Blending in integers, to the byte what the doubles give.
//
// With sa = as / 255 * alpha, da = ad / 255 and oa = sa + da * (1 - sa), a
// channel comes out as (sc * sa + dc * da * (1 - sa)) / oa rounded half up:
// a weighted mean dc + (sc - dc) * w with w = sa / oa, which depends on the
// two alphas only. So a table for the blend's alpha holds, for each source
// and destination alpha, w in WEIGHT_BITS fixed point and the blended alpha
// (worked out with the very doubles of the blend), and a channel is one
// multiplication. w is off by at most half a unit of the fixed point (and by
// far less than that through the doubles), so the mean is off by at most
// 255 / 2 units: only when it lies that close to a half can the two
// roundings part, and there (an exact half, as a half-clear pixel laid over
// an opaque one gives for (sc + dc) / 2, or a near one) the pixel is blended
// in doubles. Rows of the table are made as the alphas turn up.
constexpr int WEIGHT_BITS = 23;
constexpr std::uint32_t WEIGHT_ONE = std::uint32_t{1} << WEIGHT_BITS;
constexpr std::uint32_t WEIGHT_MASK = WEIGHT_ONE - 1;
constexpr std::uint32_t HALF = WEIGHT_ONE / 2;
// Twice the worst error of the fixed point, in its units: a fraction in
// NEAR_HALF .. WEIGHT_ONE - NEAR_HALF rounds as the doubles do.
constexpr std::uint32_t NEAR_HALF = 256;
constexpr std::uint32_t CLEAR_SPAN = WEIGHT_ONE - 2 * NEAR_HALF;

struct BlendTable {
    // A weight (low 24 bits) and the blended alpha (high 8 bits); 0: not
    // made yet (a made entry is never 0: over a pixel that holds something
    // the alpha is at least 1, over a clear one the weight is whole).
    using Row = std::array<std::uint32_t, 256>;
    double alpha = -1;  // never a blend's alpha: the table is unused
    std::array<std::unique_ptr<Row>, 256> rows;

    Row& row(unsigned as) {
        auto& r = rows[as];
        if (!r) r = std::make_unique<Row>(Row{});
        return *r;
    }
    static std::uint32_t make(unsigned as, unsigned ad, double alpha) {
        const double sa = UNIT255.v[as] * alpha, da = UNIT255.v[ad];
        const double oa = sa + da * (1 - sa);
        const auto outA = static_cast<std::uint32_t>(oa * 255 + 0.5);
        const auto weight = static_cast<std::uint32_t>(std::floor(sa / oa * double(WEIGHT_ONE) + 0.5));
        return outA << 24 | std::min(weight, WEIGHT_ONE);
    }
};

// The tables of the last few alphas blended with (the game lays after-images
// with a handful), the oldest given up for a new one.
struct BlendTables {
    static constexpr std::size_t COUNT = 6;
    BlendTable tables[COUNT];
    std::size_t next = 0;
    BlendTable& forAlpha(double alpha) {
        for (auto& t : tables)
            if (t.alpha == alpha) return t;
        BlendTable& t = tables[next];
        next = (next + 1) % COUNT;
        t.alpha = alpha;
        for (auto& r : t.rows) r.reset();
        return t;
    }
};
thread_local BlendTables g_tables;

// Blends of a source over a destination pixel already worked out (the
// after-images lay the same few colours over the same faded ones step after
// step, and a look-up is cheaper still than the integer blend). Direct-mapped
// by source, destination and alpha; a slot holds the last blend that landed
// there.
struct BlendMemo {
    static constexpr std::size_t SLOTS = 4096;
    struct Slot {
        Color s = 0, d = 0;
        double alpha = -1;  // never a blend's alpha: the slot is empty
        Color out = 0;
    };
    Slot slots[SLOTS];
    Slot& slot(Color s, Color d, double alpha) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &alpha, sizeof bits);
        std::uint64_t h = (std::uint64_t(s) << 32 | d) ^ (bits >> 20);
        h *= 0x9E3779B97F4A7C15ull;
        return slots[h >> 52];
    }
};
thread_local BlendMemo g_memo;
}  // namespace

Color blendPixelInDoubles(Color s, Color d, double alpha) {
    const double sa = UNIT255.v[alphaOf(s)] * alpha;
    const double da = UNIT255.v[alphaOf(d)];
    const double oa = sa + da * (1 - sa);
    auto mix = [&](unsigned sc, unsigned dc) {
        const double v = (sc * sa + dc * da * (1 - sa)) / oa;
        return static_cast<unsigned>(v + 0.5);
    };
    return argb(static_cast<unsigned>(oa * 255 + 0.5), mix(redOf(s), redOf(d)), mix(greenOf(s), greenOf(d)),
                mix(blueOf(s), blueOf(d)));
}

void Image::blendFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy, double alpha, bool flipX,
                      bool flipY) {
    if (!(alpha > 0)) return;
    if (alpha > 1) alpha = 1;
    // The rectangle cut once to what lies inside both images (a mirrored
    // source is read from the far end of the rectangle).
    int i0 = 0, i1 = w, j0 = 0, j1 = h;
    i0 = std::max(i0, -dx);
    i1 = std::min(i1, w_ - dx);
    j0 = std::max(j0, -dy);
    j1 = std::min(j1, h_ - dy);
    if (flipX) {
        i0 = std::max(i0, sx + w - src.w_);
        i1 = std::min(i1, sx + w);
    } else {
        i0 = std::max(i0, -sx);
        i1 = std::min(i1, src.w_ - sx);
    }
    if (flipY) {
        j0 = std::max(j0, sy + h - src.h_);
        j1 = std::min(j1, sy + h);
    } else {
        j0 = std::max(j0, -sy);
        j1 = std::min(j1, src.h_ - sy);
    }
    const bool whole = alpha == 1;
    BlendTable& table = g_tables.forAlpha(alpha);
    // The row of the last source alpha (a picture mostly has one or two).
    unsigned rowAlpha = 256;
    std::uint32_t* row = nullptr;
    for (int j = j0; j < j1; ++j) {
        const int syy = sy + (flipY ? h - 1 - j : j);
        const Color* srow = src.px_.data() + static_cast<size_t>(syy) * src.w_;
        Color* drow = px_.data() + static_cast<size_t>(dy + j) * w_ + dx;
        for (int i = i0; i < i1; ++i) {
            const Color s = srow[sx + (flipX ? w - 1 - i : i)];
            const unsigned as = alphaOf(s);
            if (as == 0) continue;
            Color& d = drow[i];
            // A whole opaque pixel replaces: the blend gives exactly that.
            if (whole && as == 255) {
                d = s;
                continue;
            }
            const unsigned ad = alphaOf(d);
            // Over nothing the colour is the source's own, as the blend gives.
            if (ad == 0) {
                d = (s & 0x00FFFFFFu) | Color(static_cast<unsigned>(UNIT255.v[as] * alpha * 255 + 0.5)) << 24;
                continue;
            }
            BlendMemo::Slot& memo = g_memo.slot(s, d, alpha);
            if (memo.alpha == alpha && memo.s == s && memo.d == d) {
                d = memo.out;
                continue;
            }
            if (as != rowAlpha) {
                rowAlpha = as;
                row = table.row(as).data();
            }
            std::uint32_t entry = row[ad];
            if (entry == 0) entry = row[ad] = BlendTable::make(as, ad, alpha);
            const std::uint32_t weight = entry & 0xFFFFFFu;
            // The mean plus a half, in fixed point (it lies in 0 .. 255.5
            // units, so unsigned wrapping of the difference is harmless):
            // its whole part is the rounded channel, its fraction tells how
            // near a half it was.
            auto mix = [weight](std::uint32_t sc, std::uint32_t dc) {
                return (dc << WEIGHT_BITS) + (sc - dc) * weight + HALF;
            };
            const std::uint32_t r = mix(redOf(s), redOf(d)), g = mix(greenOf(s), greenOf(d)),
                                b = mix(blueOf(s), blueOf(d));
            auto clear = [](std::uint32_t v) { return ((v & WEIGHT_MASK) - NEAR_HALF) < CLEAR_SPAN; };
            const Color out =
                clear(r) && clear(g) && clear(b)
                    ? (entry & 0xFF000000u) | (r >> WEIGHT_BITS) << 16 | (g >> WEIGHT_BITS) << 8 | (b >> WEIGHT_BITS)
                    : blendPixelInDoubles(s, d, alpha);
            memo = {s, d, alpha, out};
            d = out;
        }
    }
    touchRect(dx, dy, w, h);
}

std::shared_ptr<Image> Image::clone() const {
    auto img = std::make_shared<Image>(w_, h_);
    img->px_ = px_;
    return img;
}

std::shared_ptr<Image> Image::sub(int x, int y, int w, int h) const {
    auto img = std::make_shared<Image>(w, h);
    img->copyFrom(*this, x, y, w, h, 0, 0);
    return img;
}

std::shared_ptr<Image> decodeImage(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) throw std::runtime_error("Image \"" + name + "\" is empty");
    if (bytes.size() > 0x7fffffffu) throw std::runtime_error("Image \"" + name + "\" is too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw std::runtime_error("Image \"" + name + "\": " + SDL_GetError());
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) throw std::runtime_error("Image \"" + name + "\" could not be decoded: " + IMG_GetError());
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) throw std::runtime_error("Image \"" + name + "\" could not be converted: " + SDL_GetError());
    auto img = std::make_shared<Image>(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(conv->pixels) +
                                                                 static_cast<size_t>(y) * conv->pitch);
        std::copy(row, row + conv->w, img->pixels().begin() + static_cast<std::ptrdiff_t>(y) * conv->w);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(image.width()) * image.height() * 4);
    size_t k = 0;
    for (Color c : image.pixels()) {
        rgba[k++] = redOf(c);
        rgba[k++] = greenOf(c);
        rgba[k++] = blueOf(c);
        rgba[k++] = alphaOf(c);
    }
    std::vector<std::uint8_t> out;
    auto writer = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* p = static_cast<std::uint8_t*>(data);
        v->insert(v->end(), p, p + size);
    };
    if (image.width() == 0 || image.height() == 0) return out;
    if (!stbi_write_png_to_func(writer, &out, image.width(), image.height(), 4, rgba.data(), image.width() * 4))
        out.clear();
    return out;
}

bool writePngFile(const Image& image, const std::string& path) {
    auto bytes = encodePng(image);
    if (bytes.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace engine
