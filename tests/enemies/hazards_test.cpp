// The hazards of the rooms: nothing hurts them, steam never hurts, static
// ones skip the world bounds and the water, the fireball's leap cycle and its
// harmless hidden fall, the steam vent's puffs and the shuttle spike's
// bounces between two walls; in a frozen game the fireball's, the vent's and
// the fish's own steps run on while their motion stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "enemies/EnemyFireball.hpp"
#include "enemies/EnemyFish.hpp"
#include "enemies/EnemyLava.hpp"
#include "enemies/EnemyLavaFalls.hpp"
#include "enemies/EnemyLavaFlow.hpp"
#include "enemies/EnemyShuttleSpike.hpp"
#include "enemies/EnemySpikes.hpp"
#include "enemies/EnemySteam.hpp"
#include "enemy_fixture.hpp"
#include "level/Bullet.hpp"

using enemy_fixture::EnemyTest;

namespace {

constexpr double STEP = 1.0 / 60.0;

struct Kind {
    const char* name;
    std::function<std::shared_ptr<Enemy>(EnemyTest&, double, double)> place;
};

}  // namespace

class HazardTest : public EnemyTest {
protected:
    template <class T>
    static Kind kind(const char* name) {
        return {name, [](EnemyTest& t, double X, double Y) -> std::shared_ptr<Enemy> {
                    return static_cast<HazardTest&>(t).place<T>(X, Y);
                }};
    }
    static std::vector<Kind> allKinds() {
        return {kind<EnemySpikes>("spikes"),        kind<EnemyLava>("lava"),        kind<EnemyLavaFalls>("lava falls"),
                kind<EnemyLavaFlow>("lava flow"),   kind<EnemySteam>("steam"),      kind<EnemyShuttleSpike>("shuttle"),
                kind<EnemyFireball>("fireball")};
    }
    // Empties the room's enemies between cases.
    void clearEnemies() {
        for (auto& e : PlayState::_room->enemies) PlayState::lyrStuff->remove(e.get());
        PlayState::_room->enemies.clear();
    }
};

TEST_F(HazardTest, NothingHurtsAHazardAndEachTouchDoesWhatItsKindDoes) {
    // Landing on top: the shuttle spike is stomped (a bounce, no harm), steam
    // is ignored, anything else hurts and throws the agent up. From the side
    // everything but steam hurts.
    struct Case {
        const char* name;
        double healthAfterLanding, bounceAfterLanding;
        bool sideTouchHurts;
    };
    const Case cases[] = {
        {"spikes", 4, -120, true},    {"lava", 4, -120, true},      {"lava falls", 4, -120, true},
        {"lava flow", 4, -120, true}, {"steam", 5, 0, false},       {"shuttle", 5, -120, true},
        {"fireball", 4, -120, true},
    };
    Player& p = player();
    for (const Kind& k : allKinds()) {
        SCOPED_TRACE(k.name);
        const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case& x) { return std::string(x.name) == k.name; });
        clearEnemies();
        auto e = k.place(*this, 80, 16);
        e->visible = true;  // a fireball between leaps is hidden; here it is out
        EXPECT_DOUBLE_EQ(e->health, 1);
        EXPECT_EQ(e->HeartChance, 0);

        // A shot and a stronger shot.
        for (int special : {0, 1}) {
            auto shot = std::make_shared<Bullet>();
            shot->special = special;
            state->shotEnemy(*e, *shot);
        }
        p.health = 5;
        p.hurt_counter = 0;
        p.velocity.y = 0;
        putPlayer(e->x, e->y - p.height + 1);  // feet just inside the band over its top
        state->PlayerBumpsEnemy(*e, p);
        EXPECT_DOUBLE_EQ(p.health, c.healthAfterLanding);
        EXPECT_DOUBLE_EQ(p.velocity.y, c.bounceAfterLanding);
        EXPECT_DOUBLE_EQ(e->health, 1);
        EXPECT_TRUE(e->alive);

        p.health = 5;
        p.hurt_counter = 0;
        putPlayer(e->x + 2, e->y + 1);
        state->PlayerBumpsEnemy(*e, p);
        EXPECT_DOUBLE_EQ(p.health, c.sideTouchHurts ? 4 : 5);
    }
}

