// The last boss in its real hall (level 6, room 34): the held intro, the
// rider's and head's damage factors, the wall blast below 80 %, the fall of
// the walls and the rise, the roar that holds the agent until it ends (with
// and without an audio device, and when its end never comes), the remix
// outside the boss rush only, the attack clocks, and the 4 s death fade that
// holds the boss bar at 0.1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyMiniEye.hpp"
#include "enemies/boss6/EnemyBoss6.hpp"
#include "enemies/boss6/EnemyBoss6Parts.hpp"
#include "enemies/boss6/EnemyBoss6Tail.hpp"
#include "engine/audio_recording.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/sound.hpp"
#include "engine/tileblock.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "boss_room_fixture.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using State = EnemyBoss6::State;

namespace {

using boss_room::STEP;
// Level indices count from zero here, so 5 is the level 6 of the header comment, while the boss
// rush below has index 6.
constexpr int LEVEL = 5;
constexpr int HALL = 34;
constexpr int RUSH = 6;
constexpr int RUSH_HALL = 41;
const std::string BOSS_MUSIC = "assets/music/game_boss_battle.ogg";
const std::string REMIX = "assets/music/game_boss_remix.ogg";

// The rush, hard and audio fixtures derive from this one. They change only the level, room and
// difficulty passed to the constructor, or the sound output, so the helpers below work for all of
// them.
class Boss6Test : public boss_room::BossRoomTest<EnemyBoss6> {
protected:
    explicit Boss6Test(int difficulty = 0, int level = LEVEL, int room = HALL)
        : BossRoomTest(level, room, difficulty) {}
    // The recorder is plugged in before the room is built, so sounds started while the room is
    // made already go to it.
    void beforeRoom() override { engine::G::sound().setOutput(&out_); }
    void TearDown() override {
        // The sound system is global and outlives the fixture, while out_ is a member of it. The
        // pointer has to be withdrawn before out_ is destroyed, or later sounds would go to a dead
        // object.
        engine::G::sound().setOutput(nullptr);
        BossRoomTest::TearDown();
    }
    // Whole game steps (drawn, so the chain is solved) until the boss is in
    // the state, or the limit.
    void stepUntil(State s, int limit = 3000) {
        // The state is tested before each step, so a boss already in the state costs no step. The
        // limit of 3000 steps is 50 s at 60 steps a second. The fatal assertion below leaves only
        // this helper, not the test that called it.
        for (int i = 0; i < limit && !boss().machine.in(s); ++i) drawnStep();
        ASSERT_TRUE(boss().machine.in(s)) << EnemyBoss6::stateName(boss().machine.state());
    }
    // A plain step updates the level without drawing it. Tests that look at the links need this
    // version, because the links are moved into place by the draw.
    void drawnStep() {
        steps(1);
        game().render();
    }
    // Out of the intro, with the health just under the blast's threshold.
    void toWallBlast() {
        stepUntil(State::FirstPhase);
        // The health is written directly and not taken off by a hit, so no hurt time starts. With
        // 700 health this gives 0.8 x 700 - 1 = 559. The change comes on the next update, hence
        // the limit of only two steps.
        boss().health = EnemyBoss6::PHASE_SHARE * Globals::boss_max_health - 1;
        stepUntil(State::WallBlast, 2);
    }
    // On the way the boss passes through WallsFall, Risen, Roar and AfterRoar, all with drawn
    // steps, so the chain has settled into its moving shape when a test takes over.
    void toSecondPhase() {
        toWallBlast();
        stepUntil(State::SecondPhase);
    }
    // A hit that gets through: out of hurt time first.
    void hitThrough(Enemy& target, double damage) {
        // The torso, the head and the rider share the boss's hurt counter, so it is the boss's
        // counter that is cleared, whichever part is the target.
        boss()._hurt_counter = 0;
        target.hurt(damage);
    }
    // Shots of a kind fired in the last step (their life has ticked once).
    std::vector<std::shared_ptr<EnemyBullet>> freshShots(int kind, double life) {
        // The life counter runs down from the starting value given by the caller: 5 for NORMAL and
        // BOUNCY shots, 1 for FLAME. A wrong starting value would find no shots or old ones. The
        // 1e-9 absorbs rounding in the summed steps.
        return membersOf<EnemyBullet>(*PlayState::lyrBullets, [&](const EnemyBullet& b) {
            return b.alive && b.exists && b._type == kind && b._live_counter >= life - 3 * STEP - 1e-9;
        });
    }
    // Dead eyes can remain in the group. Passing false counts them too, which suits questions
    // about where eyes were summoned; the default suits questions about which are still in play.
    std::vector<std::shared_ptr<EnemyMiniEye>> eyes(bool aliveOnly = true) {
        return membersOf<EnemyMiniEye>(*boss()._eyes, [&](const EnemyMiniEye& e) { return !aliveOnly || e.alive; });
    }

