// The snake boss in its real lair (level 2, room 11): the body of 20 or 40
// segments on the head's path, the cycle of phases, hits on the body, the
// waves of baby snakes, digging through rock, and the death that takes the
// whole body at once, also from inside the level's own contact pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/boss2/EnemyBoss2.hpp"
#include "enemies/boss2/MiniSnake.hpp"
#include "enemies/boss2/SnakeBody.hpp"
#include "engine/emitter.hpp"
#include "engine/group.hpp"
#include "engine/log.hpp"
#include "engine/sound.hpp"
#include "level/Bullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "boss_room_fixture.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using State = EnemyBoss2::State;

namespace {

using boss_room::STEP;
constexpr int LEVEL = 1;
constexpr int LAIR = 11;

// The fights go on around what is tested; the agent outlives them, and the
// sounds a test counts are the fight's alone.
class Boss2Test : public boss_room::BossRoomTest<EnemyBoss2> {
protected:
    explicit Boss2Test(int difficulty = 0)
        : BossRoomTest(LEVEL, LAIR, difficulty, boss_room::Agent::QUIETLY_UNHURTABLE) {}
    void beforeRoom() override {
        engine::EventLog::setSink([this](const std::string& line) {
            if (line.find("\"boss_state\"") != std::string::npos) states_.push_back(line);
        });
    }
    void TearDown() override {
        engine::EventLog::setSink(nullptr);
        BossRoomTest::TearDown();
    }
    EnemyBoss2& head() { return boss(); }
    // The state names traced so far, in order.
    std::vector<std::string> traced() const {
        std::vector<std::string> out;
        for (const std::string& l : states_) {
            const auto at = l.find("\"state\":\"") + 9;
            out.push_back(l.substr(at, l.find('"', at) - at));
        }
        return out;
    }
    // Babies alive now that fly out in heading 0: one per wave.
    int wavesSoFar() {
        int n = 0;
        for (auto& b : head().mSnakes)
            if (b->alive && b->angle == 0 && b->velocity.y == 0 && b->velocity.x > 0) ++n;
        return n;
    }
    int started(int sound) {
        int n = 0;
        for (auto& s : game().sound->list())
            if (s->id() == Globals::sounds[static_cast<std::size_t>(sound)] && s->time() == 0) ++n;
        return n;
    }

    std::vector<std::string> states_;
};

class HardBoss2Test : public Boss2Test {
protected:
    HardBoss2Test() : Boss2Test(1) {}
};

}  // namespace

TEST_F(Boss2Test, TwentySegmentsJoinTheLevelOnTheFirstUpdateAndTaperDownTheBody) {
    EXPECT_EQ(head().body.size(), 20u);
    EXPECT_DOUBLE_EQ(head().health, 350);
    EXPECT_DOUBLE_EQ(head()._max_health, 350);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 350);
    // Whatever the room asks for, the head starts in the rock at the bottom.
    EXPECT_DOUBLE_EQ(head().x, 136);
    EXPECT_DOUBLE_EQ(head().y, 216);
    for (auto& s : head().body) EXPECT_FALSE(PlayState::lyrBoss->contains(s.get()));

    const SnakeBody* first = head().body.front().get();
    update();
    for (auto& s : head().body) {
        EXPECT_TRUE(PlayState::lyrBoss->contains(s.get()));
        EXPECT_NE(std::find(PlayState::_room->enemies.begin(), PlayState::_room->enemies.end(), s),
                  PlayState::_room->enemies.end());
        EXPECT_EQ(s->body.get(), boss_);
    }
    // Reversed: entry 0, nearest the head, is the last made and drawn on top.
    EXPECT_EQ(head().body.back().get(), first);
    EXPECT_DOUBLE_EQ(head().body.back()->scale.x, 0.81);
    EXPECT_DOUBLE_EQ(head().body.front()->scale.x, 1.0);
}

