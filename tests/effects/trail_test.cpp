// The after-image trail: joining the room's trail area, following its target,
// the pictures it hands to the area by style, and stopping when the target
// goes.
#include <gtest/gtest.h>

#include "effects_fixture.hpp"
#include "engine/trail_area.hpp"
#include "level/Trail.hpp"

namespace {

using Trails = EffectsFixture;
using TrailsOutsideALevel = NoLevelFixture;

// The sheet is one row of two pixels in alpha, red, green, blue order: the left one half
// transparent (alpha 0x80), the right one opaque. A test can thus tell whether a picture keeps
// each pixel's own alpha. The caller has to hold the returned pointer, since a trail alone does
// not keep its target alive.
std::shared_ptr<engine::Sprite> twoPixelTarget(double x, double y) {
    auto target = std::make_shared<engine::Sprite>(x, y);
    auto sheet = std::make_shared<engine::Image>(2, 1, 0x80123456);
    sheet->set(1, 0, 0xFFABCDEF);
    target->loadImage(sheet);
    return target;
}

TEST_F(TrailsOutsideALevel, WithoutAnAreaItStaysUnaddedAndKeepsFollowing) {
    auto target = twoPixelTarget(10, 20);
    auto trail = std::make_shared<Trail>(target);
    // Several updates, because each one without an area must leave the trail alive and ready to
    // try again.
    for (int i = 0; i < 3; ++i) trail->update(engine::STEP);
    EXPECT_FALSE(trail->added);
    EXPECT_TRUE(trail->alive);
    EXPECT_EQ(trail->x, 10);
    EXPECT_EQ(trail->y, 20);
}

TEST_F(Trails, JoinsTheFirstAreaOnceAndAgainAfterARevive) {
    auto target = twoPixelTarget(10, 20);
    auto trail = std::make_shared<Trail>(target);
    trail->update(engine::STEP);
    EXPECT_FALSE(trail->added);  // the layer holds no area yet: tries again
    auto area = std::make_shared<engine::TrailArea>(0, 0, 160, 120, 0.9, 1);
    PlayState::lyrRainbow->add(area);
    trail->update(engine::STEP);
    // A second update after joining must not add the trail twice; the member count below shows it.
    trail->update(engine::STEP);
    EXPECT_TRUE(trail->added);
    EXPECT_EQ(area->memberCount(), 1);

    // A new room: the old area goes, a new one comes; a revived trail joins it.
    auto next = std::make_shared<engine::TrailArea>(0, 0, 160, 120, 0.9, 1);
    // The old area leaves the layer before the revived trail looks for one, so the next area is
    // the only one it can find.
    PlayState::lyrRainbow->remove(area.get());
    area->destroy();
    PlayState::lyrRainbow->add(next);
    // Reviving clears the added flag, which is what makes the next update search the layer again.
    trail->revive();
    EXPECT_FALSE(trail->added);
    trail->update(engine::STEP);
    EXPECT_TRUE(next->contains(trail.get()));
}

TEST_F(Trails, TheAreaPaintsTheTargetsFrameCornerWithTheTrailsAlpha) {
    auto area = std::make_shared<engine::TrailArea>(0, 0, 160, 120, 0.9, 1);
    PlayState::lyrRainbow->add(area);
    auto target = twoPixelTarget(13, 21);
    target->offset = {3, 1};  // the frame's corner is at (10, 20)
    auto trail = std::make_shared<Trail>(target, Trail::STYLE_SCARY, 0.5);
    // The update has to precede the paint: it places the trail and joins it to the area.
    trail->update(engine::STEP);
    area->paint();
    auto canvas = area->canvas();
    EXPECT_EQ(canvas->get(10, 20) & 0x00FFFFFFu, 0x990000u);
    // 0xFF at alpha 0.5 is 127.5, rounded up to 0x80.
    EXPECT_EQ(canvas->get(11, 20) >> 24, 0x80u);  // opaque pixel at half alpha
    EXPECT_EQ(canvas->get(12, 20), 0u);
    // The target's own position, where the picture would start if the offset were ignored.
    EXPECT_EQ(canvas->get(13, 21), 0u);
}

TEST_F(Trails, PicturesByStyle) {
    auto target = twoPixelTarget(10, 10);
    struct Case {
        std::int32_t style;
        bool picture;
        engine::Color first, second;
    } cases[] = {
        {Trail::STYLE_NONE, true, 0x80123456, 0xFFABCDEF},
        {Trail::STYLE_SCARY, true, 0x80990000, 0xFF990000},
        {Trail::STYLE_RAINBOW, true, 0x80FF0000, 0xFFFF0000},  // hue 0
        {7, false, 0, 0},                                      // unknown: no after-image
    };
    // The pictures are asked for directly, without an update, so the rainbow hue is still at its
    // starting 0, which gives pure red. Both tinting styles replace the colour but keep each
    // pixel's alpha.
    for (const auto& c : cases) {
        auto trail = std::make_shared<Trail>(target, c.style);
        auto img = trail->updateFramePixels();
        ASSERT_EQ(img != nullptr, c.picture) << c.style;
        if (!img) continue;
        EXPECT_EQ(img->get(0, 0), c.first) << c.style;
        EXPECT_EQ(img->get(1, 0), c.second) << c.style;
    }
}

TEST_F(Trails, TheRainbowHueWrapsAndNeverGoesNegative) {
    auto target = twoPixelTarget(10, 10);
    auto trail = std::make_shared<Trail>(target, Trail::STYLE_RAINBOW);
    // One step adds 200 / 60, about 3.33 degrees, so 359 passes the end of the circle and comes
    // out near 2.33.
    trail->hue = 359;
    trail->update(engine::STEP);
    EXPECT_NEAR(trail->hue, 359 + 200 * engine::STEP - 360, 1e-9);
    double previous = trail->hue;
    bool wrapped = false;
    // 200 steps add about 667 degrees, more than a full turn, so a wrap must occur; it shows as a
    // hue lower than the one before.
    for (int i = 0; i < 200; ++i) {
        trail->update(engine::STEP);
        EXPECT_GE(trail->hue, 0);
        EXPECT_LE(trail->hue, 360);
        if (trail->hue < previous) wrapped = true;
        previous = trail->hue;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(Trails, ATrailWhoseTargetIsGoneStopsAndKillsItself) {
    auto target = twoPixelTarget(10, 10);
    auto trail = std::make_shared<Trail>(target);
    trail->update(engine::STEP);
    target->kill();
    EXPECT_EQ(trail->updateFramePixels(), nullptr);  // in the same paint
    // Asking for the picture only withholds it; the trail's death waits for its next update.
    EXPECT_TRUE(trail->alive);
    trail->update(engine::STEP);
    EXPECT_FALSE(trail->alive);
    EXPECT_FALSE(trail->exists);

    // The second way to lose a target: the object itself is freed, not just killed, and before the
    // trail's first update.
    auto gone = twoPixelTarget(0, 0);
    auto orphan = std::make_shared<Trail>(gone);
    gone.reset();  // the trail holds its target weakly
    EXPECT_EQ(orphan->updateFramePixels(), nullptr);
    orphan->update(engine::STEP);
    EXPECT_FALSE(orphan->alive);
}

}  // namespace
