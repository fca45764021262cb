/*
 * Converts packed colours to and from hue-based forms, mixes and transforms them, and paints
 * vertical gradients into images and sprites. Both hue constructors reduce their input to hue,
 * chroma and a lowest channel and share one conversion, while the readers go the other way through
 * channel fractions. Gradients take one colour per row from a list of stops and fill the row with
 * it. The gradient sprite stores a single column of pixels, which drawing stretches to the
 * sprite's width and a pixel request expands into a full image.
 */
#include "engine/color.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
// Rounds to the nearest byte, halves up: 0.5 gives floor(127.5 + 0.5) = 128. Non-finite input
// becomes 0.
unsigned toByte(double f) { return static_cast<unsigned>(std::floor(clamp01(f) * 255 + 0.5)); }

// Hue, chroma and the lightness match to RGB (all fractions).
Color fromHueChromaMatch(double hue, double chroma, double match, double alpha) {
    if (!std::isfinite(hue)) hue = 0;
    hue = std::fmod(hue, 360.0);
    if (hue < 0) hue += 360;
    const double h = hue / 60;
    // The middle channel rises and falls between match and hi as the hue crosses each 60-degree
    // sector. Hue 90 with chroma 1 and match 0 gives h = 1.5 and mid = 0.5, so sector 1 yields
    // (128, 255, 0).
    const double mid = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1)) + match;
    const double hi = chroma + match;
    double r = 0, g = 0, b = 0;
    // A tiny negative hue can round to exactly 360 after the wrap, making h 6; the cap sends it to
    // the last sector, where mid equals match and the result is still red.
    switch (std::min(5, static_cast<int>(h))) {
        case 0: r = hi, g = mid, b = match; break;
        case 1: r = mid, g = hi, b = match; break;
        case 2: r = match, g = hi, b = mid; break;
        case 3: r = match, g = mid, b = hi; break;
        case 4: r = mid, g = match, b = hi; break;
        default: r = hi, g = match, b = mid; break;
    }
    return argb(toByte(alpha), toByte(r), toByte(g), toByte(b));
}

void channels(Color c, double& r, double& g, double& b) {
    r = redOf(c) / 255.0;
    g = greenOf(c) / 255.0;
    b = blueOf(c) / 255.0;
}
}  // namespace

Color fromHSB(double hue, double saturation, double brightness, double alpha) {
    const double chroma = clamp01(brightness) * clamp01(saturation);
    return fromHueChromaMatch(hue, chroma, clamp01(brightness) - chroma, alpha);
}