TEST_F(HardBoss2Test, OnHardFortySegmentsAndFifteenHundredHealthWithTheShareOfFiveHundred) {
    EXPECT_EQ(head().body.size(), 40u);
    EXPECT_DOUBLE_EQ(head().health, 1500);
    EXPECT_DOUBLE_EQ(head()._max_health, 500);
    update();
    EXPECT_NEAR(head().body.back()->scale.x, 0.61, 1e-12);
    // The 40 % line lies at 200 health.
    head().health = 201;
    EXPECT_FALSE(head().lowHealth());
    head().health = 199;
    EXPECT_TRUE(head().lowHealth());
}

TEST_F(Boss2Test, EachSegmentSitsWhereTheHeadWasThatManySamplesAgo) {
    head().machine.enter(State::Loops);
    std::vector<std::array<double, 3>> samples;
    for (int i = 0; i < 200; ++i) {
        // A sample takes the position the update starts from and the angle
        // the head has just been steered to.
        const double timer = head()._timer;
        const double x = head().x, y = head().y;
        update();
        if (timer <= 0) samples.push_back({x, y, head().angle});
    }
    ASSERT_GT(samples.size(), 20u);
    for (std::size_t i = 0; i < head().body.size(); ++i) {
        SCOPED_TRACE(i);
        const SnakeBody& s = *head().body[i];
        const auto& at = samples[samples.size() - 1 - i];
        EXPECT_DOUBLE_EQ(s.x, at[0]);
        EXPECT_DOUBLE_EQ(s.y, at[1]);
        EXPECT_DOUBLE_EQ(s.angle, at[2]);
    }
}

TEST_F(Boss2Test, ASegmentWhoseAngleWasNeverSampledPointsStraightUp) {
    update(3);  // one sample so far
    EXPECT_NE(head().body[0]->angle, 0);
    EXPECT_DOUBLE_EQ(head().body[1]->angle, 0);
    EXPECT_DOUBLE_EQ(head().body[19]->angle, 0);
}

TEST_F(Boss2Test, ThePhasesFollowOneAnotherInTheirCycle) {
    // The head alone, through one whole cycle and into the next chase.
    std::vector<double> entered;
    std::size_t seen = traced().size();
    double t = 0;
    auto chases = [&] {
        const std::vector<std::string> names = traced();
        return std::count(names.begin(), names.end(), "Chase");
    };
    while (t < 120 && chases() < 2) {
        update();
        t += STEP;
        if (traced().size() != seen) {
            seen = traced().size();
            entered.push_back(t);
        }
        if (head().machine.in(State::Entrance)) {
            EXPECT_EQ(Globals::PFreeze, head().machine.time <= 2) << head().machine.time;
        }
    }
    EXPECT_EQ(traced(), (std::vector<std::string>{"Entrance", "Chase", "Dive", "Underground", "Climb", "BeforeLoops",
                                                  "Loops", "Chase"}));
    ASSERT_EQ(entered.size(), 7u);
    EXPECT_NEAR(entered[0], 3.0, 0.05);                // the entrance
    EXPECT_NEAR(entered[1] - entered[0], 20.0, 0.05);  // the chase
    EXPECT_LE(entered[2] - entered[1], 20.05);         // the dive gives up at worst
    EXPECT_NEAR(entered[3] - entered[2], 10.3, 0.25);  // nine ticks underground
    EXPECT_NEAR(entered[6] - entered[5], 10.0, 0.05);  // the loops
    EXPECT_FALSE(Globals::PFreeze);
}

TEST_F(Boss2Test, ReachingTheDivePointStartsTheRunUndergroundInTheSameUpdate) {
    update();
    head().machine.enter(State::Dive);
    // The centre 10 from the point, within the 15 that count as there.
    head().x = EnemyBoss2::DIVE_X - 9 - 10;
    head().y = EnemyBoss2::DIVE_Y - 9;
    update();
    EXPECT_EQ(head().machine.state(), State::Underground);
    EXPECT_EQ(head().move_speed, 1000);
    EXPECT_DOUBLE_EQ(head()._move_direction, 180);
}

