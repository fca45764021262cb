// Full-view camera effects: force rules and callbacks that fire exactly once.
#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "engine/random.hpp"

using engine::Camera;

TEST(CameraFlash, FadesOutAndCallsBackOnce) {
    Camera c;
    int calls = 0;
    c.flash(engine::colors::WHITE, 0.5, [&] { ++calls; });
    EXPECT_DOUBLE_EQ(c.flashAlpha(), 1.0);
    for (int i = 0; i < 29; ++i) c.update(engine::STEP);
    EXPECT_GT(c.flashAlpha(), 0);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 5; ++i) c.update(engine::STEP);
    EXPECT_EQ(calls, 1);
    c.update(1.0);
    EXPECT_EQ(calls, 1);
}

TEST(CameraFlash, AnUnforcedFlashIsIgnoredWhileOneRuns) {
    Camera c;
    int first = 0, second = 0, forced = 0;
    c.flash(engine::colors::WHITE, 1, [&] { ++first; });
    c.update(0.5);
    c.flash(engine::colors::RED, 1, [&] { ++second; });
    c.update(0.6);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    c.flash(engine::colors::WHITE, 1, [&] { ++first; });
    c.update(0.1);
    c.flash(engine::colors::RED, 1, [&] { ++forced; }, true);
    c.update(1.0);
    EXPECT_EQ(first, 1);  // the replaced flash never completes
    EXPECT_EQ(forced, 1);
}

TEST(CameraFade, FadeOutStaysCoveringAndDoesNotRepeatItsCallback) {
    Camera c;
    int calls = 0;
    c.fade(engine::colors::BLACK, 1, false, [&] { ++calls; });
    c.update(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(c.fadeAlpha(), 1.0);
    // Still covered: an unforced request is ignored and calls nothing.
    c.fade(engine::colors::BLACK, 1, false, [&] { ++calls; });
    c.update(1.0);
    EXPECT_EQ(calls, 1);
    // A forced fade-in uncovers the view.
    c.fade(engine::colors::BLACK, 0.5, true, [&] { ++calls; }, true);
    c.update(1.0);
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(c.fadeAlpha(), 0.0);
}

TEST(CameraFade, ZeroDurationCompletesOnTheNextUpdate) {
    Camera c;
    int calls = 0;
    c.fade(engine::colors::WHITE, 0, false, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    c.update(engine::STEP);
    EXPECT_EQ(calls, 1);
}

TEST(CameraFade, ACallbackMayStartTheNextEffect) {
    Camera c;
    int calls = 0;
    c.fade(engine::colors::BLACK, 0.1, false, [&] {
        ++calls;
        c.fade(engine::colors::BLACK, 0.1, true, [&] { ++calls; }, true);
    });
    c.update(0.2);
    c.update(0.2);
    EXPECT_EQ(calls, 2);
}

TEST(CameraShake, StaysWithinItsIntensityAndEnds) {
    Camera c;
    engine::Random r(42);
    c.setRandom(&r);
    int done = 0;
    c.shake(0.05, 0.5, [&] { ++done; });
    for (int i = 0; i < 20; ++i) {
        c.update(engine::STEP);
        EXPECT_LE(std::fabs(c.shakeOffset().x), 0.05 * 160);
        EXPECT_LE(std::fabs(c.shakeOffset().y), 0.05 * 120);
    }
    int second = 0;
    c.shake(0.01, 0.1, [&] { ++second; });  // replaces the running one
    EXPECT_EQ(done, 0);
    c.update(engine::STEP);
    // Whoever waited for the replaced shake is told on the next update.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(c.shaking());
    c.update(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(c.shaking());
    EXPECT_DOUBLE_EQ(c.shakeOffset().x, 0);
}

TEST(CameraShake, AShakeRestartedEveryFrameStillCompletesEachCaller) {
    // A digging boss shakes the view on every frame it spends in the rock.
    Camera c;
    int done = 0;
    for (int i = 0; i < 10; ++i) {
        c.shake(0.005, 0.5, [&] { ++done; });
        c.update(engine::STEP);
    }
    EXPECT_EQ(done, 9);
    c.update(1.0);
    EXPECT_EQ(done, 10);
}
