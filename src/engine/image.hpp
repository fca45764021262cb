// CPU images: pixels kept in memory as 0xAARRGGBB, uploaded to textures by
// the renderer when they change.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core.hpp"

namespace engine {

// A rectangle of pixels; empty when w or h is 0.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A fresh id from the same series as images' ids, for pictures that the
// renderer keeps for a caller (a tile layer drawn once and copied).
std::uint64_t newTextureId();

class Image {
public:
    Image(int width, int height, Color fill = colors::TRANSPARENT);

    int width() const { return w_; }
    int height() const { return h_; }
    // Unique for the life of the process; the renderer caches textures by it.
    std::uint64_t id() const { return id_; }
    // Grows every time the pixels change (call touch() after writing, or
    // touchRect() with the rectangle written when it is small: the renderer
    // then uploads only that part).
    std::uint32_t version() const { return version_; }
    void touch() {
        ++version_;
        changed_ = {0, 0, w_, h_};
    }
    void touchRect(int x, int y, int w, int h);
    // The rectangle that holds every change made after version `since`: the
    // whole image when that is not known (older than the last markUploaded).
    PixelRect changedSince(std::uint32_t since) const;
    // Tells the image that its present pixels are on a texture: changes are
    // gathered afresh from here.
    void markUploaded() const {
        changedBase_ = version_;
        changed_ = {};
    }

    Color get(int x, int y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
        return px_[static_cast<size_t>(y) * w_ + x];
    }
    void set(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        px_[static_cast<size_t>(y) * w_ + x] = c;
    }
    const std::vector<Color>& pixels() const { return px_; }
    std::vector<Color>& pixels() { return px_; }

    void fill(Color c);
    void fillRect(int x, int y, int w, int h, Color c);
    // Copies a rectangle of src to (dx, dy) replacing pixels (no blending).
    void copyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
    // Draws a rectangle of src at (dx, dy) with alpha blending and an extra
    // alpha multiplier; optionally mirrored.
    void blendFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy, double alpha = 1.0,
                   bool flipX = false, bool flipY = false);
    std::shared_ptr<Image> clone() const;
    std::shared_ptr<Image> sub(int x, int y, int w, int h) const;

    bool equalPixels(const Image& o) const { return w_ == o.w_ && h_ == o.h_ && px_ == o.px_; }

private:
    int w_, h_;
    std::vector<Color> px_;
    std::uint64_t id_;
    std::uint32_t version_ = 0;
    // The changes since version changedBase_, gathered in one rectangle.
    mutable std::uint32_t changedBase_ = 0;
    mutable PixelRect changed_;
};

// One source pixel laid over a destination pixel with an extra alpha
// multiplier (0 < alpha <= 1, a source pixel that is not clear) worked out in
// doubles: sa = source alpha / 255 * alpha, da = destination alpha / 255, the
// alpha sa + da * (1 - sa) and each channel (sc * sa + dc * da * (1 - sa)) /
// that alpha, all rounded half up. blendFrom gives the same bytes, mostly in
// integers.
Color blendPixelInDoubles(Color s, Color d, double alpha);

// Decodes a PNG or JPEG held in memory. Throws std::runtime_error with a
// clear message when the bytes are not a decodable image.
std::shared_ptr<Image> decodeImage(std::span<const std::uint8_t> bytes, const std::string& name);
// Encodes as PNG (straight alpha). Empty on failure.
std::vector<std::uint8_t> encodePng(const Image& image);
bool writePngFile(const Image& image, const std::string& path);

}  // namespace engine