TEST_F(Boss2Test, AHitOnASegmentCostsTheHeadHalfAndTheSegmentNothing) {
    update();
    struct Case {
        double damage, headLoss;
    };
    for (const Case& c : {Case{4, 2}, Case{1, 0.5}, Case{9, 4.5}}) {
        SCOPED_TRACE(c.damage);
        SnakeBody& segment = *head().body[5];
        segment._hurt_counter = 0;
        const double before = head().health;
        state->hitEnemy(segment, c.damage);
        EXPECT_DOUBLE_EQ(before - head().health, c.headLoss);
        EXPECT_DOUBLE_EQ(segment.health, 1);
        EXPECT_GT(segment._hurt_counter, 0);
    }
    // Hits on the body count whatever the head's own hurt time says.
    head()._hurt_counter = 0.75;
    const double before = head().health;
    state->hitEnemy(*head().body[2], 4);
    EXPECT_DOUBLE_EQ(before - head().health, 2);
}

TEST_F(Boss2Test, AtZeroThroughItsBodyTheHeadDiesOnTheFirstHitAfterItsHurtTime) {
    update();
    SnakeBody& segment = *head().body[3];
    // A hit on the head starts its hurt time; the body then takes it to 0.
    head().health = 3;
    state->hitEnemy(head(), 1);
    ASSERT_GT(head()._hurt_counter, 0);
    state->hitEnemy(segment, 6);
    EXPECT_DOUBLE_EQ(head().health, -1);
    EXPECT_TRUE(head().alive);
    update();
    // The fight's health goes no lower than the one value for dead.
    EXPECT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DEAD);
    // Still protected: another hit on the body changes nothing more than health.
    state->hitEnemy(segment, 2);
    EXPECT_TRUE(head().alive);
    // Once its hurt time has run out, the next hit on the body kills it.
    while (head()._hurt_counter > 0) update();
    state->hitEnemy(segment, 2);
    EXPECT_FALSE(head().alive);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
}

TEST_F(Boss2Test, EachBobUndergroundSendsTwoWavesAndFourWhenTheHeadIsLow) {
    update();
    struct Case {
        double health;
        // Waves at the bobs of ticks 1, 3, 5 and 7.
        std::vector<int> waves;
    };
    for (const Case& c : {Case{300, {2, 2, 2, 2}}, Case{139, {4, 2, 4, 2}}}) {
        SCOPED_TRACE(c.health);
        head().health = c.health;
        head().machine.enter(State::Underground);
        std::vector<int> waves;
        int tick = -1;
        while (head().machine.in(State::Underground)) {
            for (auto& b : head().mSnakes) b->kill();
            update();
            if (head()._state_counter3 != tick) {
                tick = head()._state_counter3;
                if (tick % 2 == 1 && tick < 9) waves.push_back(0);
            }
            if (tick % 2 == 1 && tick < 9) waves.back() += wavesSoFar();
        }
        EXPECT_EQ(waves, c.waves);
    }
}