    engine::RecordingAudioOutput out_;
};

class HardBoss6Test : public Boss6Test {
protected:
    // Difficulty 1 triples the health, from 700 to 2100, and the threshold of the blast moves with
    // it.
    HardBoss6Test() : Boss6Test(1) {}
};

class RushBoss6Test : public Boss6Test {
protected:
    RushBoss6Test() : Boss6Test(0, RUSH, RUSH_HALL) {}
};

}  // namespace

// The numbers are the torso's corner plus fixed offsets: treads (+2, +29), head (-20, 0), stinger
// (-48, -28), rider (-32, -33). The torso's box ends at 136 + 45 = 181, which is 21 px below the
// floor at 160.
TEST_F(Boss6Test, ItWaitsUnderTheFloorBehindTwoWallsWithTheRiderInTheirNotch) {
    EXPECT_DOUBLE_EQ(boss().x, 120);
    EXPECT_DOUBLE_EQ(boss().y, 136);
    EXPECT_DOUBLE_EQ(boss().width, 68);
    EXPECT_DOUBLE_EQ(boss().height, 45);
    EXPECT_TRUE(boss().isBoss && boss().noWallCollide);
    EXPECT_FALSE(boss().weakhead);
    EXPECT_TRUE(boss().machine.in(State::Intro));
    // The parts around the torso's box.
    EXPECT_DOUBLE_EQ(boss()._treads->x, 122);
    EXPECT_DOUBLE_EQ(boss()._treads->y, 165);
    EXPECT_DOUBLE_EQ(boss()._head->x, 100);
    EXPECT_DOUBLE_EQ(boss()._head->y, 136);
    EXPECT_DOUBLE_EQ(boss()._stinger->x, 72);
    EXPECT_DOUBLE_EQ(boss()._stinger->y, 108);
    EXPECT_DOUBLE_EQ(boss()._guy->x, 88);
    EXPECT_DOUBLE_EQ(boss()._guy->y, 103);
    EXPECT_TRUE(PlayState::lyrStuff->contains(boss()._head.get()));
    EXPECT_TRUE(PlayState::lyrBoss->contains(boss()._guy.get()));
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._treads.get()));
    EXPECT_TRUE(PlayState::lyrBossFront->contains(boss()._tail.get()));
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._stinger->tail.get()));
    // The walls cover x 88-200 from the ceiling to the floor, but for the
    // notch at x 88-96 above the lower one, where the rider sits.
    const auto& walls = PlayState::lyrBossWallsFront->members;
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].get(), boss()._wall2.get());
    EXPECT_EQ(walls[1].get(), boss()._wall.get());
    // The lower wall spans x 88 to 200 and y 112 to 160, the upper one x 96 to 200 and y 0 to 112.
    // The 8 px the upper one leaves free are the notch. The blocks are held by reference, so the
    // real walls are checked.
    struct Wall {
        const engine::TileBlock& block;
        double x, y, w, h;
    } cases[] = {{*boss()._wall, 88, 112, 112, 48}, {*boss()._wall2, 96, 0, 104, 112}};
    for (const Wall& c : cases) {
        EXPECT_DOUBLE_EQ(c.block.x, c.x);
        EXPECT_DOUBLE_EQ(c.block.y, c.y);
        EXPECT_EQ(c.block.blockWidth(), c.w);
        EXPECT_EQ(c.block.blockHeight(), c.h);
        // The walls must be solid until the blast; the fall is what later switches their
        // collisions to NONE.
        EXPECT_NE(c.block.allowCollisions, engine::side::NONE);
    }
    EXPECT_TRUE(PlayState::lyrEmitters->contains(boss()._sparks.get()));
    EXPECT_TRUE(PlayState::lyrEmitters->contains(boss()._wallExplosion.get()));
}

