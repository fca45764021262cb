// The particles the title and splash screens launch from emitters: fire
// balls and zig-zagging bubbles.
#include <gtest/gtest.h>

#include <cmath>

#include "effects_fixture.hpp"
#include "engine/emitter.hpp"
#include "level/ExplosionPart.hpp"
#include "level/SplashBubble.hpp"

namespace {

using ScreenParticles = EffectsFixture;

TEST_F(ScreenParticles, ANeverLaunchedFireBallIsKilledOnItsFirstUpdate) {
    ExplosionPart p;
    p.revive();
    p.update(engine::STEP);
    EXPECT_FALSE(p.alive);
    EXPECT_FALSE(p.exists);
}

TEST_F(ScreenParticles, AFireBallPlaysOnceFromEachLaunch) {
    auto emitter = std::make_shared<engine::Emitter>(80, 60);
    for (int i = 0; i < 3; ++i) emitter->add(std::make_shared<ExplosionPart>());
    emitter->lifespan.set(5);  // longer than the flame
    state().add(emitter);
    emitter->start(true);
    steps(1);
    auto parts = membersOf<ExplosionPart>(*emitter);
    for (auto& p : parts) {
        EXPECT_TRUE(p->alive);
        EXPECT_EQ(p->animation.name(), "fire");
    }
    steps(30);
    parts[0]->onEmit();  // relaunched: from the first frame again
    EXPECT_EQ(parts[0]->animation.curFrame(), 0);
    EXPECT_FALSE(parts[0]->animation.finished());
    // Ten frames at 12 per second: 50 steps, then gone on the next update.
    steps(22);
    EXPECT_FALSE(parts[1]->alive);
    EXPECT_TRUE(parts[0]->alive);
    steps(31);
    EXPECT_FALSE(parts[0]->alive);
}

TEST_F(ScreenParticles, ABubbleZigZagsAtItsOwnRateAndSpeed) {
    for (int i = 0; i < 50; ++i) {
        SplashBubble b;
        b.reset(80, 60);
        b.onEmit();
        EXPECT_GE(b._speed, 10);
        EXPECT_LE(b._speed, 100);
        EXPECT_EQ(std::fabs(b.velocity.x), b._speed);
        EXPECT_GE(b._rate, 0.2);
        EXPECT_LT(b._rate, 1);
        EXPECT_EQ(b._velTimer, b._rate);
        EXPECT_GE(b.frame(), 0);
        EXPECT_LT(b.frame(), b.numFrames());
        EXPECT_TRUE(b.animation.finished());  // a still frame
        const double v0 = b.velocity.x;
        double t = 0, lastFlip = 0, v = v0;
        int flips = 0;
        while (t < 3) {
            b.update(engine::STEP);
            t += engine::STEP;
            if (b.velocity.x != v) {
                ++flips;
                EXPECT_EQ(b.velocity.x, -v);  // the speed keeps its size
                EXPECT_NEAR(t - lastFlip, b._rate, engine::STEP + 1e-9);
                lastFlip = t;
                v = b.velocity.x;
            }
        }
        EXPECT_GE(flips, static_cast<int>(3 / (b._rate + engine::STEP)));
    }
}

}  // namespace