double hueOf(Color c) {
    double r, g, b;
    channels(c, r, g, b);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    // Greys have no hue; returning 0 here also avoids dividing by zero.
    if (d <= 0) return 0;
    double h;
    if (mx == r)
        h = std::fmod((g - b) / d, 6.0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h *= 60;
    // Only the red branch can go negative: (255, 0, 128) gives about -30, returned as about 330.
    return h < 0 ? h + 360 : h;
}

double lightnessOf(Color c) {
    double r, g, b;
    channels(c, r, g, b);
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

double hslSaturationOf(Color c) {
    double r, g, b;
    channels(c, r, g, b);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2, den = 1 - std::fabs(2 * l - 1);
    // Black and white make den 0 and count as unsaturated; the cap absorbs rounding just above 1.
    return den <= 0 ? 0 : std::min(1.0, (mx - mn) / den);
}

Color fromHSL(double hue, double saturation, double lightness, double alpha) {
    const double l = clamp01(lightness);
    const double chroma = (1 - std::fabs(2 * l - 1)) * clamp01(saturation);
    // Centres the channel range on the lightness: l = 0.75 at full saturation gives chroma 0.5 and
    // match 0.5, so channels run from 0.5 to 1.
    return fromHueChromaMatch(hue, chroma, l - chroma / 2, alpha);
}

Color getDarkened(Color c, double factor) {
    const double f = clamp01(factor);
    return fromHSL(hueOf(c), hslSaturationOf(c), lightnessOf(c) * (1 - f), alphaOf(c) / 255.0);
}

// Mixes all four channels, alpha included, rounding to nearest. f is not clamped, so callers must
// keep it within 0 to 1, as gradientAt does.
Color interpolateColor(Color a, Color b, double f) {
    auto mix = [f](unsigned x, unsigned y) {
        return static_cast<unsigned>(std::floor(double(x) + (double(y) - double(x)) * f + 0.5));
    };
    return argb(mix(alphaOf(a), alphaOf(b)), mix(redOf(a), redOf(b)), mix(greenOf(a), greenOf(b)),
                mix(blueOf(a), blueOf(b)));
}

Color applyColorTransform(Color c, const ColorTransform& t) {
    auto ch = [](unsigned v, double m, double o) {
        const double r = double(v) * m + o;
        // Truncates instead of rounding: 255 * 0.5 gives 127. Offsets are in byte units and are
        // added after the multiplier.
        return static_cast<unsigned>(std::isfinite(r) ? std::clamp(r, 0.0, 255.0) : 0.0);
    };
    return argb(ch(alphaOf(c), t.alphaMultiplier, t.alphaOffset), ch(redOf(c), t.redMultiplier, t.redOffset),
                ch(greenOf(c), t.greenMultiplier, t.greenOffset), ch(blueOf(c), t.blueMultiplier, t.blueOffset));
}

void applyColorTransform(Image& image, const ColorTransform& t) {
    for (auto& c : image.pixels()) c = applyColorTransform(c, t);
    image.touch();
}

void applyColorTransform(Sprite& sprite, const ColorTransform& t) {
    auto img = sprite.pixels();
    if (!img) return;
    // Works on a clone, so other holders of the sprite's current image keep their colours.
    auto own = img->clone();
    applyColorTransform(*own, t);
    sprite.setPixels(own);
}

namespace {
Color gradientAt(const std::vector<Color>& stops, int row, int height, GradientDirection dir) {
    if (stops.empty()) return colors::TRANSPARENT;
    if (stops.size() == 1) return stops[0];
    // Samples at the row's centre, so with several stops the outer rows fall slightly short of the
    // end colours: height 4 gives u = 0.125, 0.375, 0.625, 0.875.
    double u = (row + 0.5) / height;
    if (dir == GradientDirection::BOTTOM_UP) u = 1 - u;
    const double s = u * double(stops.size() - 1);
    // Capped at the second-to-last stop so that i + 1 stays valid. With three stops, u = 0.625
    // gives s = 1.25: a quarter of the way from stop 1 to stop 2.
    const size_t i = std::min(stops.size() - 2, static_cast<size_t>(std::max(0.0, std::floor(s))));
    return interpolateColor(stops[i], stops[i + 1], s - double(i));
}
}  // namespace

std::shared_ptr<Image> verticalGradient(int width, int height, const std::vector<Color>& stops,
                                        GradientDirection direction) {
    auto img = std::make_shared<Image>(width, height);
    for (int j = 0; j < img->height(); ++j) {
        const Color c = gradientAt(stops, j, img->height(), direction);
        for (int i = 0; i < img->width(); ++i) img->set(i, j, c);
    }
    img->touch();
    return img;
}

void overlayVerticalGradient(Image& image, const std::vector<Color>& stops, GradientDirection direction) {
    if (image.width() == 0 || image.height() == 0) return;
    auto g = verticalGradient(image.width(), image.height(), stops, direction);
    image.blendFrom(*g, 0, 0, g->width(), g->height(), 0, 0);
}

GradientSprite::GradientSprite(double nx, double ny, int w, int h, const std::vector<Color>& stops,
                               GradientDirection direction)
    : Sprite(nx, ny), gw_(std::max(0, w)) {
    // The image is one pixel wide whatever w is; the real width lives in gw_ and the frame size.
    image_ = verticalGradient(1, std::max(0, h), stops, direction);
    frameW_ = gw_;
    frameH_ = image_->height();
    numFrames_ = 1;
    width = frameW_;
    height = frameH_;
    centerOrigin();
}

Color GradientSprite::rowColor(int row) const { return image_ ? image_->get(0, row) : colors::TRANSPARENT; }

void GradientSprite::draw(Renderer& renderer, const Camera& camera) {
    // Also guards the division by gw_ below.
    if (!image_ || alpha_ <= 0 || gw_ <= 0 || frameH_ <= 0) return;
    DrawParams p;
    const double x0 = x - offset.x - camera.scroll.x * scrollFactor.x;
    const double y0 = y - offset.y - camera.scroll.y * scrollFactor.y;
    // The column is stretched gw_ times; the origin stays in sprite pixels.
    p.originX = origin.x / gw_;
    p.originY = origin.y;
    // Keeps the pivot at x0 + origin.x despite the rescaled origin: gw_ = 40 and origin.x = 20
    // give originX 0.5 and p.x = x0 + 19.5.
    p.x = x0 + origin.x - p.originX;
    p.y = y0;
    p.scaleX = scale.x * gw_;
    p.scaleY = scale.y;
    p.angle = angle;
    p.flipY = flipY;
    p.alpha = alpha_;
    p.color = color;
    p.blend = blend;
    // Cheap cull on the unrotated box.
    if (angle == 0) {
        // Scaling happens about the origin: width 40, origin 20 and scale 2 put the left edge at
        // x0 - 20 with w = 80.
        const double left = x0 + origin.x - origin.x * std::fabs(scale.x);
        const double top = y0 + origin.y - origin.y * std::fabs(scale.y);
        const double w = gw_ * std::fabs(scale.x), h = frameH_ * std::fabs(scale.y);
        if (left > camera.width || top > camera.height || left + w < 0 || top + h < 0) return;
    }
    renderer.drawImage(*image_, {0, 0, 1, frameH_}, p);
}

std::shared_ptr<Image> GradientSprite::updateFramePixels() {
    if (!framePixels_ || framePixels_->width() != gw_ || framePixels_->height() != frameH_)
        framePixels_ = std::make_shared<Image>(gw_, frameH_);
    for (int j = 0; j < frameH_; ++j) {
        // The vertical flip is baked into these pixels, whereas draw passes it to the renderer;
        // tint, alpha and scale are not applied here.
        const Color c = rowColor(flipY ? frameH_ - 1 - j : j);
        for (int i = 0; i < gw_; ++i) framePixels_->set(i, j, c);
    }
    framePixels_->touch();
    return framePixels_;
}

}  // namespace engine