// The links are still where they were built, with the boss's corner taken as (0, 0), since no draw
// has solved the chain yet. The last link is therefore at (65, 14), the anchor's offset from the
// boss, and the other fifteen lie together at (-22, -23).
TEST_F(Boss6Test, TheChainStartsOnTheStingersCentreAndTheAnchorBeforeItJoinsTheBoss) {
    const EnemyBoss6Tail& tail = *boss()._stinger;
    ASSERT_EQ(tail.segments.size(), 16u);
    for (size_t i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(tail.segments[i]->centerX(), -22);
        EXPECT_DOUBLE_EQ(tail.segments[i]->centerY(), -23);
        // The names read oddly with 10 above 6, but they serve two separate rules. A link nearer
        // than minDist to its neighbour pushes it away, and a link farther than maxDist is drawn
        // in to that distance.
        EXPECT_DOUBLE_EQ(tail.segments[i]->minDist, 10);
        EXPECT_DOUBLE_EQ(tail.segments[i]->maxDist, 6);
        EXPECT_FALSE(tail.segments[i]->isLast);
        // Index 0 is the stinger's end and index 15 the anchor's end. follow points one link
        // toward the stinger and follower one link toward the anchor, so the first link has no
        // follow.
        EXPECT_EQ(tail.segments[i]->follow, i == 0 ? nullptr : tail.segments[i - 1].get());
        EXPECT_EQ(tail.segments[i]->follower, tail.segments[i + 1].get());
    }
    EXPECT_TRUE(tail.segments[15]->isLast);
    EXPECT_DOUBLE_EQ(tail.segments[15]->centerX(), 65);
    EXPECT_DOUBLE_EQ(tail.segments[15]->centerY(), 14);
    // segmentsR holds the same link objects in reverse order, not copies, so a link moved through
    // one list has moved in the other.
    EXPECT_EQ(tail.segmentsR.front(), tail.segments.back());
    EXPECT_EQ(tail.segmentsR.back(), tail.segments.front());
}

TEST_F(Boss6Test, HealthScalesWithTheDifficulty) {
    EXPECT_DOUBLE_EQ(boss().health, 700);
    EXPECT_DOUBLE_EQ(boss().maxHealth, 700);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 700);
}

TEST_F(HardBoss6Test, HealthScalesWithTheDifficulty) {
    EXPECT_DOUBLE_EQ(boss().health, 2100);
    EXPECT_DOUBLE_EQ(boss().maxHealth, 2100);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 2100);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 2100);
}

TEST_F(Boss6Test, TheIntroHoldsTheAgentForTwoSecondsAndNothingOfTheBossCanBeHurt) {
    // The steps are counted from the start of the test, and `done` turns them into increments of
    // 1, 59, 59 and 2. Step 120, the exact end of the 2 s, is left out because rounding could put
    // the change on either side of it.
    struct Moment {
        int step;
        bool held;
    } moments[] = {{1, true}, {60, true}, {119, true}, {121, false}};
    int done = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.step);
        steps(m.step - done);
        done = m.step;
        EXPECT_EQ(Globals::PFreeze, m.held);
        EXPECT_EQ(boss().machine.in(State::Intro), m.held);
        // The torso, the head and the rider each have a vulnerable flag of their own, so each is
        // tried. The casts give the list one common type.
        for (Enemy* part : {static_cast<Enemy*>(&boss()), static_cast<Enemy*>(boss()._head.get()),
                            static_cast<Enemy*>(boss()._guy.get())}) {
            EXPECT_EQ(part->vulnerable, !m.held);
            const double before = boss().health;
            hitThrough(*part, 10);
            EXPECT_EQ(boss().health < before, !m.held);
            // Health and hurt time are put back after each part, so a hit that got through neither
            // spoils the next part's comparison nor brings the boss closer to the blast.
            boss().health = before;
            boss()._hurt_counter = 0;
        }
    }
}