TEST_F(HazardTest, StaticHazardsSkipTheWorldBoundsAndTheWater) {
    // A pool across the room; the view (and so the world bounds) covers its
    // left half only.
    level_fixture::RoomDraw pool;
    pool.rows = {
        "........................................",
        "........................................",
        "........................................",
        "S.......................................",
        "....~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~..",
        "....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..",
        "....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..",
        "########################################",
    };
    struct Case {
        const char* name;
        bool isStatic;
    };
    const Case cases[] = {{"spikes", true}, {"lava", true},     {"lava falls", false}, {"lava flow", true},
                          {"steam", true},  {"shuttle", false}, {"fireball", false}};
    for (const Kind& k : allKinds()) {
        SCOPED_TRACE(k.name);
        const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case& x) { return std::string(x.name) == k.name; });
        enter(pool);
        auto near = k.place(*this, 64, 40);
        auto far = k.place(*this, 280, 40);
        EXPECT_EQ(near->isStatic, c.isStatic);
        steps(2);
        ASSERT_LT(engine::worldBounds().x + engine::worldBounds().width, far->x);
        // Only a hazard that is not static looks at the water.
        EXPECT_EQ(near->isInWater, !c.isStatic);
        EXPECT_FALSE(far->isInWater);
        // Outside the bounds a static hazard still runs its sprite (here:
        // a push to the right), any other stands frozen.
        far->velocity.x = 60;
        const double x0 = far->x;
        steps(30);
        EXPECT_NEAR(far->x - x0, c.isStatic ? 30 : 0, 1);
    }
}

TEST_F(HazardTest, AFireballLeapsRisesFliesAndHidesInACycleOfAboutTwoPointThreeSeconds) {
    using Phase = EnemyFireball::Phase;
    // A room tall enough for the whole leap inside the world bounds (out of
    // them an enemy stands frozen).
    level_fixture::RoomDraw tall;
    tall.rows.assign(15, "..............................");
    tall.rows[13][0] = 'S';
    tall.rows.push_back("##############################");
    enter(tall);
    auto f = place<EnemyFireball>(80, 112);
    EXPECT_FALSE(f->visible);
    EXPECT_EQ(f->maxY, 112);
    EXPECT_LE(f->_timer, 0);
    EXPECT_GE(f->_timer, -2);
    f->_timer = -STEP / 2;  // the first leap on the first step

    struct Sample {
        Phase phase;
        double y, vy, angle;
    };
    std::vector<Sample> run;
    for (int i = 0; i < 7 * 60; ++i) {
        const double vyBefore = f->velocity.y;
        steps(1);
        run.push_back({f->phase(), f->y, vyBefore, f->angle});
    }
    // Where each phase starts.
    std::vector<std::size_t> rises, flights, hides;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const Phase before = i ? run[i - 1].phase : Phase::WAITING;
        if (run[i].phase == before) continue;
        if (run[i].phase == Phase::RISING) rises.push_back(i);
        if (run[i].phase == Phase::FLYING) flights.push_back(i);
        if (run[i].phase == Phase::HIDDEN) hides.push_back(i);
    }
    ASSERT_GE(rises.size(), 3u);
    ASSERT_GE(flights.size(), 2u);
    ASSERT_GE(hides.size(), 2u);
    double apex = 1e9;
    for (std::size_t i = rises[0]; i < hides[0]; ++i) apex = std::min(apex, run[i].y);
    struct Measure {
        const char* what;
        double got, want, tolerance;
    };
    const Measure measures[] = {
        {"cycle, s", (rises[2] - rises[1]) * STEP, 2.3, 2 * STEP},
        {"rise, s", (flights[0] - rises[0]) * STEP, 0.4, STEP},
        {"free flight, s", (hides[0] - flights[0]) * STEP, 1.0, 2 * STEP},
        {"hidden, s", (rises[1] - hides[0]) * STEP, 0.9, STEP},
        {"height of the rise, px", 112 - run[flights[0] - 1].y, 47, 2},
        {"top of the leap, px", 112 - apex, 60, 4},
        {"back on its rest line at a rise, px", run[rises[1]].y - 112, 0, 2.5},
    };
    for (const Measure& m : measures) EXPECT_NEAR(m.got, m.want, m.tolerance) << m.what;

    // Upright going up, upside down coming down; hidden it falls on unseen.
    for (std::size_t i = rises[0]; i < hides[0]; ++i)
        EXPECT_DOUBLE_EQ(run[i].angle, run[i].vy > 0 ? 180 : 0) << "step " << i;
    EXPECT_GT(run[rises[1] - 1].y, run[hides[0]].y + 8);

    // Not yet back below its rest line at 2.5 s: it stays out, falling, until it is.
    while (f->phase() != Phase::FLYING) steps(1);
    f->maxY += 12;
    int outAfter = 0;
    while (f->phase() == Phase::FLYING && outAfter < 200) {
        steps(1);
        ++outAfter;
    }
    EXPECT_GT(outAfter * STEP, 1.0 + STEP / 2);
    EXPECT_EQ(f->phase(), Phase::HIDDEN);
    EXPECT_NEAR(f->y, f->maxY, 2.5);  // put back on its line, then one step of its fall
}

