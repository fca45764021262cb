// The rocket flight: the sky and the stars by the camera's height, the wind
// streaks' gusts, and the exhaust flames' near-view countdown and jitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

#include "effects_fixture.hpp"
#include "level/RocketEffect.hpp"
#include "level/RocketFire.hpp"
#include "level/Star.hpp"
#include "level/Wind.hpp"

namespace {

using Rocket = EffectsFixture;

TEST_F(Rocket, TheSkyAndTheStarsFollowTheHighestPointReached) {
    camera().scroll = {4, 1476};  // the bottom of the rocket room
    auto fx = state().add(std::make_shared<RocketEffect>(true));
    ASSERT_TRUE(fx->_backdrop);
    EXPECT_EQ(fx->_backdrop->y, 1600 - 2 * 1476);
    EXPECT_EQ(fx->_backdrop->height, 3200);
    EXPECT_EQ(fx->_backdrop->width, 384);
    // Daylight at the bottom edge, black space at the top.
    EXPECT_EQ(fx->_backdrop->rowColor(3199) | 0x000F0F0F, 0xFFFFFFFFu);
    EXPECT_EQ(fx->_backdrop->rowColor(0), 0xFF000000u);

    struct Case {
        double scrollY, highest, starAlpha;
    } cases[] = {
        {1476, 1476, (0.66 - 1476 / 1600.0) * 2},
        {1056, 1056, 0},  // the stars begin to show
        {1200, 1056, 0},  // going down again changes nothing
        {256, 256, 1},    // full brightness, no more rumble
        {4, 4, 1.315},
    };
    for (const auto& c : cases) {
        camera().scroll.y = c.scrollY;
        steps(1);
        EXPECT_EQ(fx->highestY, c.highest);
        EXPECT_NEAR(fx->starAlpha, c.starAlpha, 1e-12);
        fx->_stars->forEachOf<Star>([&](Star& s) { EXPECT_EQ(s.baseAlpha, fx->starAlpha); });
        fx->_wind->forEachOf<Wind>([&](Wind& w) { EXPECT_EQ(w.baseAlpha, 1 - fx->starAlpha); });
        // A fresh rumble every frame whose strength fades with the stars.
        EXPECT_TRUE(camera().shaking());
        const double reach = std::fabs(1 - fx->starAlpha) * 0.0025;
        EXPECT_LE(std::fabs(camera().shakeOffset().x), reach * 160 + 1e-12);
        EXPECT_LE(std::fabs(camera().shakeOffset().y), reach * 120 + 1e-12);
    }
}

TEST_F(Rocket, TheSkySlidesDownTowardsItsTargetAndNeverUp) {
    camera().scroll = {4, 1476};
    auto fx = state().add(std::make_shared<RocketEffect>(true));
    const double start = fx->_backdrop->y;
    camera().scroll.y = 1000;  // target 1600 - 2000 = -400
    steps(60);
    EXPECT_NEAR(fx->_backdrop->y, start + 20, 20 * engine::STEP + 1e-9);
    camera().scroll.y = 1476;  // back down: the target keeps the highest point
    steps(60);
    EXPECT_NEAR(fx->_backdrop->y, start + 40, 20 * engine::STEP + 1e-9);
    fx->_backdrop->y = -300;  // past the target: it stays
    steps(10);
    EXPECT_EQ(fx->_backdrop->y, -300);
}

TEST_F(Rocket, TheFullSceneFillsBothLayersInOrder) {
    camera().scroll = {4, 1476};
    auto fx = state().add(std::make_shared<RocketEffect>(true));
    auto& back = PlayState::lyrEffectsBack->members;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], fx->_backdrop);
    EXPECT_EQ(back[1], fx->_fire);
    EXPECT_EQ(back[2], fx->_stars);  // drawn over the sky and the flames
    ASSERT_EQ(PlayState::lyrEffectsFront->members.size(), 1u);
    EXPECT_EQ(PlayState::lyrEffectsFront->members[0], fx->_wind);
    EXPECT_EQ(membersOf<Star>(*fx->_stars).size(), 80u);
    EXPECT_EQ(membersOf<Wind>(*fx->_wind).size(), 10u);
    auto flames = membersOf<RocketFire>(*fx->_fire);
    ASSERT_EQ(flames.size(), 50u);
    // Ten fire points, five flames each, 25 updates apart.
    std::map<std::pair<double, double>, std::vector<double>> points;
    for (auto& f : flames) points[{f->_basePos.x + 18, f->_basePos.y}].push_back(f->_spawnTimer);
    ASSERT_EQ(points.size(), 10u);
    for (auto& [p, delays] : points) EXPECT_EQ(delays, (std::vector<double>{0, 25, 50, 75, 100}));
    EXPECT_TRUE(points.count({16, 984}));
    EXPECT_TRUE(points.count({296, 304}));
    EXPECT_NEAR(std::prev(points.end())->first.first, 368, 1e-9);
}