TEST_F(Boss2Test, ABabyFliesOutThenHomesAndARevivedOneFliesOutMirrored) {
    struct Case {
        double heading;
        double vx, vy;          // born
        double rvx, rvy;        // revived
    };
    const Case cases[] = {{90, 0, -40, 0, 25}, {0, 40, 0, 25, 0}, {270, 0, 40, 0, -25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        MiniSnake baby(50, 50, c.heading);
        EXPECT_NEAR(baby.velocity.x, c.vx, 1e-9);
        EXPECT_NEAR(baby.velocity.y, c.vy, 1e-9);
        EXPECT_DOUBLE_EQ(baby.angle, -c.heading);
        EXPECT_DOUBLE_EQ(baby.health, 3);
        baby.kill();
        EXPECT_FALSE(baby.exists);
        baby.respawn(60, 70, c.heading);
        EXPECT_TRUE(baby.alive);
        EXPECT_DOUBLE_EQ(baby.x, 60);
        EXPECT_NEAR(baby.velocity.x, c.rvx, 1e-9);
        EXPECT_NEAR(baby.velocity.y, c.rvy, 1e-9);
        EXPECT_DOUBLE_EQ(baby.health, 2);
    }
}

TEST_F(Boss2Test, ALaterWaveRevivesKilledBabiesBeforeMakingNewOnes) {
    update();
    head().miniSnake();
    const std::size_t made = head().mSnakes.size();
    ASSERT_GE(made, 2u);
    for (auto& b : head().mSnakes) b->kill();
    const std::size_t inRoom = PlayState::_room->enemies.size();
    head().miniSnake();
    // At most the new wave's extra babies are new.
    std::size_t alive = 0;
    for (auto& b : head().mSnakes) alive += b->alive ? 1 : 0;
    EXPECT_EQ(head().mSnakes.size(), std::max(made, alive));
    EXPECT_EQ(PlayState::_room->enemies.size() - inRoom, head().mSnakes.size() - made);
}

TEST_F(Boss2Test, AHomingBabyTurnsToTheAgentAfterItsFirstSecond) {
    update();
    head().miniSnake();
    MiniSnake& baby = *head().mSnakes.front();
    Player& p = *PlayState::_p;
    baby.x = p.x + 60;
    baby.y = p.y;
    for (int i = 0; i < 60; ++i) baby.update(STEP);
    EXPECT_TRUE(baby._justBorn);
    for (int i = 0; i < 30 && baby._justBorn; ++i) baby.update(STEP);
    ASSERT_FALSE(baby._justBorn);
    baby.update(STEP);
    // Toward the agent on its left, within the 15 degrees it wavers.
    EXPECT_LT(baby.velocity.x, -40 * 0.96);
}

TEST_F(Boss2Test, InTheRockItShakesThrowsDebrisAndDigsAudiblyEveryTwoSeconds) {
    update();
    // The entrance throws its own debris, but the rock itself does nothing:
    // no shake, no dig, no burst from the body.
    const std::size_t emitters = head()._sparks.size();
    head().createTimer = 0;
    head().hitWall();
    head().body[0]->hitWall();
    EXPECT_EQ(head()._sparks.size(), emitters);
    EXPECT_DOUBLE_EQ(head().body[0]->createTimer, 0);
    EXPECT_EQ(started(Globals::SOUND_DIG), 0);

    head().machine.enter(State::Chase);
    Globals::PFreeze = false;
    // On screen, in the rock for three seconds.
    head().x = PlayState::_p->x + 20;
    head().y = PlayState::_p->y;
    int digs = 0, bursts = 0;
    for (int i = 0; i < 180; ++i) {
        const bool free = head().createTimer <= 0;
        head().hitWall();
        digs += started(Globals::SOUND_DIG);
        if (free) ++bursts;
        steps(1);
    }
    EXPECT_EQ(digs, 2);
    // A burst at most every 0.165 s (the timer runs at twice the step).
    EXPECT_NEAR(bursts, 180 / 10, 2);
    EXPECT_FALSE(head()._sparks.empty());
}

TEST_F(Boss2Test, ABurstTakesASettledEmitterFromThePoolBeforeMakingOne) {
    update();
    for (auto& e : head()._sparks) e->kill();
    const std::size_t pool = head()._sparks.size();
    auto busy = [&] {
        return std::count_if(head()._sparks.begin(), head()._sparks.end(), [](auto& e) { return e->alive; });
    };
    head().debrisAt(40, 40, 20);
    head().debrisAt(60, 40, 8);
    EXPECT_EQ(busy(), 2);
    EXPECT_EQ(head()._sparks.size(), std::max<std::size_t>(pool, 2));
    // A burst settles 0.2 s after it flew; then a new burst takes it again.
    for (int i = 0; i < 16; ++i)
        for (auto& e : head()._sparks) e->update(STEP);
    EXPECT_EQ(busy(), 0);
    head().debrisAt(80, 40, 20);
    EXPECT_EQ(busy(), 1);
    EXPECT_EQ(head()._sparks.size(), std::max<std::size_t>(pool, 2));
}

TEST_F(Boss2Test, DebrisAndDeathSparksBurstOutInEveryDirectionAtUpToAHundred) {
    update();
    // A started burst flies on the emitter's next update; one of no time
    // shows the velocities as the particles leave, before drag and gravity.
    auto launch = [](engine::Emitter& e) {
        e.update(0);
        std::vector<engine::Point> out;
        e.forEachOf<engine::Particle>([&](engine::Particle& p) {
            if (p.alive && p.exists) out.push_back(p.velocity);
        });
        return out;
    };
    std::vector<engine::Point> chunks;
    for (int burst = 0; burst < 5; ++burst) {
        for (auto& e : head()._sparks) e->kill();
        head().debrisAt(40, 40, 20);
        for (auto& e : head()._sparks)
            if (e->emitting)
                for (const engine::Point& v : launch(*e)) chunks.push_back(v);
    }
    head()._sparks2->start(true);
    std::vector<engine::Point> sparks = launch(*head()._sparks2);
    // Five bursts of a pooled emitter of 8 or 20 chunks; all 80 sparks.
    ASSERT_GE(chunks.size(), 40u);
    ASSERT_EQ(sparks.size(), 80u);
    for (const auto* set : {&chunks, &sparks})
        for (const engine::Point& v : *set) EXPECT_LE(std::hypot(v.x, v.y), 100 + 1e-9);
    // Chunks also fly right faster than the range the emitter holds (up to
    // 60) would allow, and sparks also fall faster than theirs (up to 70).
    EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(), [](const engine::Point& v) { return v.x > 60; }));
    EXPECT_TRUE(std::any_of(sparks.begin(), sparks.end(), [](const engine::Point& v) { return v.y > 70; }));
}

