/*
 * Holds a picture as one row-by-row vector of packed colours, mixes colours with alpha, and
 * converts to and from PNG and JPEG bytes. Both encoders pass through toRgba, which unpacks each
 * pixel into the byte order stb expects, and sink gathers what stb writes. decodeImage runs the
 * opposite way and depends on the constructor's size check. Failures surface as Error.
 */
#include "canvas.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "common.hpp"

namespace artkit {

Canvas::Canvas(int w, int h, Color fill) : w_(w), h_(h) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw Error("canvas size out of range");
    // The limits above cap this at 16384 x 16384 pixels, which is 1 GiB at four bytes each.
    px_.assign(static_cast<size_t>(w) * h, fill);
}

// White at alpha 128 over opaque black gives oa = 128 + 127 = 255 and each channel (255 * 128 +
// 127) / 255 = 128, so the result is 0xFF808080. Over a fully clear dst the source colour comes
// through unchanged.
Color blendOver(Color dst, Color src) {
    unsigned sa = alphaOf(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    unsigned da = alphaOf(dst);
    // Result alpha and colour in 0..255 fixed point.
    unsigned oa = sa + da * (255 - sa) / 255;
    if (oa == 0) return CLEAR;
    auto ch = [&](int shift) {
        unsigned s = (src >> shift) & 255, d = (dst >> shift) & 255;
        // Dividing by oa returns to straight alpha, and oa / 2 rounds to nearest. Because oa was
        // truncated, v can pass 255: white at alpha 1 over white at alpha 1 gives 509 / 1.
        // Uncapped, it would spill into the neighbouring channel's bits.
        unsigned v = (s * sa + d * da * (255 - sa) / 255 + oa / 2) / oa;
        return (v > 255 ? 255u : v) << shift;
    };
    return (oa << 24) | ch(16) | ch(8) | ch(0);
}

void Canvas::blend(int x, int y, Color c) {
    if (!inside(x, y)) return;
    Color& d = px_[static_cast<size_t>(y) * w_ + x];
    d = blendOver(d, c);
}

namespace {
// stb may call this several times for one image, so each chunk is appended.
void sink(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

std::vector<std::uint8_t> toRgba(const Canvas& c, bool flatten) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(c.pixels().size() * 4);
    for (Color p : c.pixels()) {
        unsigned a = alphaOf(p);
        unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (flatten) {
            // Over black only the scaled source remains: 200 at alpha 128 becomes 100.
            r = r * a / 255;
            g = g * a / 255;
            b = b * a / 255;
            a = 255;
        } else if (a == 0) {
            r = g = b = 0;
        }
        rgba.push_back(static_cast<std::uint8_t>(r));
        rgba.push_back(static_cast<std::uint8_t>(g));
        rgba.push_back(static_cast<std::uint8_t>(b));
        rgba.push_back(static_cast<std::uint8_t>(a));
    }
    return rgba;
}
}  // namespace

std::vector<std::uint8_t> encodePng(const Canvas& c) {
    std::vector<std::uint8_t> rgba = toRgba(c, false);
    std::vector<std::uint8_t> out;
    if (!stbi_write_png_to_func(sink, &out, c.width(), c.height(), 4, rgba.data(), c.width() * 4))
        throw Error("PNG encoding failed");
    return out;
}

std::vector<std::uint8_t> encodeJpeg(const Canvas& c) {
    std::vector<std::uint8_t> rgba = toRgba(c, true);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    std::vector<std::uint8_t> out;
    // Quality 100 also makes the writer keep full-resolution chroma.
    if (!stbi_write_jpg_to_func(sink, &out, c.width(), c.height(), 3, rgb.data(), 100))
        throw Error("JPEG encoding failed");
    return out;
}

std::vector<std::uint8_t> encodeForPath(const Canvas& c, const std::string& path) {
    auto endsWith = [&](const char* s) {
        // The comparison is case-sensitive, so ".PNG" is refused.
        std::string e(s);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".png")) return encodePng(c);
    if (endsWith(".jpg")) return encodeJpeg(c);
    throw Error(path + ": the file name must end in .png or .jpg");
}

Canvas decodeImage(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    // The upper bound also keeps the cast to int below lossless.
    if (bytes.empty() || bytes.size() > (1u << 30)) throw Error(name + ": not an image");
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, so the loop below can
    // step by four.
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) throw Error(name + ": cannot be decoded (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
    Canvas c;
    try {
        c = Canvas(w, h);
    } catch (...) {
        // stb's buffer is a raw allocation, so it must be released before leaving by exception.
        stbi_image_free(data);
        throw Error(name + ": image size out of range");
    }
    for (size_t i = 0; i < c.pixels().size(); ++i) {
        const unsigned char* p = data + i * 4;
        c.pixels()[i] = (Color(p[3]) << 24) | (Color(p[0]) << 16) | (Color(p[1]) << 8) | Color(p[2]);
    }
    stbi_image_free(data);
    return c;
}

Canvas enlarge(const Canvas& c, int factor) {
    if (factor <= 1) return c;
    Canvas out(c.width() * factor, c.height() * factor);
    // Integer division repeats source pixels: at factor 3, output columns 3, 4 and 5 all read
    // column 1.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, c.get(x / factor, y / factor));
    return out;
}

}  // namespace artkit
