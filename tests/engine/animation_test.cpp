// Sprite sheets and animations.
#include <gtest/gtest.h>

#include "engine/animation.hpp"
#include "engine/random.hpp"
#include "engine/sprite.hpp"

using engine::AnimationController;

namespace {
// A controller without a sprite. The frame count has to be set before add(), which checks the
// frames of an animation against it.
AnimationController make(int frames) {
    AnimationController a;
    a.setFrameCount(frames);
    return a;
}
// Advances by whole engine steps, 60 to the second, so an animation at 30 fps changes frame every
// second step.
void steps(AnimationController& a, int n) {
    for (int i = 0; i < n; ++i) a.update(engine::STEP);
}
}  // namespace

// Code that waits for finished() therefore does not hang on a controller that has played nothing.
TEST(Animation, NothingPlayedCountsAsFinished) {
    auto a = make(4);
    EXPECT_TRUE(a.finished());
    EXPECT_EQ(a.name(), "");
}

TEST(Animation, FramesBeyondTheSheetAreDropped) {
    auto a = make(3);
    // Three frames allow indices 0 to 2, so the 5 goes and "run" plays 0, 1, 2. "none" keeps no
    // frame at all and is not registered.
    a.add("run", {0, 1, 5, 2});
    a.add("none", {7, 8});
    EXPECT_TRUE(a.has("run"));
    EXPECT_FALSE(a.has("none"));
    a.play("run");
    steps(a, 2);
    EXPECT_EQ(a.frameIndex(), 1);
    // After four steps in all the third entry shows. Had the 5 left a gap, the 2 would come later.
    steps(a, 2);
    EXPECT_EQ(a.frameIndex(), 2);
}

TEST(Animation, NonLoopingFinishesAfterItsLengthAndHoldsTheLastFrame) {
    auto a = make(8);
    a.add("hit", {4, 5, 6}, 30, false);
    a.play("hit");
    // Two steps each for frames 4 and 5, then one on frame 6: the last frame is showing, but the
    // animation finishes only when that frame has had its full time.
    steps(a, 5);  // 3 frames at 30 fps last 6 steps
    EXPECT_FALSE(a.finished());
    EXPECT_EQ(a.frameIndex(), 6);
    steps(a, 1);
    EXPECT_TRUE(a.finished());
    EXPECT_EQ(a.frameIndex(), 6);
    steps(a, 10);
    EXPECT_EQ(a.frameIndex(), 6);
}

TEST(Animation, PlayRulesTable) {
    struct Case {
        const char* what;
        // Also decides whether "walk" loops, since a looping animation would never finish.
        bool finishFirst;
        const char* second;
        bool force;
        bool restarts;
    };
    const Case cases[] = {
        {"same, running, not forced", false, "walk", false, false},
        {"same, running, forced", false, "walk", true, true},
        {"same, finished", true, "walk", false, true},
        {"different", false, "jump", false, true},
    };
    for (const auto& c : cases) {
        auto a = make(10);
        // Four frames at 30 fps last 8 steps, so 20 steps finish the non-looping "walk", while 2
        // steps leave the looping one on its second frame.
        a.add("walk", {0, 1, 2, 3}, 30, !c.finishFirst);
        a.add("jump", {5, 6});
        a.play("walk");
        steps(a, c.finishFirst ? 20 : 2);
        // A restart is recognised by curFrame() being 0, so "walk" must have left its first frame
        // beforehand.
        ASSERT_NE(a.curFrame(), 0) << c.what;
        a.play(c.second, c.force);
        // curFrame() is the position within the animation, not the sheet index: "jump" starts at
        // position 0 although it shows frame 5.
        EXPECT_EQ(a.curFrame() == 0, c.restarts) << c.what;
        EXPECT_FALSE(a.finished()) << c.what;
    }
}

TEST(Animation, LoopingWrapsToTheFirstFrame) {
    auto a = make(4);
    a.add("idle", {0, 1}, 10, true);
    a.play("idle");
    // At 10 fps a frame lasts 6 steps, so the two frames take 12 and the next 6 steps wrap around.
    steps(a, 6);
    EXPECT_EQ(a.frameIndex(), 1);
    steps(a, 6);
    EXPECT_EQ(a.frameIndex(), 0);
    EXPECT_FALSE(a.finished());
}

TEST(Animation, RandomFrameStopsTheAnimation) {
    auto a = make(6);
    a.add("spin", {0, 1, 2});
    a.play("spin");
    // A fixed seed keeps the run repeatable; the checks ask only for a frame within the sheet, not
    // a particular one.
    engine::Random r(3);
    a.randomFrame(r);
    EXPECT_TRUE(a.finished());
    EXPECT_GE(a.frameIndex(), 0);
    EXPECT_LT(a.frameIndex(), 6);
}