TEST_F(HazardTest, AHiddenFireballNeverHurtsAndAVisibleOneDoes) {
    // The agent stands in the fireball's way; the fireball is kept on the
    // agent so that they overlap at every contact test.
    struct Case {
        const char* when;
        double timer;
        bool visible;
        bool hurts;
    };
    const Case cases[] = {
        {"hidden between leaps", -0.8, false, false},
        {"waiting for its first leap", -0.5, false, false},
        {"rising", 1.15, true, true},
        {"flying", 1.8, true, true},
    };
    Player& p = player();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        clearEnemies();
        auto f = place<EnemyFireball>(80, 40);
        f->_timer = c.timer;
        f->visible = c.visible;
        p.health = 5;
        p.hurt_counter = 0;
        putPlayer(81, 37);
        double lowest = p.health;
        for (int i = 0; i < 12; ++i) {
            f->y = 38;
            steps(1);
            lowest = std::min(lowest, p.health);
        }
        EXPECT_DOUBLE_EQ(lowest, c.hurts ? 4 : 5);
    }
}

TEST_F(HazardTest, SteamPuffsNowAndThenAndNeverHurts) {
    Player& p = player();
    // Puffs come only once more than two seconds have passed since the
    // chance was set; from then on each frame has an even chance, so two
    // puffs may come on consecutive frames.
    struct Case {
        double stimer;
        int earliestStep;
    };
    auto vent = place<EnemySteam>(80, 48);
    EXPECT_GE(vent->stimer, 0);
    EXPECT_LE(vent->stimer, 3);
    EXPECT_EQ(vent->stimer, static_cast<int>(vent->stimer));
    // A step either adds its time to the timer or puffs and sets it anew.
    auto puffed = [&](double before) { return std::fabs(vent->stimer - (before + STEP)) > 1e-9; };
    for (const Case& c : {Case{0, 120}, Case{1, 60}, Case{1.9, 6}, Case{2.5, 1}}) {
        SCOPED_TRACE(c.stimer);
        vent->stimer = c.stimer;
        int puffAt = -1;
        for (int i = 1; i <= 200 && puffAt < 0; ++i) {
            const double before = vent->stimer;
            steps(1);
            if (puffed(before)) puffAt = i;
        }
        ASSERT_GT(puffAt, 0);
        EXPECT_GE(puffAt, c.earliestStep);
        EXPECT_LE(puffAt, c.earliestStep + 25);
        EXPECT_EQ(vent->animation.name(), "idle");
    }
    // Over a long run: a puff right after another, and a frame 0 between puffs.
    int puffs = 0, consecutive = 0, lastPuff = -10;
    p.health = 5;
    putPlayer(81, 44);
    for (int i = 0; i < 60 * 60; ++i) {
        const double before = vent->stimer;
        steps(1);
        if (puffed(before)) {
            ++puffs;
            if (i == lastPuff + 1) ++consecutive;
            lastPuff = i;
        }
        if (vent->animation.finished()) {
            EXPECT_EQ(vent->frame(), 0);
        }
    }
    EXPECT_GT(puffs, 20);
    EXPECT_GT(consecutive, 0);
    EXPECT_DOUBLE_EQ(p.health, 5);
}

