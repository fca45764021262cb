// An RGBA pixel canvas (0xAARRGGBB, straight alpha) and its file forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artkit {

using Color = std::uint32_t;
constexpr Color CLEAR = 0;
inline std::uint8_t alphaOf(Color c) { return static_cast<std::uint8_t>(c >> 24); }
inline Color withAlpha(Color c, int a) { return (c & 0x00FFFFFFu) | (static_cast<Color>(a & 255) << 24); }

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Color fill = CLEAR);
    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Color get(int x, int y) const { return inside(x, y) ? px_[static_cast<size_t>(y) * w_ + x] : CLEAR; }
    void set(int x, int y, Color c) {
        if (inside(x, y)) px_[static_cast<size_t>(y) * w_ + x] = c;
    }
    // Source-over blending with straight alpha.
    void blend(int x, int y, Color c);
    const std::vector<Color>& pixels() const { return px_; }
    std::vector<Color>& pixels() { return px_; }
    bool operator==(const Canvas& o) const { return w_ == o.w_ && h_ == o.h_ && px_ == o.px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<Color> px_;
};

Color blendOver(Color dst, Color src);

// PNG with alpha; fully transparent pixels are stored as 0 so equal pictures
// give equal bytes.
std::vector<std::uint8_t> encodePng(const Canvas& c);
// Baseline JPEG at quality 100 without chroma subsampling (small icons stay
// sharp). JPEG has no alpha: transparent parts are flattened onto black.
std::vector<std::uint8_t> encodeJpeg(const Canvas& c);
// PNG or JPEG chosen by the path's extension (".png", ".jpg").
std::vector<std::uint8_t> encodeForPath(const Canvas& c, const std::string& path);
// Decodes a PNG or JPEG. Throws Error with the name when it cannot.
Canvas decodeImage(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Nearest-neighbour enlargement by a whole factor.
Canvas enlarge(const Canvas& c, int factor);

}  // namespace artkit