TEST_F(Rocket, TheFlamesAreSortedLowestFirst) {
    camera().scroll = {4, 1476};
    auto fx = state().add(std::make_shared<RocketEffect>(true));
    steps(120);
    double previous = 1e9;
    for (auto& f : membersOf<RocketFire>(*fx->_fire)) {
        EXPECT_LE(f->y, previous);
        previous = f->y;
    }
}

TEST_F(Rocket, StarsOnlyShowEightyStarsAtFullBrightness) {
    auto fx = state().add(std::make_shared<RocketEffect>());
    EXPECT_FALSE(fx->_wind);
    EXPECT_FALSE(fx->_fire);
    EXPECT_FALSE(fx->_backdrop);
    ASSERT_EQ(PlayState::lyrEffectsBack->members.size(), 1u);
    EXPECT_TRUE(PlayState::lyrEffectsFront->members.empty());
    auto stars = membersOf<Star>(*fx->_stars);
    ASSERT_EQ(stars.size(), 80u);
    camera().scroll = {100, 500};
    steps(40);  // every star has flickered at least once
    for (auto& s : stars) {
        EXPECT_EQ(s->baseAlpha, 1);
        EXPECT_GE(s->alpha(), 0.5);
        EXPECT_LE(s->alpha(), 1);
        EXPECT_EQ(s->scrollFactor.x, 0);
        EXPECT_GE(s->x, -1);
        EXPECT_LT(s->x, 162);
    }
    EXPECT_FALSE(camera().shaking());
}

TEST_F(Rocket, ACutSceneBackdropKeepsToItsOwnLayer) {
    auto own = state().add(std::make_shared<engine::Group>());
    auto fx = state().add(std::make_shared<RocketEffect>(false, own, nullptr));
    steps(10);
    EXPECT_TRUE(PlayState::lyrEffectsBack->members.empty());
    EXPECT_TRUE(PlayState::lyrEffectsFront->members.empty());
    ASSERT_EQ(own->members.size(), 1u);
    EXPECT_EQ(own->members[0], fx->_stars);
}

TEST_F(Rocket, AStarIsInvisibleUntilTheBackdropLightsIt) {
    auto star = std::make_shared<Star>();
    EXPECT_EQ(star->alpha(), 0);
    EXPECT_TRUE(star->alive);
    star->baseAlpha = 0.5;
    int updates = 0;
    while (star->alpha() == 0 && updates < 100) {
        star->update(engine::STEP);
        ++updates;
    }
    EXPECT_LE(updates, 40);  // the first flicker comes within 0.66 s
    EXPECT_GE(star->alpha(), 0.25);
    EXPECT_LE(star->alpha(), 0.5);
}

