// What the controls do to the player: freeze, jumps in the air, the dash,
// facing while shooting, elevators and doors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core.hpp"
#include "engine/object.hpp"
#include "lab.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

using movement::Lab;
using movement::Rows;

constexpr int JUMP = Globals::KEY_JUMP;
constexpr int SHOOT = Globals::KEY_SHOOT;
constexpr int UP = Globals::KEY_UP;
constexpr int LEFT = Globals::KEY_LEFT;
constexpr int RIGHT = Globals::KEY_RIGHT;

// 30 columns, floor at row 14.
Rows floorRoom() {
    Rows rows(16, std::string(30, '.'));
    rows[14] = rows[15] = std::string(30, '#');
    return rows;
}

// A ledge (columns 0-9, surface row 8) over a floor at row 20.
Rows ledgeRoom() {
    Rows rows(22, std::string(30, '.'));
    for (int r = 8; r < 22; ++r)
        for (int c = 0; c < 10; ++c) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
    rows[20] = rows[21] = std::string(30, '#');
    return rows;
}

std::vector<bool> withPower(int id) {
    std::vector<bool> p(12, false);
    p[static_cast<std::size_t>(id)] = true;
    return p;
}

class Frozen : public ::testing::Test {
protected:
    void TearDown() override {
        Globals::Freeze = false;
        Globals::PFreeze = false;
    }
};

TEST_F(Frozen, ControlsAreIgnoredButGravityAndWallsStillAct) {
    for (bool* flag : {&Globals::Freeze, &Globals::PFreeze}) {
        Lab lab(floorRoom());
        lab.place(40, 60);  // in the air above the floor
        lab.player().hurt_counter = 0.9;
        *flag = true;
        lab.hold({RIGHT, JUMP});
        lab.step(90);
        Player& p = lab.player();
        EXPECT_DOUBLE_EQ(p.x, 40);                 // no running
        EXPECT_TRUE(lab.onFloor());                // fell and the floor stopped it
        EXPECT_NEAR(p.last.y + p.height, 112, 1e-9);
        EXPECT_LE(p.hurt_counter, 0);              // its timers still ran
        EXPECT_FALSE(PlayState::roomSwitch);
        *flag = false;
        lab.step(2);
        EXPECT_GT(lab.player().x, 40);             // thawed, the held controls act
    }
}

TEST(PlayerJump, NoJumpInTheAirAfterWalkingOffALedgeWithoutTheDoubleJump) {
    for (bool power : {false, true}) {
        Lab lab(ledgeRoom(), Globals::PLAYER_AGENT, power ? withPower(Globals::MEDAL_DJUMP) : std::vector<bool>{});
        lab.stand(8, 7);
        lab.settle();
        lab.hold({RIGHT});
        while (lab.onFloor()) lab.step();
        lab.step(3);  // well into the fall
        lab.hold({RIGHT, JUMP});
        lab.step();
        EXPECT_EQ(lab.player().velocity.y < 0, power) << "double jump power " << power;
        // Exactly one air jump: a second press does nothing.
        lab.hold({RIGHT});
        lab.step(10);
        lab.hold({RIGHT, JUMP});
        lab.step();
        EXPECT_GT(lab.player().velocity.y, 0);
    }
}

TEST(PlayerJump, DoubleJumpFromTheGroundIsArmedByLettingGoOfJump) {
    {
        Lab lab(floorRoom(), Globals::PLAYER_AGENT, withPower(Globals::MEDAL_DJUMP));
        Player& p = lab.player();
        lab.stand(5, 13);
        lab.settle();
        lab.hold({JUMP});
        lab.step(20);
        EXPECT_EQ(p._double_jump, Player::DoubleJump::UNARMED);  // the ground jump
        lab.hold({});
        lab.step();
        EXPECT_EQ(p._double_jump, Player::DoubleJump::ARMED);  // armed in the air
        lab.hold({JUMP});
        lab.step();
        EXPECT_EQ(p._double_jump, Player::DoubleJump::USED);
        EXPECT_LT(p.velocity.y, 0);
        // Used: the next press does nothing until the landing.
        lab.hold({});
        lab.step(5);
        lab.hold({JUMP});
        lab.step(20);
        EXPECT_GT(p.velocity.y, 0);
    }
    // The melee agent has it without powers.
    Lab melee(floorRoom(), Globals::PLAYER_STING);
    EXPECT_TRUE(melee.player()._double_jump_on);
    EXPECT_TRUE(melee.player()._dash_on);
    EXPECT_TRUE(melee.player().spiked_boots);
}