TEST_F(Boss6Test, HitsOnTheRiderAndTheHeadCountMoreAndAreDroppedInTheHurtTime) {
    stepUntil(State::FirstPhase);
    struct Case {
        const char* part;
        Enemy* target;
        // A hit of 10 shows the factors directly: 1 for the torso, 1.2 for the head and 1.66 for
        // the rider.
        double dealt;
    } cases[] = {{"torso", &boss(), 10}, {"head", boss()._head.get(), 12}, {"rider", boss()._guy.get(), 16.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const double before = boss().health;
        hitThrough(*c.target, 10);
        EXPECT_NEAR(before - boss().health, c.dealt, 1e-9);
        EXPECT_GT(boss()._hurt_counter, 0);
        // A second hit in the hurt time is lost, not kept for later.
        const double after = boss().health;
        // This hit goes straight to hurt without clearing the counter, so it lands in the hurt
        // time started by the first one. The 20 steps that follow would show a hit that was only
        // put off.
        c.target->hurt(10);
        steps(20);
        EXPECT_DOUBLE_EQ(boss().health, after);
        // The parts never lose health of their own.
        if (c.target != &boss()) {
            // The head and the rider pass their damage to the boss and keep a health of 1, so they
            // cannot die before it.
            EXPECT_DOUBLE_EQ(c.target->health, 1);
        }
    }
}

TEST_F(Boss6Test, TheWallsBlowOnTheFirstUpdateBelowEightyPercentOfTheBar) {
    stepUntil(State::FirstPhase);
    // 0.8 x 700 = 560, and the comparison is strict: at exactly 560 the boss stays in its first
    // phase for all five steps, while 559.99 is enough for the very next update.
    boss().health = 560;
    steps(5);
    EXPECT_TRUE(boss().machine.in(State::FirstPhase));
    boss().health = 559.99;
    steps(1);
    ASSERT_TRUE(boss().machine.in(State::WallBlast));
    EXPECT_TRUE(Globals::PFreeze);
    // The three attack clocks are set as the blast begins. Exact values are expected because the
    // step that sets them has not yet counted them down.
    EXPECT_DOUBLE_EQ(boss()._bombTimer, 4);
    EXPECT_DOUBLE_EQ(boss()._fireballTimer, 6);
    EXPECT_DOUBLE_EQ(boss()._guyShootTimer, 2);
    EXPECT_TRUE(engine::G::camera().shaking());
}

TEST_F(HardBoss6Test, TheWallsBlowOnTheFirstUpdateBelowEightyPercentOfTheBar) {
    stepUntil(State::FirstPhase);
    // The threshold is a share of the maximum and not a fixed number: 0.8 x 2100 = 1680.
    boss().health = 1680;
    steps(5);
    EXPECT_TRUE(boss().machine.in(State::FirstPhase));
    boss().health = 1679.99;
    steps(1);
    EXPECT_TRUE(boss().machine.in(State::WallBlast));
}

// The 170 steps are about 2.8 s, just short of the shake's end. The 20 allowed after them reach
// about 3.2 s, so the fall has to start close to 3 s.
TEST_F(Boss6Test, AfterTheShakeTheWallsTumbleOutOfTheRoomAndTheBossRisesOntoTheFloor) {
    toWallBlast();
    // The 3 s shake holds the blast.
    steps(170);
    EXPECT_TRUE(boss().machine.in(State::WallBlast));
    stepUntil(State::WallsFall, 20);
    for (const auto& wall : {boss()._wall, boss()._wall2}) {
        // Without collisions the walls can pass through the floor, and they must also be movable
        // and active for their velocity to count. At 128 px/s the 150 steps below carry them 320
        // px, twice the 160 px from ceiling to floor.
        EXPECT_EQ(wall->allowCollisions, engine::side::NONE);
        EXPECT_DOUBLE_EQ(wall->velocity.y, 128);
        EXPECT_TRUE(wall->moves && wall->active);
        EXPECT_FALSE(wall->immovable);
    }
    EXPECT_DOUBLE_EQ(boss().velocity.y, -4);
    // Both walls leave through the floor and are gone.
    steps(150);
    EXPECT_FALSE(boss()._wall->alive);
    EXPECT_FALSE(boss()._wall2->alive);
    stepUntil(State::Risen);
    // The boss rises by exactly its own height of 45 px, from 136 to 91, and must stop there. The
    // agent is still held, because the roar is yet to come.
    EXPECT_DOUBLE_EQ(boss().y, 136 - 45);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 0);
    EXPECT_TRUE(Globals::PFreeze);
}

namespace {

// Where the sounds go: nowhere (no audio device) or to the recorder.
class Boss6AudioTest : public Boss6Test, public ::testing::WithParamInterface<bool> {
protected:
    // The base setup plugs in the recorder before the room is built, so the choice has to be made
    // afterwards or it would be overwritten. Both variants therefore build the room with the
    // recorder.
    void SetUp() override {
        Boss6Test::SetUp();
        engine::G::sound().setOutput(GetParam() ? &out_ : nullptr);
    }
};

}  // namespace

TEST_P(Boss6AudioTest, TheAgentIsHeldFromTheBlastUntilTheRoarEnds) {
    toWallBlast();
    int roarSteps = 0;
    // The hold is checked before each step, so it covers the blast, the fall, the rise and the
    // roar without a gap. Only steps that end in Roar are counted, which keeps the earlier states
    // out of the measured length.
    while (!boss().machine.in(State::AfterRoar) && roarSteps < 600) {
        ASSERT_TRUE(Globals::PFreeze) << EnemyBoss6::stateName(boss().machine.state());
        steps(1);
        if (boss().machine.in(State::Roar)) ++roarSteps;
    }
    ASSERT_TRUE(boss().machine.in(State::AfterRoar));
    EXPECT_FALSE(Globals::PFreeze);
    // The roar's own length (2.0 s), not the guard's.
    EXPECT_NEAR(roarSteps * STEP, EnemyBoss6::ROAR_TIME, 0.1);
    if (GetParam()) {
        EXPECT_FALSE(out_.voicesOf("assets/sounds/roar.wav").empty());
    }
    stepUntil(State::SecondPhase, 130);
}

