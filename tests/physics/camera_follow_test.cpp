// Camera following: lock-on centring, lerp bounds, lead, scroll bounds (the
// small-room rule), snapping, and effects aged by a whole-second update.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.hpp"
#include "engine/object.hpp"

using namespace engine;

namespace {

std::shared_ptr<Object> targetAt(double midX, double midY) {
    return std::make_shared<Object>(midX - 4, midY - 6, 8, 12);
}

TEST(CameraFollow, ScrollBoundsTable) {
    struct Case {
        const char* name;
        double minX, maxX, minY, maxY;
        double midX, midY;
        double scrollX, scrollY;
    } cases[] = {
        {"centred inside", 4, 316, 4, 236, 160, 120, 80, 60},
        {"top-left corner", 4, 316, 4, 236, 0, 0, 4, 4},
        {"bottom-right corner", 4, 316, 4, 236, 400, 400, 156, 116},
        {"room 168x128", 4, 164, 4, 124, 84, 64, 4, 4},
        {"room exactly the view", 4, 156, 4, 116, 80, 60, -4, -4},
        {"small room, target far off", 4, 156, 4, 116, 500, -300, -4, -4},
        {"narrow tall room", 4, 100, 4, 636, 50, 300, -60, 240},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        Camera cam;
        auto t = targetAt(c.midX, c.midY);
        cam.follow(t, FollowStyle::LOCKON, 1.5);
        cam.setScrollBounds(c.minX, c.maxX, c.minY, c.maxY);
        cam.update(STEP);
        EXPECT_DOUBLE_EQ(cam.scroll.x, c.scrollX);
        EXPECT_DOUBLE_EQ(cam.scroll.y, c.scrollY);
    }
}

TEST(CameraFollow, LerpIsBoundedAndZeroKeepsTheCameraStill) {
    Camera cam;
    auto t = targetAt(100, 100);
    cam.follow(t, FollowStyle::LOCKON, 1.5);
    EXPECT_DOUBLE_EQ(cam.followLerp(), 1);
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 20);
    EXPECT_DOUBLE_EQ(cam.scroll.y, 40);
    t->x += 30;  // lerp 1: the view jumps with the target
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 50);

    cam.follow(t, FollowStyle::LOCKON, 0);  // keeps the target, stops moving
    t->x += 50;
    cam.update(STEP);
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 50);
    EXPECT_EQ(cam.target(), t);

    cam.follow(t, FollowStyle::LOCKON, 0.25);  // a quarter of the way per update
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 50 + 0.25 * 50);
}

TEST(CameraFollow, LeadShiftsTheAimByTheTargetsMotion) {
    Camera cam;
    auto t = targetAt(100, 100);
    cam.follow(t, FollowStyle::LOCKON, 1.5);
    cam.followLead(0.5, 0.5);
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 20);  // no motion seen yet
    t->x += 4;
    t->y -= 2;
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 24 + 2);
    EXPECT_DOUBLE_EQ(cam.scroll.y, 38 - 1);
    cam.update(STEP);  // standing still again: no lead
    EXPECT_DOUBLE_EQ(cam.scroll.x, 24);
}

TEST(CameraFollow, SnapAndUpdateFollowAsTheRoomBuilderUsesThem) {
    Camera cam;
    auto t = targetAt(300, 200);
    cam.follow(t, FollowStyle::LOCKON, 0);
    cam.setScrollBounds(4, 316, 4, 236);
    cam.updateFollow();  // lerp 0: nothing moves
    EXPECT_DOUBLE_EQ(cam.scroll.x, 0);
    cam.snapToTarget();  // straight to the aim, within the bounds
    EXPECT_DOUBLE_EQ(cam.scroll.x, 156);
    EXPECT_DOUBLE_EQ(cam.scroll.y, 116);

    // A whole-second update ages the flash and the fade by one second.
    int flashes = 0, fades = 0;
    cam.flash(colors::WHITE, 1.0, [&] { ++flashes; }, true);
    cam.fade(colors::BLACK, 2.0, false, [&] { ++fades; });
    cam.update(1.0);
    EXPECT_EQ(flashes, 1);
    EXPECT_DOUBLE_EQ(cam.flashAlpha(), 0);
    EXPECT_EQ(fades, 0);
    EXPECT_NEAR(cam.fadeAlpha(), 0.5, 1e-5);
    cam.update(1.0);
    EXPECT_EQ(fades, 1);
}

TEST(CameraFollow, ADestroyedTargetIsNoLongerFollowed) {
    Camera cam;
    auto t = targetAt(100, 100);
    cam.follow(t);
    cam.update(STEP);
    t->destroy();
    t->x = 1000;
    cam.update(STEP);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 20);
    EXPECT_EQ(cam.target(), nullptr);
}

}  // namespace