TEST_F(Boss2Test, KillingTheHeadFromInsideTheContactPassTakesEverySegmentOnce) {
    update();
    head().machine.enter(State::Chase);
    Globals::PFreeze = false;
    head().miniSnake();
    steps(1);
    head().createRocks();
    // A player's shot on the segment nearest the agent, with the head at its end.
    SnakeBody& target = *head().body[10];
    // A plain shot deals 1, half of it to the head.
    head().health = 0.5;
    head()._hurt_counter = 0;
    auto shot = PlayState::lyrPBullets->recycle<Bullet>();
    shot->respawn(target.x + 4, target.y + 4, 0, 0);
    Globals::boss_health = 1;
    steps(1);
    EXPECT_FALSE(head().alive);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    EXPECT_EQ(head().body.size(), 20u);
    for (auto& s : head().body) {
        EXPECT_TRUE(s->destroyed());
        EXPECT_FALSE(s->body);
    }
    EXPECT_TRUE(head()._sparks.empty());
    EXPECT_TRUE(head()._sparks2->emitting || head()._sparks2->countLiving() > 0);
    // Babies live on after the head.
    EXPECT_TRUE(std::any_of(head().mSnakes.begin(), head().mSnakes.end(), [](auto& b) { return b->alive; }));
    steps(3);
}

TEST_F(Boss2Test, AHeadAtZeroThroughItsBodyStillEndsTheLevelAndLeavesNothingBehind) {
    update();
    head().machine.enter(State::Underground);
    update(20);
    head().miniSnake();
    head().health = 1;
    state->hitEnemy(head(), 0.5);
    state->hitEnemy(*head().body[4], 2);
    ASSERT_TRUE(head().alive);
    ASSERT_LE(head().health, 0);
    // The level counts the fight as won and plays it out to the result.
    for (int i = 0; i < 400 && !state->subState(); ++i) steps(1);
    ASSERT_TRUE(state->subState());
    EXPECT_TRUE(Globals::Freeze);
    // Leaving the room takes the head, its body, its babies and its debris.
    std::vector<std::weak_ptr<engine::Basic>> parts{boss_};
    for (auto& s : head().body) parts.push_back(s);
    for (auto& b : head().mSnakes) parts.push_back(b);
    for (auto& e : head()._sparks) parts.push_back(e);
    auto* def = PlayState::currentDef();
    ASSERT_TRUE(def);
    PlayState::_room->clearRoom(false, *def);
    boss_.reset();
    for (auto& w : parts) EXPECT_TRUE(w.expired() || w.lock()->destroyed());
}