TEST(SpriteSheet, FrameLayoutRules) {
    struct Case {
        int w, h;
        bool animated;
        // The frame size asked for, where 0 means not given; the next line holds what the sprite
        // must make of it.
        int fw, fh;
        int expectFw, expectFh, expectFrames;
    };
    const Case cases[] = {
        {48, 12, true, 12, 12, 12, 12, 4},  // a strip
        {48, 12, true, 0, 0, 12, 12, 4},    // no size: square frames of the image height
        {24, 24, true, 12, 0, 12, 12, 4},   // no height: square frames, cut left to right then down
        {48, 12, false, 12, 12, 48, 12, 1}, // not animated: one frame
        {10, 7, true, 5, 7, 5, 7, 2},       // the menu cursor
    };
    for (const auto& c : cases) {
        engine::Sprite s;
        s.loadImage(std::make_shared<engine::Image>(c.w, c.h), c.animated, c.fw, c.fh);
        EXPECT_EQ(s.frameWidth(), c.expectFw);
        EXPECT_EQ(s.frameHeight(), c.expectFh);
        EXPECT_EQ(s.numFrames(), c.expectFrames);
        // The sprite's box and origin follow the frame, not the whole image: a 48 by 12 strip
        // gives a width of 12 and an origin at 6.
        EXPECT_DOUBLE_EQ(s.width, c.expectFw);
        EXPECT_DOUBLE_EQ(s.origin.x, c.expectFw / 2.0);
    }
    engine::Sprite s;
    s.loadImage(std::make_shared<engine::Image>(24, 24), true, 12, 12);
    // The sheet is two frames wide, so frame 3 is the second column of the second row.
    auto r = s.frameRect(3);
    EXPECT_EQ(r.x, 12);
    EXPECT_EQ(r.y, 12);
}

TEST(SpriteSheet, FramePixelsAreTheFrameAsDrawn) {
    auto img = std::make_shared<engine::Image>(4, 2);
    img->set(0, 0, 0xFF112233);  // frame 0, left pixel
    img->set(3, 1, 0xFF445566);  // frame 1, bottom right
    engine::Sprite s;
    s.loadImage(img, true, 2, 2);
    s.flipX = true;
    auto f = s.updateFramePixels();
    // Flipping a frame two pixels wide moves its left pixel from x 0 to x 1.
    EXPECT_EQ(f->get(1, 0), 0xFF112233u);
    s.setFrame(1);
    s.flipX = false;
    s.color = 0xFF808080;
    f = s.updateFramePixels();
    // Each channel is multiplied by the tint's 128 and divided by 255 in whole numbers, rounding
    // down: 0x44 is 68 and becomes 34, 0x55 becomes 42 and 0x66 becomes 51. Alpha stays 255.
    EXPECT_EQ(f->get(1, 1), engine::argb(255, 0x44 * 128 / 255, 0x55 * 128 / 255, 0x66 * 128 / 255));
}

TEST(SpriteSheet, FramePixelsAreMadeOnceAndAgainWhenWhatTheyShowChanges) {
    auto img = std::make_shared<engine::Image>(4, 2);
    img->set(0, 0, 0xFF112233);
    img->set(2, 0, 0xFF445566);
    img->touch();
    engine::Sprite s;
    s.loadImage(img, true, 2, 2);
    auto first = s.updateFramePixels();
    // Compares the pointers, not the contents; the version check after it shows that the picture
    // was not rewritten either.
    EXPECT_EQ(s.updateFramePixels(), first);  // the same frame: the same picture, untouched
    EXPECT_EQ(first->version(), s.updateFramePixels()->version());
    s.setFrame(1);
    // Frame 1 begins at x 2 of the image, so its top left pixel is the one set at 2, 0.
    EXPECT_EQ(s.updateFramePixels()->get(0, 0), 0xFF445566u);
    s.setFrame(0);
    EXPECT_EQ(s.updateFramePixels(), first);
    // Whatever changes the look makes the frame again.
    const struct {
        const char* what;
        // The changes pile up on one sprite and image, so the order of the cases matters.
        void (*change)(engine::Sprite&, engine::Image&);
        // Flipped, the top left shows the pixel at 1, 0, which was never set and is 0. The tint
        // case first undoes the flip, so the black tint falls on the blue pixel of the first case
        // and leaves only its alpha.
        engine::Color topLeft;
    } cases[] = {
        {"pixels", [](engine::Sprite&, engine::Image& i) { i.set(0, 0, 0xFF0000FF), i.touch(); }, 0xFF0000FF},
        {"flip", [](engine::Sprite& sp, engine::Image&) { sp.flipX = true; }, 0},
        {"tint", [](engine::Sprite& sp, engine::Image&) { sp.flipX = false, sp.color = 0xFF000000; }, 0xFF000000},
    };
    for (const auto& c : cases) {
        c.change(s, *img);
        auto made = s.updateFramePixels();
        EXPECT_EQ(made->get(0, 0), c.topLeft) << c.what;
    }
}
