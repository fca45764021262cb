// Effect sprites: a glitch shifts bands within its strength and holds them
// for its delay; strength 0 passes the picture through without re-making
// it; a rainbow tints what is opaque; the sprite follows its target.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/effect_sprite.hpp"
#include "engine/image.hpp"
#include "engine/random.hpp"
#include "test_support.hpp"

using namespace engine;

namespace {
// A 4 x 6 picture: each row a colour of its own in columns 1-2, clear elsewhere.
std::shared_ptr<Image> rows() {
    auto img = std::make_shared<Image>(4, 6);
    for (int y = 0; y < 6; ++y) img->fillRect(1, y, 2, 1, argb(255, 10 * (y + 1), 20, 30));
    img->touch();
    return img;
}

// Where row y's pixels landed in a horizontally glitched picture (-1: nowhere).
int landedAt(const Image& out, int y, Color c) {
    for (int x = 0; x < out.width(); ++x)
        if (out.get(x, y) == c) return x;
    return -1;
}
}  // namespace

struct EffectSpriteTest : ::testing::Test {
    testing_support::HeadlessGame g{[] { return std::make_shared<State>(); }};
    std::shared_ptr<Sprite> target = std::make_shared<Sprite>(20, 30);
    void SetUp() override {
        g.steps(1);  // the state becomes current
        target->loadImage(rows());
        g.game().state()->add(target);
    }
};

TEST_F(EffectSpriteTest, AGlitchShiftsEachBandWithinItsStrengthAndHoldsForItsDelay) {
    Random r(7);
    struct Case {
        int strength, size;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.strength);
        auto glitch = std::make_shared<GlitchEffect>(c.strength, c.size, 0.05, GlitchEffect::Direction::HORIZONTAL, &r);
        auto fx = std::make_shared<EffectSprite>(target, std::vector<std::shared_ptr<SpriteEffect>>{glitch});
        g.game().state()->add(fx);
        std::set<int> shifts;
        for (int s = 0; s < 30; ++s) {
            g.steps(1);
            auto out = fx->pixels();
            ASSERT_EQ(out->width(), 4 + 2 * c.strength);
            for (int y = 0; y < 6; ++y) {
                const int shift = landedAt(*out, y, argb(255, 10 * (y + 1), 20, 30)) - 1 - c.strength;
                EXPECT_LE(std::abs(shift), c.strength);
                // Rows of one band move together.
                EXPECT_EQ(shift, glitch->shiftOf(y / c.size));
                shifts.insert(shift);
            }
            // Unshifted rows stay over the target.
            EXPECT_EQ(fx->x, 20 - c.strength);
        }
        EXPECT_EQ(static_cast<int>(shifts.size()), 2 * c.strength + 1);
        fx->destroy();
    }
}

TEST_F(EffectSpriteTest, AnIdleGlitchPassesThePictureThroughWithoutRemakingIt) {
    auto glitch = std::make_shared<GlitchEffect>(0, 1, 0.05);
    auto fx = std::make_shared<EffectSprite>(target, std::vector<std::shared_ptr<SpriteEffect>>{glitch});
    g.game().state()->add(fx);
    g.steps(1);
    ASSERT_TRUE(fx->pixels()->equalPixels(*rows()));
    const auto version = fx->pixels()->version();
    g.steps(20);
    EXPECT_EQ(fx->pixels()->version(), version);
    EXPECT_EQ(std::make_pair(fx->x, fx->y), std::make_pair(20.0, 30.0));
    // Switched on: the picture widens at once.
    glitch->setStrength(1);
    g.steps(1);
    EXPECT_EQ(fx->pixels()->width(), 6);
    // A frame change of the target shows through.
    target->makeGraphic(4, 6, colors::WHITE);
    glitch->setStrength(0);
    g.steps(1);
    EXPECT_EQ(fx->pixels()->get(0, 0), colors::WHITE);
}

TEST_F(EffectSpriteTest, ARainbowTintsOpaquePixelsKeepingTheirOpacity) {
    auto img = std::make_shared<Image>(2, 1);
    img->set(0, 0, argb(128, 0, 0, 0));
    img->touch();
    target->loadImage(img);
    auto rainbow = std::make_shared<RainbowEffect>(1, 1, 120, 0);
    auto fx = std::make_shared<EffectSprite>(target, std::vector<std::shared_ptr<SpriteEffect>>{rainbow});
    g.game().state()->add(fx);
    g.steps(1);  // hue 120: green
    EXPECT_EQ(fx->pixels()->get(0, 0), argb(128, 0, 255, 0));
    EXPECT_EQ(fx->pixels()->get(1, 0), colors::TRANSPARENT);
    g.steps(1);  // 240: blue
    EXPECT_EQ(fx->pixels()->get(0, 0), argb(128, 0, 0, 255));
    rainbow->alpha = 0.5;
    g.steps(1);  // 0: red, half over black
    EXPECT_EQ(fx->pixels()->get(0, 0), argb(128, 127, 0, 0));
}

TEST_F(EffectSpriteTest, ADestroyedTargetLeavesTheLastPicture) {
    auto fx = std::make_shared<EffectSprite>(target, std::vector<std::shared_ptr<SpriteEffect>>{});
    g.game().state()->add(fx);
    g.steps(1);
    target->destroy();
    g.steps(2, true);
    EXPECT_EQ(fx->target(), nullptr);
    EXPECT_TRUE(fx->pixels()->equalPixels(*rows()));
}