TEST(PlayerJump, HoldingJumpJumpsAgainOnLanding) {
    Lab lab(floorRoom());
    lab.stand(5, 13);
    lab.settle();
    lab.hold({JUMP});
    int takeoffs = 0;
    for (int s = 0; s < 200; ++s) {
        lab.step();
        // On the floor at the step's collision, rising after its update.
        if (lab.onFloor() && lab.player().velocity.y < 0) ++takeoffs;
    }
    EXPECT_EQ(takeoffs, 4);  // 53 steps per jump
}

TEST(PlayerJump, ACeilingCutsTheRise) {
    Rows rows = floorRoom();
    rows[9] = std::string(30, '#');  // 4 open rows above the floor
    Lab lab(rows);
    lab.stand(5, 13);
    lab.settle();
    lab.hold({JUMP});
    double top = 1000;
    for (int s = 0; s < 30; ++s) {
        lab.step();
        // Where the wall collision left it (the update then rises into the
        // ceiling again, to be pushed out at the next step).
        top = std::min(top, lab.player().last.y);
    }
    EXPECT_NEAR(top, 80, 1e-9);
}

// Taps of a direction; between the given steps nothing is held.
void tap(Lab& lab, int control, int downSteps, int gapSteps) {
    lab.hold({control});
    lab.step(downSteps);
    lab.hold({});
    lab.step(gapSteps);
}

TEST(PlayerDash, DoubleTapWithinTheWindowDashes) {
    struct Case {
        int character;
        bool power;
        int first, second;  // direction of each tap
        int gap;            // steps released between the taps
        bool dashes;
    };
    const Case cases[] = {
        {Globals::PLAYER_AGENT, true, RIGHT, RIGHT, 3, true},
        {Globals::PLAYER_AGENT, true, LEFT, LEFT, 3, true},
        {Globals::PLAYER_AGENT, false, RIGHT, RIGHT, 3, false},  // no power
        {Globals::PLAYER_AGENT, true, RIGHT, LEFT, 3, false},    // opposite taps cancel
        {Globals::PLAYER_AGENT, true, RIGHT, RIGHT, 14, false},  // slower than 0.2 s
        {Globals::PLAYER_STING, false, RIGHT, RIGHT, 3, true},   // always on for the melee agent
    };
    for (const Case& c : cases) {
        Lab lab(floorRoom(), c.character, c.power ? withPower(Globals::MEDAL_DASH) : std::vector<bool>{});
        lab.stand(14, 13);
        lab.settle();
        tap(lab, c.first, 2, c.gap);
        // The second tap starts the dash; its speed is set from the next step on.
        lab.hold({c.second});
        lab.step(2);
        Player& p = lab.player();
        const bool dashing = std::fabs(p.velocity.x) > 2.0 * p._max_speed;
        EXPECT_EQ(dashing, c.dashes) << "case " << (&c - cases);
        EXPECT_EQ(p.get_attacking(), c.dashes) << "case " << (&c - cases);
        if (c.dashes) {
            EXPECT_EQ(p.velocity.x < 0, c.second == LEFT) << "case " << (&c - cases);
        }
    }
}

TEST(PlayerDash, LastsItsDurationAtItsSpeed) {
    struct Case {
        int character;
        double speed;
        int steps;  // the duration in steps (the last may fall either side of the end)
    };
    for (const Case& c : {Case{Globals::PLAYER_AGENT, 200, 6}, Case{Globals::PLAYER_STING, 325, 18}}) {
        Lab lab(floorRoom(), c.character, withPower(Globals::MEDAL_DASH));
        lab.stand(5, 13);
        lab.settle();
        tap(lab, RIGHT, 1, 3);
        lab.hold({RIGHT});
        lab.step();
        lab.hold({});
        int fast = 0;
        double top = 0;
        for (int s = 0; s < 40; ++s) {
            lab.step();
            if (lab.player().velocity.x > 2.0 * lab.player()._max_speed) ++fast;
            top = std::max(top, lab.player().velocity.x);
        }
        EXPECT_GE(fast, c.steps);
        EXPECT_LE(fast, c.steps + 1);
        // Set to the dash speed each step; drag takes its share before the move.
        EXPECT_NEAR(top, c.speed - 150 * engine::STEP, 1e-9);
        EXPECT_FALSE(lab.player().get_attacking());
    }
}