TEST_F(HazardTest, AShuttleSpikeBouncesBetweenTwoWallsAtFullSpeedForEver) {
    level_fixture::RoomDraw corridor;
    corridor.rows = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "S.....#..............#..................",
        "......#..............#..................",
        "########################################",
    };
    enter(corridor);
    // Between the wall faces at x 56 and 168: 112 px, an 8 px block.
    auto s = place<EnemyShuttleSpike>(80, 48);
    std::vector<std::pair<int, double>> turns;  // step, x
    double lastVx = s->velocity.x;
    for (int i = 1; i <= 20 * 60; ++i) {
        steps(1);
        ASSERT_DOUBLE_EQ(std::fabs(s->velocity.x), 30) << "step " << i;
        ASSERT_DOUBLE_EQ(s->y, 48);
        if (s->velocity.x != lastVx) turns.emplace_back(i, s->x);
        lastVx = s->velocity.x;
    }
    // Right first: 80 px to the right wall, then 104 px each way.
    struct Turn {
        double seconds, x;
    };
    const Turn want[] = {{80.0 / 30, 160}, {184.0 / 30, 56}, {288.0 / 30, 160}, {392.0 / 30, 56}, {496.0 / 30, 160}};
    ASSERT_GE(turns.size(), std::size(want));
    for (std::size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(k);
        // Each turn costs the step or two in which it meets the wall.
        const double since = k ? turns[k].first - turns[k - 1].first : turns[k].first;
        EXPECT_NEAR(since * STEP, want[k].seconds - (k ? want[k - 1].seconds : 0), 3 * STEP);
        EXPECT_NEAR(turns[k].second, want[k].x, 1);
    }
    EXPECT_DOUBLE_EQ(s->health, 1);
}

TEST_F(HazardTest, InAFrozenGameTheirOwnStepsRunOnAndOnlyTheMotionStops) {
    // Thirty frozen steps, then one free step.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Enemy>()> place;
        std::function<void(Enemy&)> frozen;  // checked after the frozen steps
        bool movesAfter;
    };
    const Case cases[] = {
        {"a fireball starts its leap on the rest line",
         [&] {
             auto f = place<EnemyFireball>(80, 40);
             f->_timer = -STEP / 2;
             return f;
         },
         [](Enemy& e) {
             auto& f = static_cast<EnemyFireball&>(e);
             EXPECT_TRUE(f.visible);
             EXPECT_NEAR(f._timer, EnemyFireball::RISE_FROM + 29 * STEP, 1e-9);
             EXPECT_DOUBLE_EQ(f.velocity.y, -EnemyFireball::MAX_FALL);
         },
         true},
        {"a steam vent's clock runs",
         [&] {
             auto v = place<EnemySteam>(80, 40);
             v->stimer = 0;
             return v;
         },
         [](Enemy& e) { EXPECT_NEAR(static_cast<EnemySteam&>(e).stimer, 30 * STEP, 1e-9); }, false},
        {"a fish out of the water leaps",
         [&] { return place<EnemyFish>(80, 40); },
         [](Enemy& e) {
             auto& f = static_cast<EnemyFish&>(e);
             EXPECT_TRUE(f._justJumped);
             EXPECT_TRUE(f.velocity.y == EnemyFish::LEAP_HIGH || f.velocity.y == EnemyFish::LEAP_LOW) << f.velocity.y;
             EXPECT_DOUBLE_EQ(f.acceleration.y, EnemyFish::GRAVITY);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<Enemy> e = c.place();
        const double x = e->x, y = e->y;
        const int frame = e->frame();
        Globals::Freeze = true;
        steps(30);
        Globals::Freeze = false;
        EXPECT_EQ(e->x, x);
        EXPECT_EQ(e->y, y);
        EXPECT_EQ(e->frame(), frame);
        c.frozen(*e);
        steps(1);
        EXPECT_EQ(e->x != x || e->y != y, c.movesAfter);
        clearEnemies();
    }
}
