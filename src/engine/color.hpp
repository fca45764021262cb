// Colour helpers on 0xAARRGGBB values: hue/saturation/brightness, darkening,
// colour transforms of pixels, and vertical gradients.
#pragma once

#include <memory>
#include <vector>

#include "engine/core.hpp"
#include "engine/image.hpp"
#include "engine/sprite.hpp"

namespace engine {

// Channels as fractions become bytes rounded to nearest.
// hue in degrees (any value, wrapped into [0, 360)); saturation, brightness
// and alpha in [0, 1] (clamped).
Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);
// Hue in [0, 360) (0 for greys), HSL saturation and lightness in [0, 1].
double hueOf(Color c);
double lightnessOf(Color c);
double hslSaturationOf(Color c);
Color fromHSL(double hue, double saturation, double lightness, double alpha = 1);
// The colour with its HSL lightness times 1 - clamp(factor, 0, 1); hue,
// saturation and alpha kept. White darkened by 0.2 is 0xFFCCCCCC.
Color getDarkened(Color c, double factor = 0.2);
// Per channel from a (f = 0) to b (f = 1), rounded.
Color interpolateColor(Color a, Color b, double f);

// new = old * multiplier + offset per channel, clamped to 0..255 and
// truncated (offsets in channel units).
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};
Color applyColorTransform(Color c, const ColorTransform& t);
void applyColorTransform(Image& image, const ColorTransform& t);
// Transforms a sprite's own pixels: the sprite first gets a private copy of
// its image, so other sprites sharing the image are not changed.
void applyColorTransform(Sprite& sprite, const ColorTransform& t);

// Vertical gradients. With N stops, stop i sits at i / (N - 1) of the height
// from the first edge (the bottom for BOTTOM_UP, the top for TOP_DOWN); each
// pixel row takes the per-channel interpolation (alpha included, straight
// alpha, rounded) at the row's centre. One stop fills everything; none gives
// a transparent image.
enum class GradientDirection { BOTTOM_UP, TOP_DOWN };
std::shared_ptr<Image> verticalGradient(int width, int height, const std::vector<Color>& stops,
                                        GradientDirection direction = GradientDirection::TOP_DOWN);
// Draws the gradient over the image's pixels (normal alpha blending), as an
// overlay on a sprite's graphic.
void overlayVerticalGradient(Image& image, const std::vector<Color>& stops,
                             GradientDirection direction = GradientDirection::TOP_DOWN);

// A sprite showing a vertical gradient of any size. It keeps a one-pixel-wide
// column of the gradient and stretches it over its width when drawn, so a
// 384 x 3200 sky costs one small texture (split in 1024-pixel chunks by the
// renderer) instead of a huge one. Its hit box, origin, scale, rotation and
// alpha behave as for a sprite of the full size.
class GradientSprite : public Sprite {
public:
    GradientSprite(double x, double y, int width, int height, const std::vector<Color>& stops,
                   GradientDirection direction = GradientDirection::TOP_DOWN);
    int gradientWidth() const { return gw_; }
    // The colour of a pixel row.
    Color rowColor(int row) const;
    void draw(Renderer& renderer, const Camera& camera) override;
    std::shared_ptr<Image> updateFramePixels() override;

private:
    int gw_;
};

}  // namespace engine