TEST(PlayerFacing, HoldingShootKeepsTheFacing) {
    Lab lab(floorRoom());
    lab.stand(14, 13);
    lab.settle();
    EXPECT_EQ(lab.player().facing(), engine::side::RIGHT);
    lab.hold({SHOOT, LEFT});
    lab.step(20);
    EXPECT_EQ(lab.player().facing(), engine::side::RIGHT);
    EXPECT_LT(lab.player().velocity.x, 0);  // backing away
    lab.hold({LEFT});
    lab.step();
    EXPECT_EQ(lab.player().facing(), engine::side::LEFT);
    EXPECT_TRUE(lab.player().flipX);
}

TEST(PlayerElevator, UpOnAnElevatorLiftsAndCentresTheRider) {
    Rows rows = floorRoom();
    for (int r = 4; r <= 13; ++r) rows[static_cast<std::size_t>(r)][6] = '^';
    Lab lab(rows);
    lab.stand(6, 13);
    lab.player().x += 2;  // off-centre
    lab.settle();
    lab.hold({UP});
    lab.step();
    EXPECT_TRUE(lab.player().onElevator);
    EXPECT_DOUBLE_EQ(lab.player().x, 8 * 6 + 2);  // the box's x + 1
    lab.step(30);
    EXPECT_LT(lab.player().y, 8 * 13 - 20);
    // Letting go of up drops the rider.
    lab.hold({});
    lab.step(12);
    EXPECT_GT(lab.player().velocity.y, 0);
}

TEST(PlayerElevator, AnElevatorThatIsGoneStillLiftsWithoutMovingTheRider) {
    Lab lab(floorRoom());
    lab.stand(6, 13);
    lab.settle();
    Player& p = lab.player();
    {
        auto lift = std::make_shared<engine::Object>(100, 100, 6, 3);
        p.elevator = lift;
        lift->destroy();
    }
    EXPECT_FALSE(p.elevator);
    // The lab's contact step clears onElevator: let the step take the input,
    // then drive the player's update directly.
    lab.hold({UP});
    lab.step();
    const double x0 = p.x;
    p.onElevator = true;
    p.update(engine::STEP);
    EXPECT_DOUBLE_EQ(p.x, x0);
    EXPECT_LT(p.velocity.y, 0);
}

class Doors : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        PlayState::onDoor = false;
        PlayState::toDoor = {-1, -1};
        PlayState::roomSwitch = false;
    }
};

TEST_F(Doors, UpOnADoorRequestsOneSwitch) {
    Lab lab(floorRoom());
    lab.stand(6, 13);
    lab.settle();
    // A door leading nowhere does nothing.
    PlayState::onDoor = true;
    PlayState::toDoor = {-1, -1};
    lab.hold({UP});
    lab.step();
    EXPECT_FALSE(PlayState::roomSwitch);
    // A real door: one request; asking again within 2/3 s does nothing.
    PlayState::toDoor = {3, 0};
    lab.step();
    EXPECT_TRUE(PlayState::roomSwitch);
    EXPECT_DOUBLE_EQ(lab.player()._door_counter, 2.0);
    PlayState::roomSwitch = false;
    int frames = 0;
    while (!PlayState::roomSwitch && frames < 100) {
        PlayState::onDoor = true;
        lab.step();
        ++frames;
    }
    // The counter runs down 2.0 at 3/s: about 40 steps, then the request.
    EXPECT_GE(frames, 40);
    EXPECT_LE(frames, 42);
}

TEST_F(Doors, NotOnADoorOrNotHoldingUpRequestsNothing) {
    Lab lab(floorRoom());
    lab.stand(6, 13);
    lab.settle();
    PlayState::toDoor = {3, 0};
    PlayState::onDoor = false;
    lab.hold({UP});
    lab.step(3);
    EXPECT_FALSE(PlayState::roomSwitch);
    PlayState::onDoor = true;
    lab.hold({});
    lab.step(3);
    EXPECT_FALSE(PlayState::roomSwitch);
}

}  // namespace