TEST_F(Rocket, AStreakGustsFromAlphaZeroToZero) {
    bool sawWide = false, sawThin = false;
    for (int i = 0; i < 40; ++i) {
        auto w = std::make_shared<Wind>();
        // Made hidden, invisible and counting: a streak must never flash
        // where it was made.
        EXPECT_FALSE(w->alive);
        EXPECT_TRUE(w->exists);
        EXPECT_EQ(w->alpha(), 0);
        const int width = static_cast<int>(w->width);
        EXPECT_EQ(w->height, 20 * width);
        EXPECT_EQ(w->baseVel, 100.0 / width);
        (width == 2 ? sawWide : sawThin) = true;
        // Bright at the bottom, clear at the top.
        EXPECT_EQ(engine::alphaOf(w->pixels()->get(0, w->frameHeight() - 1)), 255);
        EXPECT_LT(engine::alphaOf(w->pixels()->get(0, 0)), 16);
    }
    EXPECT_TRUE(sawWide && sawThin);

    struct Case {
        double baseAlpha, maxPeak;
    } cases[] = {{1, 1}, {0, 0}, {-1, 0}, {3, 1}};
    for (const auto& c : cases) {
        auto w = std::make_shared<Wind>();
        w->baseAlpha = c.baseAlpha;
        while (!w->alive) w->update(engine::STEP);
        EXPECT_EQ(w->alpha(), 0);  // the gust starts at 0
        EXPECT_EQ(w->velocity.y, w->baseVel);
        double peak = 0;
        while (w->alive) {
            w->update(engine::STEP);
            peak = std::max(peak, w->alpha());
            if (!w->alive) {
                EXPECT_EQ(w->alpha(), 0);  // and ends at 0
            }
        }
        EXPECT_LE(peak, c.maxPeak);
        if (c.maxPeak > 0) {
            EXPECT_GT(peak, 0.3);
        }
        EXPECT_TRUE(w->exists);
        EXPECT_EQ(w->velocity.y, 0);
        EXPECT_GE(w->_timer, 0);
        EXPECT_LT(w->_timer, 2);
    }
}

TEST_F(Rocket, AFlameCountsDownOnlyNearTheView) {
    struct Case {
        double scrollY;  // the anchor is at y 1000
        bool counts;
    } cases[] = {
        {1000 + 100, true}, {1000 + 100.5, false}, {1000 - 136, true}, {1000 - 136.5, false}, {0, false},
    };
    for (const auto& c : cases) {
        camera().scroll = {0, c.scrollY};
        RocketFire f(100, 1000, 25);
        EXPECT_FALSE(f.alive);
        EXPECT_TRUE(f.exists);
        EXPECT_FALSE(f.visible);  // nothing shows before the first flame
        for (int i = 0; i < 24; ++i) f.update(engine::STEP);
        EXPECT_FALSE(f.alive);
        f.update(engine::STEP);  // counted in updates, not seconds
        EXPECT_EQ(f.alive, c.counts) << c.scrollY;
        EXPECT_EQ(f.visible, c.counts);
        if (!c.counts) continue;
        EXPECT_EQ(f.animation.name(), "fire");
        EXPECT_GE(f.velocity.y, 35);
        EXPECT_LE(f.velocity.y, 45);
    }
}

TEST_F(Rocket, APlayingFlameJumpsAcrossItsAnchorEveryUpdate) {
    camera().scroll = {0, 1000};
    RocketFire f(100, 1050, 1);
    f.update(engine::STEP);
    ASSERT_TRUE(f.alive);
    const double startY = f.y;
    EXPECT_GE(startY, 1050 - 22);
    EXPECT_LE(startY, 1050 - 18 + 1);
    int restarts = 0;
    for (int i = 0; i < 120; ++i) {
        const double before = f._randX;
        const bool wasPlaying = !f.animation.finished();
        f.update(engine::STEP);
        EXPECT_EQ(f.x, f._basePos.x + f._randX);
        EXPECT_GE(f._randX, -4);
        EXPECT_LE(f._randX, 4);
        EXPECT_EQ(f._randX, std::trunc(f._randX));
        if (wasPlaying) {
            EXPECT_NE(std::fabs(f._randX), std::fabs(before));
            // To the other side of the anchor (from 0: to the left).
            if (before < 0) {
                EXPECT_GE(f._randX, 0);
            }
            if (before > 0) {
                EXPECT_LE(f._randX, 0);
            }
            if (before == 0) {
                EXPECT_LT(f._randX, 0);
            }
        } else {
            ++restarts;  // back at the anchor, from the first frame
            EXPECT_EQ(f.animation.curFrame(), 0);
        }
    }
    // Ten frames at 12 per second: a new flame every 50 updates.
    EXPECT_EQ(restarts, 2);
}

}  // namespace