TEST_P(Boss6AudioTest, AShakeWhoseEndNeverComesIsWaitedForASecondLonger) {
    toWallBlast();
    // Effects stopped this way never call back.
    engine::G::camera().stopFX();
    int waited = 0;
    while (boss().machine.in(State::WallBlast) && waited < 600) {
        steps(1);
        ++waited;
    }
    EXPECT_TRUE(boss().machine.in(State::WallsFall));
    EXPECT_NEAR(waited * STEP, EnemyBoss6::BLAST_SHAKE_TIME + EnemyBoss6::LATE_GRACE, 2 * STEP);
}

TEST_P(Boss6AudioTest, ARoarWhoseEndNeverComesIsWaitedForASecondLonger) {
    toWallBlast();
    stepUntil(State::Roar);
    // A destroyed sound never completes.
    const auto sounds = engine::G::sound().list();
    for (const auto& sound : sounds)
        if (sound && sound->id() == "assets/sounds/roar.wav") sound->destroy();
    int waited = 0;
    while (boss().machine.in(State::Roar) && waited < 600) {
        ASSERT_TRUE(Globals::PFreeze);
        steps(1);
        ++waited;
    }
    EXPECT_TRUE(boss().machine.in(State::AfterRoar));
    EXPECT_FALSE(Globals::PFreeze);
    // The 2 s roar plus 1 s of grace gives about 180 steps. The agent must be let go at the end of
    // them, or a lost callback would hold the player for good.
    EXPECT_NEAR(waited * STEP, EnemyBoss6::ROAR_TIME + EnemyBoss6::LATE_GRACE, 2 * STEP);
}

INSTANTIATE_TEST_SUITE_P(Outputs, Boss6AudioTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RecordingOutput" : "NoAudioDevice";
                         });

TEST_F(Boss6Test, OutsideTheBossRushTheMusicFadesAtTheBlastAndTheRemixFadesIn) {
    // The boss music is started afresh, so the test knows which track is playing before the blast
    // fades it.
    Globals::stopMusic();
    Globals::playMusic(Globals::MUSIC_BOSS);
    steps(2);
    auto music = engine::G::sound().music();
    ASSERT_TRUE(music);
    ASSERT_EQ(music->id(), BOSS_MUSIC);
    toWallBlast();
    steps(125);
    // After a little over 2 s the fade has reached its floor, which is 0.00001 and not zero. The
    // remix does not take over until the walls fall.
    EXPECT_NEAR(music->volume(), 0.00001, 1e-6);
    stepUntil(State::WallsFall);
    steps(2);
    auto remix = engine::G::sound().music();
    ASSERT_TRUE(remix);
    EXPECT_EQ(remix->id(), REMIX);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_BOSS_REMIX);
    // Two steps into the fall the remix is already the current music but still almost silent; 12 s
    // later it has reached the player's music volume.
    EXPECT_LT(remix->volume(), 0.1);
    steps(12 * 60);
    EXPECT_NEAR(remix->volume(), Globals::volumeMusic, 1e-6);
}

TEST_F(RushBoss6Test, InTheBossRushTheMusicNeitherFadesNorChanges) {
    steps(2);
    auto music = engine::G::sound().music();
    ASSERT_TRUE(music);
    const double volume = music->volume();
    toWallBlast();
    stepUntil(State::Risen);
    // Comparing the sound objects, and not just their ids, also rules out the same track having
    // been started again.
    EXPECT_EQ(engine::G::sound().music(), music);
    EXPECT_DOUBLE_EQ(music->volume(), volume);
}

