// Snow: the 60 flakes and their layers, where flakes come back, and how the
// room's wind pushes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects_fixture.hpp"
#include "engine/collision.hpp"
#include "engine/color.hpp"
#include "level/SnowEmitter.hpp"
#include "level/Snowflake.hpp"

using engine::Rect;

namespace {

class Snow : public EffectsFixture {
protected:
    Snow() {
        saved_ = engine::worldBounds();
        // The collision window of a view scrolled into a room.
        engine::worldBounds() = wb;
    }
    ~Snow() override { engine::worldBounds() = saved_; }

    // A flake that has taken its first place (alive).
    std::shared_ptr<Snowflake> liveFlake(int size) {
        auto f = std::make_shared<Snowflake>(size);
        f->update(engine::STEP);
        return f;
    }

    const Rect wb{100, 200, 192, 152};

private:
    Rect saved_;
};

bool inExtendedArea(const Snowflake& f, const Rect& wb) {
    return f.x >= wb.x - 20 && f.x <= wb.right() + 40 && f.y >= wb.y - 40 && f.y <= wb.bottom() + 20 + 1;
}

TEST_F(Snow, SixtyFlakesFortyBehindTwentyInFront) {
    state().add(std::make_shared<SnowEmitter>());
    auto back = membersOf<Snowflake>(*PlayState::lyrEffectsBack);
    auto front = membersOf<Snowflake>(*PlayState::lyrEffectsFront);
    ASSERT_EQ(back.size(), 40u);
    ASSERT_EQ(front.size(), 20u);
    for (auto& f : back) EXPECT_EQ(f->_size, 1);
    EXPECT_EQ(std::count_if(front.begin(), front.end(), [](auto& f) { return f->_size == 2; }), 10);
    // Made dead but existing: each one places itself on its first update.
    for (auto& f : back) {
        EXPECT_FALSE(f->alive);
        EXPECT_TRUE(f->exists);
    }
    steps(1);
    for (auto* layer : {&back, &front})
        for (auto& f : *layer) {
            EXPECT_TRUE(f->alive);
            EXPECT_TRUE(inExtendedArea(*f, wb)) << f->x << "," << f->y;
            EXPECT_EQ(f->width, f->_size);
        }
}

TEST_F(Snow, OnlyAFlakeBeyondTheMarginComesBack) {
    struct Case {
        double x, y;
        bool respawns;
    } cases[] = {
        {wb.x + 50, wb.y + 50, false},                                                  // inside
        {wb.right() + 39, wb.y + 50, false},                                            // right band (40 wide)
        {wb.right() + 40.5, wb.y + 50, true},                                           // beyond it
        {wb.x - 19.5, wb.y + 50, false},                                                // left band (20 wide)
        {wb.x - 20.5, wb.y + 50, true},        {wb.x + 50, wb.y - 39.5, false},         // top band (40 high)
        {wb.x + 50, wb.y - 40.5, true},        {wb.x + 50, wb.bottom() + 19.5, false},  // bottom band (20 high)
        {wb.x + 50, wb.bottom() + 20.5, true},
    };
    for (const auto& c : cases) {
        auto f = liveFlake(1);
        f->x = c.x;
        f->y = c.y;
        f->vari = 0;  // no drift
        f->update(engine::STEP);
        const bool moved = std::fabs(f->x - c.x) > 1 || std::fabs(f->y - c.y) > 1;
        EXPECT_EQ(moved, c.respawns) << "at " << c.x - wb.x << "," << c.y - wb.y;
    }
}

TEST_F(Snow, AFlakeComesBackAboveOrBesideTheArea) {
    int top = 0, right = 0, left = 0;
    for (int i = 0; i < 300; ++i) {
        const int size = 1 + i % 2;
        auto f = liveFlake(size);
        f->spawn(size);  // alive: it left the area
        ASSERT_TRUE(f->alive);
        if (f->y <= wb.y - size && f->y >= wb.y - 40 && f->x >= wb.x - 20 && f->x <= wb.right() + 40)
            ++top;
        else if (f->x >= wb.right() && f->x <= wb.right() + 40 && f->y >= wb.y - 40 && f->y <= wb.bottom() + 20)
            ++right;
        else if (f->x >= wb.x - 20 && f->x <= wb.x && f->y >= wb.y - 40 && f->y <= wb.bottom() + 20)
            ++left;
        else
            ADD_FAILURE() << "flake placed at " << f->x << "," << f->y;
    }
    // Half at the top, a quarter at each side.
    EXPECT_GT(top, 120);
    EXPECT_GT(right, 50);
    EXPECT_GT(left, 50);
}

TEST_F(Snow, TheWindPushesBigAndVariedFlakesHarder) {
    struct Case {
        double wind;
        int size;
        double vari;
        double drift;  // px/s
    } cases[] = {
        {-120, 2, 0.2, -96}, {-120, 2, -0.2, -96}, {-120, 1, 0.1, -24}, {-30, 2, 0.05, -6}, {-120, 2, 0, 0},
    };
    for (const auto& c : cases) {
        PlayState::wind = c.wind;
        auto f = liveFlake(c.size);
        f->vari = c.vari;
        f->velocity.x = 0;
        const double x0 = f->x;
        f->update(engine::STEP);
        // The drift is written every frame before the motion; the drag of 10
        // only takes a little off it.
        EXPECT_NEAR((f->x - x0) / engine::STEP, c.drift, 0.1) << c.size << " " << c.vari;
        EXPECT_NEAR(f->velocity.x, c.drift, 10 * engine::STEP + 1e-9);
    }
}

TEST_F(Snow, BiggerFlakesAreBrighterAndFaster) {
    for (int i = 0; i < 200; ++i) {
        const int size = 1 + i % 2;
        auto f = liveFlake(size);
        const double factor = std::clamp(0.2 - size / 10.0 + f->vari, 0.0, 1.0);
        EXPECT_EQ(f->pixels()->get(0, 0), engine::getDarkened(engine::colors::WHITE, factor));
        EXPECT_DOUBLE_EQ(f->velocity.y, 4 * size * (1 + f->vari));
        EXPECT_GE(f->vari, -0.2);
        EXPECT_LT(f->vari, 0.2);
        if (size == 2 && f->vari <= 0) {
            EXPECT_EQ(f->pixels()->get(0, 0), engine::colors::WHITE);
        }
    }
}

TEST_F(Snow, KillingTheEmitterStopsEveryFlakeUntilItsNextUpdate) {
    auto emitter = state().add(std::make_shared<SnowEmitter>());
    steps(2);
    emitter->kill();
    EXPECT_FALSE(emitter->alive);
    for (auto* layer : {PlayState::lyrEffectsBack.get(), PlayState::lyrEffectsFront.get()})
        for (auto& f : membersOf<Snowflake>(*layer)) {
            EXPECT_FALSE(f->alive);
            EXPECT_TRUE(f->exists);
        }
    // Left in their layers, they would simply snow again.
    steps(1);
    for (auto& f : membersOf<Snowflake>(*PlayState::lyrEffectsFront)) EXPECT_TRUE(f->alive);
}

}  // namespace
