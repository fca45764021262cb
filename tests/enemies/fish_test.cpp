// The fish: it hunts the player in water with a wobble, leaps once each time
// it leaves the water, darts away after a bite and hunts again half a second
// later, slides along what it swims into, hops on a dry floor, and dies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/EnemyFish.hpp"
#include "enemy_fixture.hpp"
#include "engine/sound.hpp"

using enemy_fixture::EnemyTest;

namespace {

constexpr double STEP = 1.0 / 60.0;
constexpr double PI = 3.14159265358979323846;

// Degrees between two directions, 0..180.
double angleBetween(double ax, double ay, double bx, double by) {
    const double a = std::atan2(ay, ax), b = std::atan2(by, bx);
    double d = std::fabs(a - b) * 180 / PI;
    return d > 180 ? 360 - d : d;
}

// A deep pool with dry floor beside it: water from column 4 to 27, rows
// 2-10; the floor of row 11 runs under everything.
level_fixture::RoomDraw pond() {
    level_fixture::RoomDraw d;
    d.rows = {
        "........................................",
        "........................................",
        "....~~~~~~~~~~~~~~~~~~~~~~~~............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "S...wwwwwwwwwwwwwwwwwwwwwwww............",
        "....wwwwwwwwwwwwwwwwwwwwwwww............",
        "########################################",
    };
    return d;
}

}  // namespace

class FishTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        enter(pond());
        engine::worldBounds() = {-1000, -1000, 3000, 3000};
    }
    // A fish that has been in the water for a step.
    std::shared_ptr<EnemyFish> swimming(double X, double Y) {
        auto f = place<EnemyFish>(X, Y);
        f->update(STEP);
        EXPECT_TRUE(f->isInWater);
        return f;
    }
    engine::Point centre(const EnemyFish& f) { return {f.x + f.width / 2, f.y + f.height / 2}; }
};

TEST_F(FishTest, InWaterItSwimsAtThePlayerWithAWobbleFromAnyDistance) {
    struct Case {
        const char* where;
        double px, py;
    };
    const Case cases[] = {
        {"right", 210, 50}, {"left", 50, 50}, {"above, right", 200, 10},
        {"below, left", 60, 76}, {"far right, out of any sight", 310, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto f = swimming(150, 48);
        putPlayer(c.px, c.py);
        const engine::Point mp = player().getMidpoint();
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < 40; ++i) {
            f->setPosition(150, 48);
            f->update(STEP);
            const engine::Point at = centre(*f);
            const double off = angleBetween(f->velocity.x, f->velocity.y, mp.x - at.x, mp.y - at.y);
            // 15 degrees of wobble, bent further where the vertical drag eats
            // into a shallow climb.
            EXPECT_LE(off, 25) << "update " << i;
            const double speed = std::hypot(f->velocity.x, f->velocity.y);
            EXPECT_GT(speed, 15);
            EXPECT_LE(speed, 20 * 0.9 + 1e-9);  // the water slows it below 20
            const double a = std::atan2(f->velocity.y, f->velocity.x);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
            EXPECT_EQ(f->facing(), mp.x > at.x ? engine::side::RIGHT : engine::side::LEFT);
            EXPECT_DOUBLE_EQ(f->acceleration.y, 0);
        }
        EXPECT_GT((hi - lo) * 180 / PI, 10) << "the wobble changes from frame to frame";
        PlayState::lyrStuff->remove(f.get());
        PlayState::_room->enemies.clear();
    }
}