TEST_F(Boss6Test, InTheFirstPhaseTheRiderFiresNineShotsStraightAheadAndTheEyesComeFromTheLeft) {
    stepUntil(State::FirstPhase);
    std::vector<double> shotTimes;
    int bombs = 0;
    for (int i = 1; i <= 60 * 4; ++i) {
        steps(1);
        for (const auto& shot : freshShots(EnemyBullet::NORMAL, 5)) {
            shotTimes.push_back(i * STEP);
            EXPECT_DOUBLE_EQ(shot->velocity.x, -80);
            EXPECT_DOUBLE_EQ(shot->velocity.y, 0);
        }
        bombs += static_cast<int>(freshShots(EnemyBullet::BOUNCY, 5).size());
    }
    ASSERT_EQ(shotTimes.size(), 9u);
    // The first 1.15 s into the phase, then one every 0.15 s.
    EXPECT_NEAR(shotTimes.front(), 1.15, 2 * STEP);
    for (size_t i = 1; i < shotTimes.size(); ++i) EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], 0.15, 2 * STEP);
    // A rest of 1.2 x (3 to 8) s at full health follows the ninth.
    const double since = 4 - shotTimes.back();
    EXPECT_GE(boss()._guyShootTimer, 3.6 - since - STEP);
    EXPECT_LE(boss()._guyShootTimer, 9.6 - since + STEP);
    // A salvo of six bombs starts at once.
    EXPECT_EQ(bombs, 6);
    const auto summoned = eyes(false);
    ASSERT_FALSE(summoned.empty());
    for (const auto& e : summoned) {
        EXPECT_EQ(e->facing(), engine::side::RIGHT);
        EXPECT_GE(e->x, 8);
    }
}

