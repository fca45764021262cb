// Effect sprites: a sprite that shows another sprite's current frame passed
// through a chain of picture effects (a glitch that shifts bands of pixels,
// a rainbow that tints every opaque pixel).
//
// - The effect sprite draws at the target's place (its x, y minus its
//   offset) plus the offset the effects add: a glitch of strength s makes
//   the picture 2s wider (or taller) and moves it s pixels back, so the
//   unshifted bands stay where the target's pixels are.
// - It re-makes its picture in its update only when something it shows
//   changed: the target's image, frame, flips or tint, or an effect's output
//   (each effect counts its own changes). A glitch of strength 0 and an
//   inactive effect pass the picture through unchanged, so an idle glitch
//   costs neither a copy nor a texture upload.
// - The target is held weakly: once it is destroyed the effect sprite keeps
//   its last picture and draws nothing new. Its own alpha, visibility and
//   scroll factor are its own (the target's are not copied).
// - Effects draw from the generator they are given (the game's by default)
//   only when they re-roll, so seeded runs replay.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/basic.hpp"
#include "engine/sprite.hpp"

namespace engine {

class Random;

class SpriteEffect {
public:
    virtual ~SpriteEffect() = default;
    // An inactive effect passes the picture through and does not advance.
    bool active = true;
    // Where the output's top-left lies relative to the input's, set by apply.
    Point offset;
    virtual void update(double elapsed) = 0;
    // The picture made from `source` (which it must not change); may return
    // `source` itself when the effect leaves it as it is.
    virtual std::shared_ptr<Image> apply(const std::shared_ptr<Image>& source) = 0;
    // Grows whenever apply would give a different picture for the same source.
    std::uint64_t version() const { return version_; }

protected:
    void changed() { ++version_; }

private:
    std::uint64_t version_ = 0;
};

// Shifts bands of `size` pixels (rows when horizontal, columns when
// vertical) by a random whole number of pixels in [-strength, strength];
// every `delay` seconds the shifts are drawn anew. Strength 0 is off.
class GlitchEffect : public SpriteEffect {
public:
    enum class Direction { HORIZONTAL, VERTICAL };
    explicit GlitchEffect(int strength = 4, int size = 1, double delay = 0.05,
                          Direction direction = Direction::HORIZONTAL, Random* random = nullptr);

    int strength() const { return strength_; }
    // Takes effect at once (new shifts are drawn for the next picture).
    void setStrength(int value);
    int size() const { return size_; }
    void setSize(int value);
    double delay = 0.05;
    Direction direction() const { return direction_; }
    // The current shift of a band (0 for a band outside the last picture).
    int shiftOf(int band) const;

    void update(double elapsed) override;
    std::shared_ptr<Image> apply(const std::shared_ptr<Image>& source) override;

private:
    void reroll(int bands);
    Random& rng();

    int strength_, size_;
    Direction direction_;
    Random* random_;
    double timer_ = 0;
    bool dirty_ = true;
    std::vector<int> shifts_;
    std::shared_ptr<Image> out_;
};

// Paints every pixel with the colour of the current hue (saturation 1,
// the given brightness), mixed over the pixel by `alpha` and keeping the
// pixel's own opacity; the hue moves on `speed` degrees per update.
class RainbowEffect : public SpriteEffect {
public:
    explicit RainbowEffect(double alpha = 1, double brightness = 1, double speed = 5, double startHue = 0);
    double alpha, brightness, speed;
    double hue() const { return hue_; }

    void update(double elapsed) override;
    std::shared_ptr<Image> apply(const std::shared_ptr<Image>& source) override;

private:
    double hue_;
    std::shared_ptr<Image> out_;
};

class EffectSprite : public Sprite {
public:
    explicit EffectSprite(std::shared_ptr<Sprite> target, std::vector<std::shared_ptr<SpriteEffect>> effects = {});

    std::vector<std::shared_ptr<SpriteEffect>> effects;
    // While set the picture is kept as it is (no effect update, no re-make).
    bool passive = false;
    std::shared_ptr<Sprite> target() const { return target_.get(); }

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;
    // Re-makes the picture now when anything it shows changed.
    void refresh();

protected:
    void onDestroy() override;

private:
    struct Signature {
        std::uint64_t image = 0;
        std::uint32_t imageVersion = 0;
        int frame = -1;
        bool flipX = false, flipY = false;
        Color color = 0;
        std::vector<std::uint64_t> effects;
        bool operator==(const Signature&) const = default;
    };
    Signature signature(const Sprite& t) const;
    void follow();

    WeakRef<Sprite> target_;
    Signature shown_;
    bool made_ = false;
    Point effectOffset_;
};

}  // namespace engine