TEST_F(FishTest, ItLeapsOnceEachTimeItLeavesTheWater) {
    // The fish's own steps read the water as the last update left it: the
    // first update at a new place only finds out where it is.
    putPlayer(210, 0);
    auto f = swimming(150, 20);
    auto at = [&](double y) {
        f->setPosition(f->x, y);
        f->update(STEP);
    };
    auto out = [&] {
        at(4);
        EXPECT_FALSE(f->isInWater);
        at(4);
    };
    auto in = [&] {
        at(30);
        at(30);
        EXPECT_TRUE(f->isInWater);
    };
    out();
    EXPECT_TRUE(f->_justJumped);
    EXPECT_TRUE(f->velocity.y < -70 && f->velocity.y > -165) << f->velocity.y;  // -160 or -80, one step of gravity
    EXPECT_DOUBLE_EQ(f->velocity.x, 40 - 100 * STEP);                          // toward the player, air drag
    EXPECT_DOUBLE_EQ(f->acceleration.y, 420);
    EXPECT_DOUBLE_EQ(f->drag.x, 100);
    EXPECT_EQ(f->facing(), engine::side::RIGHT);
    // No second leap while it stays out: gravity alone.
    for (int i = 0; i < 5; ++i) {
        const double vy = f->velocity.y;
        at(4);
        EXPECT_NEAR(f->velocity.y, vy + 420 * STEP, 1e-9);
    }
    // Back in the water for a frame, and the next time out it leaps again:
    // over many tries both ways up, and never anything else.
    int high = 0, low = 0;
    for (int i = 0; i < 60; ++i) {
        in();
        EXPECT_FALSE(f->_justJumped);
        out();
        const double leap = f->velocity.y - 420 * STEP;
        if (std::fabs(leap + 160) < 1e-6) ++high;
        else if (std::fabs(leap + 80) < 1e-6) ++low;
        else ADD_FAILURE() << "a leap of " << leap;
    }
    EXPECT_GT(high, 15);
    EXPECT_GT(low, 15);
    // Right under the player it keeps its facing and its sideways speed.
    in();
    at(4);
    f->x = 150;
    putPlayer(centre(*f).x - player().width / 2, 0);
    f->setFacing(engine::side::LEFT);
    f->velocity.x = -7;
    at(4);
    EXPECT_TRUE(f->_justJumped);
    EXPECT_EQ(f->facing(), engine::side::LEFT);
    EXPECT_NEAR(f->velocity.x, -7 + 100 * STEP, 1e-9);
}

TEST_F(FishTest, AfterABiteItDartsAwayStopsAndHuntsAgainHalfASecondLater) {
    auto f = swimming(150, 48);
    Player& p = player();
    p.health = 5;
    p.hurt_counter = 0;
    putPlayer(f->x + 3, f->y - 4);  // touching its front, not on its head
    state->PlayerBumpsEnemy(*f, p);
    ASSERT_DOUBLE_EQ(p.health, 4);
    EXPECT_DOUBLE_EQ(f->_hitPlayerTimer, 0.5);
    const engine::Point mp = p.getMidpoint();
    const engine::Point at = centre(*f);
    EXPECT_NEAR(std::hypot(f->velocity.x, f->velocity.y), 150, 1e-9);
    EXPECT_GE(angleBetween(f->velocity.x, f->velocity.y, mp.x - at.x, mp.y - at.y), 180 - 15 - 1e-9);
    // Keep the agent where it was bitten, out of the fish's way.
    p.setPosition(f->x + 3, f->y - 4);
    struct Moment {
        double seconds;
        const char* doing;
    };
    const Moment moments[] = {{0.05, "darting"}, {0.2, "still"}, {0.45, "still"}, {0.55, "hunting"}};
    int step = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.seconds);
        const engine::Point before = centre(*f);
        while (step * STEP < m.seconds) {
            steps(1);
            ++step;
        }
        const std::string doing = m.doing;
        if (doing == "darting") {
            EXPECT_EQ(f->phase(), EnemyFish::Phase::DARTING);
            EXPECT_GT(std::hypot(f->velocity.x, f->velocity.y), 30);
            const engine::Point now = centre(*f);
            EXPECT_GT(std::hypot(now.x - mp.x, now.y - mp.y), std::hypot(before.x - mp.x, before.y - mp.y));
        } else if (doing == "still") {
            EXPECT_EQ(f->phase(), EnemyFish::Phase::DARTING);
            EXPECT_DOUBLE_EQ(f->velocity.x, 0);
            EXPECT_NEAR(f->velocity.y, 0, 3);  // the vertical drag's pull on the frame
        } else {
            EXPECT_EQ(f->phase(), EnemyFish::Phase::HUNTING);
            const engine::Point now = centre(*f);
            EXPECT_LE(angleBetween(f->velocity.x, f->velocity.y, p.getMidpoint().x - now.x,
                                   p.getMidpoint().y - now.y),
                      20);
        }
    }
}