// The rest is scaled by the share of health left: at 350 of 700 the rider's 3.6 to 9.6 s become
// 1.8 to 4.8 s. The factor 1.2 is the rider's own and is applied outside rest().
TEST_F(Boss6Test, RestsBetweenAttacksShrinkWithHealth) {
    struct Case {
        double health;
        double lo, hi;  // a rider's rest
    } cases[] = {{700, 3.6, 9.6}, {350, 1.8, 4.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        boss().health = c.health;
        double lo = 1e9, hi = -1e9;
        // The smallest and largest draws must meet the limits to 1e-9. That works because rest
        // picks from a few separate values, so 400 draws are practically certain to hit both ends;
        // a continuous range would only come near them.
        for (int i = 0; i < 400; ++i) {
            const double r = boss().rest(3, 8) * 1.2;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        EXPECT_NEAR(lo, c.lo, 1e-9);
        EXPECT_NEAR(hi, c.hi, 1e-9);
    }
}

TEST_F(Boss6Test, InTheOpenItSwaysBreathesFlameForThreeSecondsAndEyesComeFromBothWalls) {
    toSecondPhase();
    double minX = 1e9, maxX = -1e9;
    int flames = 0, left = 0, right = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        drawnStep();
        minX = std::min(minX, boss().x);
        maxX = std::max(maxX, boss().x);
        flames += static_cast<int>(freshShots(EnemyBullet::FLAME, 1).size());
        EXPECT_LE(std::abs(boss().velocity.x), 60 + 1e-9);
    }
    // Eyes are counted once at the end with the dead included, so one that was killed during the
    // 20 s still tells which wall it came from.
    for (const auto& e : eyes(false)) (e->facing() == engine::side::LEFT ? left : right)++;
    EXPECT_NEAR(minX, 120, 1);
    EXPECT_NEAR(maxX, 180, 1);
    EXPECT_GT(flames, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(Boss6Test, AKillWithoutAHitLeavesItFightingAndASecondKillChangesNothing) {
    toSecondPhase();
    // A kill is taken only when a hit has just started the hurt time. With the counter at 0 the
    // call is ignored, whereas the fatal hit below starts the counter and so gets through.
    boss()._hurt_counter = 0;
    boss().kill();
    EXPECT_TRUE(boss().machine.in(State::SecondPhase));
    hitThrough(boss(), boss().health + 1);
    ASSERT_TRUE(boss().machine.in(State::Death));
    steps(30);
    const double alpha = boss().alpha();
    // The counter is set so that this kill would pass the check for a hit. Only the state stops it
    // now, and the unchanged alpha shows that the fade was not started again.
    boss()._hurt_counter = 1;
    boss().kill();
    EXPECT_TRUE(boss().machine.in(State::Death));
    EXPECT_DOUBLE_EQ(boss().alpha(), alpha);
}

TEST_F(Boss6Test, TheDeathFadesForFourSecondsHoldingTheBarAtATenthWithTheEyesGone) {
    toSecondPhase();
    while (eyes().empty()) steps(1);
    // Through the head the hit counts 1.2 times, so a damage equal to the health left is more than
    // enough.
    hitThrough(*boss()._head, boss().health);
    ASSERT_TRUE(boss().machine.in(State::Death));
    EXPECT_TRUE(Globals::PFreeze);
    EXPECT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DYING);
    // Every eye is killed at once.
    EXPECT_TRUE(eyes().empty());
    int fading = 0;
    while (boss().machine.in(State::Death) && fading < 600) {
        steps(1);
        ++fading;
        // The state is checked again after the step because the last step of the loop enters Over,
        // where the bar is let down to zero or below and the values tested here no longer hold.
        if (boss().machine.in(State::Death)) {
            ASSERT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DYING) << fading;
            EXPECT_DOUBLE_EQ(boss()._head->alpha(), boss().alpha());
            EXPECT_DOUBLE_EQ(boss()._stinger->alpha(), boss().alpha());
            EXPECT_DOUBLE_EQ(boss()._stinger->segments.back()->alpha(), boss().alpha());
            // The torso, the head, the stinger and its links share one alpha, but the rider stays
            // fully visible and falls out of the picture instead.
            EXPECT_DOUBLE_EQ(boss()._guy->alpha(), 1);
        }
    }
    EXPECT_NEAR(fading * STEP, 4, 2 * STEP);
    EXPECT_TRUE(boss().machine.in(State::Over));
    EXPECT_LE(Globals::boss_health, 0);
    EXPECT_FALSE(boss().exists);
    EXPECT_DOUBLE_EQ(boss()._guy->velocity.y, 40);
    // The rider falls on after the torso has gone.
    const double y = boss()._guy->y;
    steps(30);
    // At 40 px/s the 30 steps, half a second, make 20 px. The rider has to move by itself here, as
    // the boss no longer exists to carry it.
    EXPECT_NEAR(boss()._guy->y - y, 20, 1);
}

TEST_F(Boss6Test, TheStingerSwaysOnlyFromTheFallOfTheWallsToTheDeath) {
    struct Moment {
        State state;
        bool sways;
    } moments[] = {{State::FirstPhase, false}, {State::WallBlast, false}, {State::WallsFall, true},
                   {State::SecondPhase, true}, {State::Death, false}};
    // One boss goes through the states in order, so each case starts where the last one ended. A
    // health of 500 is below the 560 of the blast, and the death comes from a real hit.
    for (const Moment& m : moments) {
        SCOPED_TRACE(EnemyBoss6::stateName(m.state));
        if (m.state == State::WallBlast) boss().health = 500;
        if (m.state == State::Death) hitThrough(boss(), boss().health + 1);
        stepUntil(m.state);
        bool moved = false;
        for (int i = 0; i < 30 && boss().machine.in(m.state); ++i) {
            steps(1);
            const engine::Point v = boss()._stinger->velocity;
            // A swaying stinger may have zero velocity for a moment, so one moving step is enough.
            // A still one must have zero velocity in each step sampled.
            moved = moved || v.x != 0 || v.y != 0;
            if (!m.sways) {
                EXPECT_DOUBLE_EQ(v.x, 0);
                EXPECT_DOUBLE_EQ(v.y, 0);
            }
        }
        EXPECT_EQ(moved, m.sways);
    }
}

TEST_F(Boss6Test, TheLastLinkStaysWithinTenPixelsOfTheAnchorAndNoLinkEverLeavesTheHall) {
    const double roomW = PlayState::_room->mapWalls->width, roomH = PlayState::_room->mapWalls->height;
    constexpr double LINK = 2 * TailSegment::HALF;
    int pushedOff = 0;
    auto check = [&] {
        const EnemyBoss6Tail& tail = *boss()._stinger;
        const TailSegment& last = *tail.segments.back();
        // Put on the anchor by the draw, then maybe pushed by its neighbour.
        const double off = std::hypot(last.centerX() - (boss().x + 65), last.centerY() - (boss().y + 14));
        // The bound is minDist: a neighbour lying right on the last link would push it the full 10
        // px, and one farther off pushes it less.
        EXPECT_LE(off, 10 + 1e-9);
        if (off > 0) ++pushedOff;
        for (const auto& link : tail.segments) {
            ASSERT_TRUE(std::isfinite(link->x) && std::isfinite(link->y));
            // Inside the hall: the end of the machine's sway carries the
            // anchor a few pixels into the right wall and past the hall's
            // edge, so a link may stand out by less than its own size.
            EXPECT_GE(link->centerX(), -LINK);
            EXPECT_LE(link->centerX(), roomW + LINK);
            EXPECT_GE(link->centerY(), -LINK);
            EXPECT_LE(link->centerY(), roomH + LINK);
        }
    };
    // The links must be drawn once before the first check, since they start at places worked out
    // before the boss had its position.
    drawnStep();
    check();
    boss().health = 500;
    // These loops are written out instead of using stepUntil, so the chain is checked after each
    // draw, through the shake and the rise as well.
    for (State s : {State::WallBlast, State::WallsFall, State::SecondPhase}) {
        while (!boss().machine.in(s)) {
            drawnStep();
            check();
        }
    }
    for (int i = 0; i < 60 * 8; ++i) {
        drawnStep();
        check();
    }
    // At least one push must have happened, or the limit of 10 px would have been tested only with
    // the link resting on its anchor.
    EXPECT_GT(pushedOff, 0);
}

TEST_F(Boss6Test, TheLinkBeforeTheLastDrawsInTowardItAndPushesItOffTheAnchorWhenNearerThanTen) {
    stepUntil(State::FirstPhase);
    EnemyBoss6Tail& tail = *boss()._stinger;
    TailSegment& last = *tail.segments.back();
    TailSegment& before = *tail.segments[tail.segments.size() - 2];
    // This is the sine and cosine of 45 degrees, which splits a push into equal x and y parts. A
    // push of 6 moves the last link by about 4.24 px each way.
    const double r = std::sqrt(0.5);
    struct Case {
        const char* what;
        double linkDx;           // the link before the last, right of the anchor
        double linkAfter;        // where it ends, right of the anchor
        double pushX, pushY;     // where the last link ends, from the anchor
    };
    // The push is measured from the distance before the link is drawn in. At 8 it is 10 - 8 = 2,
    // although the link ends 6 away. At 10 or 12 there is none, although the link also ends at 6.
    // At 4 the link is already within 6 and stays, and the push is 10 - 4 = 6.
    const Case cases[] = {
        {"4 away: pushed 6 at 45 degrees off the line", 4, 4, -6 * r, 6 * r},
        {"8 away: drawn in to 6, then the last pushed 2", 8, 6, -2 * r, 2 * r},
        {"exactly 10 away: drawn in, no push", 10, 6, 0, 0},
        {"12 away: drawn in, no push", 12, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double ax = 200, ay = 60;
        // Both links are placed again for each case because the previous one moved them. Nothing
        // is drawn in between, so the rest of the chain does not interfere.
        last.setCenterX(ax);
        last.setCenterY(ay);
        before.setCenterX(ax + c.linkDx);
        before.setCenterY(ay);
        before.fixBounds();
        EXPECT_NEAR(before.centerX(), ax + c.linkAfter, 1e-9);
        EXPECT_NEAR(before.centerY(), ay, 1e-9);
        EXPECT_NEAR(last.centerX(), ax + c.pushX, 1e-9);
        EXPECT_NEAR(last.centerY(), ay + c.pushY, 1e-9);
        // The last link itself moves nothing.
        const double bx = before.x;
        // The last link has no follower to push or to be drawn to, so solving it must leave its
        // neighbour alone.
        last.fixBounds();
        EXPECT_EQ(before.x, bx);
    }
}

TEST_F(Boss6Test, TheChainIsSolvedWhereverTheLevelIsDrawnEvenUnderThePause) {
    stepUntil(State::FirstPhase);
    tap(Globals::KEY_PAUSE);
    steps(1);
    ASSERT_TRUE(state->subState());
    const TailSegment& first = *boss()._stinger->segments.front();
    const double time = boss().machine.time;
    drawnStep();
    // `first` is a reference to the live link, so its position is copied here to have something to
    // compare after the next draw.
    const engine::Point before{first.x, first.y};
    // The level stands still under the pause, but each draw solves the chain again.
    drawnStep();
    EXPECT_DOUBLE_EQ(boss().machine.time, time);
    // Each draw goes on from the places the last one left, so the chain's shape depends on the
    // number of draws as well as on the boss's movement.
    EXPECT_TRUE(first.x != before.x || first.y != before.y);
}

// A hit of 1 leaves the boss in its first phase, so only the hurt time is at work. The hurt
// animation ends sooner than the hurt time, falls back to idle for a step and is then started
// again.
TEST_F(Boss6Test, WhileTheBossIsHurtTheStingerAndItsLinksReplayHurtWithAFrameOfIdleBetween) {
    stepUntil(State::FirstPhase);
    hitThrough(boss(), 1);
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        steps(1);
        // The stinger and one link from the middle of the chain are recorded together, so the
        // search below finds only steps where both changed at the same time.
        seen.push_back(boss()._stinger->animation.name() + "/" + boss()._stinger->segments[3]->animation.name());
    }
    EXPECT_EQ(seen.front(), "hurt/hurt");
    bool idleBetween = false;
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        idleBetween = idleBetween || (seen[i] == "idle/idle" && seen[i + 1] == "hurt/hurt");
    EXPECT_TRUE(idleBetween);
    steps(30);
    // After 40 steps in all the hurt time is over, and the stinger must have come to rest in idle
    // instead of starting hurt once more.
    EXPECT_EQ(boss()._stinger->animation.name(), "idle");
}
