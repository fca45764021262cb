// The circle shape, the graphic turned in even steps and TrueType text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/assets.hpp"
#include "engine/shape.hpp"
#include "engine/sprite.hpp"
#include "engine/truetype_text.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "test_support.hpp"

using namespace engine;

namespace {
constexpr Color RED = 0xFFD2322B, WHITE = 0xFFFFFFFF;
}  // namespace

TEST(ShapeCircle, FillsTheDiscOutlinesItAndLeavesTheCornersClear) {
    ShapeCircle c(0, 0, 3, LineStyle{1, WHITE}, RED);
    auto img = c.pixels();
    ASSERT_EQ(img->width(), 7);
    ASSERT_EQ(img->height(), 7);
    EXPECT_EQ(img->get(3, 3), RED);      // the centre
    EXPECT_EQ(img->get(3, 0), WHITE);    // the rim, straight up
    EXPECT_EQ(img->get(0, 0), 0u);       // a corner
    EXPECT_EQ(img->get(6, 3), WHITE);    // the rim, right
    // Scaled, it stays centred on its origin.
    EXPECT_DOUBLE_EQ(c.origin.x, 3.5);
    EXPECT_DOUBLE_EQ(c.origin.y, 3.5);
    // A broken radius draws no circle, never a crash.
    ShapeCircle bad(0, 0, std::nan(""), LineStyle{-2, WHITE}, RED);
    EXPECT_EQ(bad.pixels()->width(), 1);
}

TEST(RotatedGraphic, TurnsInEvenStepsAndDrawsTheNearestStep) {
    testing_support::ScopedAssets assets;
    // A 4 x 2 bar, red on its left half.
    auto bar = std::make_shared<Image>(4, 2, WHITE);
    bar->fillRect(0, 0, 2, 2, RED);
    assets->addImage("bar.png", bar);
    Graphics::clear();
    Sprite s;
    s.loadRotatedGraphic("bar.png", 16);
    EXPECT_EQ(s.bakedRotations(), 16);
    EXPECT_EQ(s.numFrames(), 16);
    EXPECT_EQ(s.frameWidth(), 4);
    EXPECT_EQ(s.frameHeight(), 4);
    auto sheet = s.pixels();
    // Frame 0: the bar as it is, centred in its square.
    EXPECT_EQ(sheet->get(0, 1), RED);
    EXPECT_EQ(sheet->get(3, 2), WHITE);
    EXPECT_EQ(sheet->get(0, 0), 0u);
    // Frame 4, a quarter turn clockwise: the red half is on top.
    EXPECT_EQ(sheet->get(4 * 4 + 1, 0), RED);
    EXPECT_EQ(sheet->get(4 * 4 + 2, 3), WHITE);
    EXPECT_EQ(sheet->get(4 * 4 + 0, 1), 0u);
    struct Case {
        double angle;
        int frame;
    };
    for (const Case c : {Case{0, 0}, Case{11.2, 0}, Case{11.3, 1}, Case{90, 4}, Case{359, 0}, Case{-22.5, 15},
                         Case{720 + 45, 2}}) {
        s.angle = c.angle;
        EXPECT_EQ(s.bakedRotationFrame(), c.frame) << c.angle;
    }
    // Loading an ordinary graphic afterwards makes it an ordinary sprite.
    s.loadGraphic("bar.png");
    EXPECT_EQ(s.bakedRotations(), 0);
    Graphics::clear();
}

TEST(TrueTypeText, RendersSolidTextAndFallsBackWhenTheFontIsMissing) {
    registerEmbeddedAssets();
    TrueTypeText text(0, 0, "vemo", "assets/fonts/Raleway-Bold.ttf", 14, 0xFF000000, false);
    ASSERT_TRUE(text.usesFont());
    auto img = text.pixels();
    EXPECT_GT(img->width(), 20);
    EXPECT_GT(img->height(), 10);
    int opaque = 0;
    for (Color c : img->pixels()) {
        const unsigned a = c >> 24;
        EXPECT_TRUE(a == 0 || a == 255);  // solid: no smoothing
        opaque += a == 255;
    }
    EXPECT_GT(opaque, 20);
    // The glyphs are white; the colour tints them.
    EXPECT_EQ(text.color, 0xFF000000u);
    // Two lines are taller than one, and as wide as the wider.
    const int oneLine = text.pixels()->height();
    text.setText("vemo\nv");
    EXPECT_GT(text.pixels()->height(), oneLine + 10);
    EXPECT_EQ(text.pixels()->width(), img->width());

    TrueTypeText missing(0, 0, "vemo", "assets/fonts/none.ttf", 14);
    EXPECT_FALSE(missing.usesFont());
    EXPECT_GT(missing.pixels()->width(), 0);
    TrueTypeText::closeFonts();
}