TEST_F(FishTest, InWaterItSlidesAlongWhatItSwimsIntoAndOnLandItOnlyHops) {
    struct Case {
        const char* what;
        bool inWater;
        void (EnemyFish::*hit)();
        double vx, vy;
        double wantVx, wantVy;
    };
    const Case cases[] = {
        {"head-on into a wall, level", true, &EnemyFish::hitWall, 20, 0, 0, 20},
        {"into a wall, rising", true, &EnemyFish::hitWall, -20, -5, 0, -25},
        {"onto the pool floor", true, &EnemyFish::hitFloor, -10, 30, -40, 0},
        {"up into a ceiling", true, &EnemyFish::hitCeiling, 10, -20, 30, 0},
        {"straight up into a ceiling", true, &EnemyFish::hitCeiling, 0, -20, 20, 0},
        {"out of water into a wall", false, &EnemyFish::hitWall, 20, 10, 20, 10},
        {"out of water into a ceiling", false, &EnemyFish::hitCeiling, 20, -10, 20, -10},
    };
    auto f = place<EnemyFish>(150, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f->isInWater = c.inWater;
        f->velocity = {c.vx, c.vy};
        (f.get()->*c.hit)();
        EXPECT_DOUBLE_EQ(f->velocity.x, c.wantVx);
        EXPECT_DOUBLE_EQ(f->velocity.y, c.wantVy);
    }
}

TEST_F(FishTest, StrandedOnADryFloorItHopsTowardThePlayer) {
    // The dry floor runs from x 224 to the room's end at 320.
    struct Case {
        const char* side;
        double fishX, playerX;
    };
    // Near enough that the view, and so the world bounds, hold both.
    for (const Case& c : {Case{"left", 288, 210}, Case{"right", 232, 314}}) {
        SCOPED_TRACE(c.side);
        auto f = place<EnemyFish>(c.fishX, 80);
        putPlayer(c.playerX, 20);  // up out of its reach: no bite
        const double mpx = player().getMidpoint().x;
        const double start = std::fabs(centre(*f).x - mpx);
        int hops = 0;
        double lastVy = 0;
        // Out of the water it first leaps (high or low, by chance); the hops
        // are the jumps it makes from the floor after that.
        bool landed = false;
        for (int i = 0; i < 3 * 60; ++i) {
            steps(1);
            ASSERT_FALSE(f->isInWater);
            landed = landed || f->phase() == EnemyFish::Phase::GROUNDED;
            if (landed && f->velocity.y < -100 && lastVy >= 0) {
                ++hops;
                EXPECT_EQ(f->phase(), EnemyFish::Phase::GROUNDED);
                EXPECT_EQ(f->facing(), mpx < centre(*f).x ? engine::side::LEFT : engine::side::RIGHT);
            }
            lastVy = f->velocity.y;
        }
        EXPECT_GE(hops, 3);
        EXPECT_LT(std::fabs(centre(*f).x - mpx), start - 16);
        PlayState::lyrStuff->remove(f.get());
        PlayState::_room->enemies.clear();
    }
}

TEST_F(FishTest, AFishKilledByAHitExplodesAndPlaysItsDeathOneRemovedIsSilent) {
    Globals::initSounds();
    auto explosions = [&] {
        int n = 0;
        for (auto& s : game().sound->list())
            if (s->id() == Globals::sounds[static_cast<std::size_t>(Globals::SOUND_EXPLOSION)] && s->time() == 0) ++n;
        return n;
    };
    struct Case {
        const char* how;
        bool byHit;
        int sounds;
    };
    for (const Case& c : {Case{"shot dead", true, 1}, Case{"removed", false, 0}}) {
        SCOPED_TRACE(c.how);
        auto f = swimming(150, 48);
        f->HeartChance = 0;
        f->velocity = {10, 10};
        if (c.byHit) f->hurt(f->health);
        else f->kill();
        EXPECT_EQ(explosions(), c.sounds);
        EXPECT_FALSE(f->alive);
        EXPECT_TRUE(f->exists);
        EXPECT_EQ(f->phase(), EnemyFish::Phase::DEAD);
        EXPECT_EQ(f->animation.name(), "dead");
        EXPECT_DOUBLE_EQ(f->velocity.x, 0);
        EXPECT_DOUBLE_EQ(f->velocity.y, 0);
        // Three frames at 8 a second, then it is gone.
        int gone = 0;
        for (int i = 1; i <= 60 && !gone; ++i) {
            steps(1);
            if (!f->exists) gone = i;
        }
        EXPECT_NEAR(gone * STEP, 3.0 / 8, 2 * STEP);
        steps(1);
    }
}
