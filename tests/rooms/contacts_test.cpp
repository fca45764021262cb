// What the level does when bodies, shots, pickups and doors touch.
#include <gtest/gtest.h>

#include "level/Enemy.hpp"
#include "level/EnemyBullet.hpp"
#include "engine/collision.hpp"
#include "engine/keyboard.hpp"
#include "level/Breakables.hpp"
#include "level/Bullet.hpp"
#include "level/Door.hpp"
#include "level/HealthUp.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/Treasure.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;

namespace {

// Tests address these cells by number, so moving a letter breaks them: the enemy is at column 3,
// the coin at column 10 and the range pickup at column 13, all in row 2. Cells are 8 px wide and
// high.
RoomDraw arena() {
    RoomDraw d;
    d.rows = {
        "....................",
        "....................",
        "S..E......c..r......",
        "####################",
    };
    return d;
}

// Reads the current room, so it has to be called again after each enter(); at() throws if the room
// has no enemy.
std::shared_ptr<Enemy> firstEnemy() { return PlayState::_room->enemies.at(0); }

// Gives the first pickup of that kind, or null if the room has none. Callers use the result
// unchecked, so they may ask only for kinds drawn in the arena.
std::shared_ptr<Treasure> treasure(const std::string& kind) {
    for (auto& t : PlayState::_room->treasures)
        if (t->type == kind) return t;
    return nullptr;
}

}  // namespace

class ContactTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The pickup tests look for keys in PowerUps[0]; one left by an earlier test would pass
        // for theirs.
        Globals::PowerUps = {engine::Value::stringMap(), engine::Value::stringMap()};
        enter(arena());
    }
    // The level's live counters, by reference: slot 1 counts kills and slot 3 gold. Tests save a
    // value first and compare the difference.
    std::array<std::int32_t, 4>& count() { return *state->levelCount(); }
};

TEST_F(ContactTest, AStompNeedsTheFeetStrictlyInsideTheBandOverTheHead) {
    Player& p = *PlayState::_p;
    struct Case {
        double feetBelowTop;  // player bottom minus enemy top
        bool stomp;
    };
    // The band is open at both ends, from -2 to 4 px below the enemy's top: -1.9 and 3.9 stomp,
    // while exactly -2 and exactly 4 hurt the player instead.
    for (const Case& c : {Case{-2, false}, Case{-1.9, true}, Case{3.9, true}, Case{4, false}}) {
        SCOPED_TRACE(c.feetBelowTop);
        enter(arena());
        auto e = firstEnemy();
        e->health = 1;  // one stomp
        p.hurt_counter = 0;
        p.health = 5;
        p.velocity = {0, 0};
        p.setPosition(e->x, e->y + c.feetBelowTop - p.height);
        state->PlayerBumpsEnemy(*e, p);
        if (c.stomp) {
            EXPECT_DOUBLE_EQ(p.velocity.y, -120);
            EXPECT_FALSE(e->alive);
            EXPECT_EQ(p.health, 5);
        } else {
            EXPECT_TRUE(e->alive);
            EXPECT_EQ(p.health, 4);
            // A failed stomp throws the player up at the same speed as a good one, so only the
            // health and the enemy's life tell the two apart.
            EXPECT_DOUBLE_EQ(p.velocity.y, -120);
        }
    }
}

TEST_F(ContactTest, ASideContactHurtsAndThrowsThePlayerAwayUnlessItIsInvulnerable) {
    Player& p = *PlayState::_p;
    auto e = firstEnemy();
    p.setPosition(e->x - 4, e->y);  // the enemy is to the right
    p.health = 5;
    state->PlayerBumpsEnemy(*e, p);
    EXPECT_EQ(p.health, 4);
    EXPECT_DOUBLE_EQ(p.velocity.x, -120);
    EXPECT_DOUBLE_EQ(p.velocity.y, -120);

    // Any time left on the counter blocks the throw as well as the damage. The velocity is zeroed
    // first so that the earlier throw can't be mistaken for a new one.
    p.hurt_counter = 0.2;
    p.velocity = {0, 0};
    state->PlayerBumpsEnemy(*e, p);
    EXPECT_EQ(p.health, 4);
    EXPECT_DOUBLE_EQ(p.velocity.x, 0);

    // Landing on a weak head during its hurt cooldown is a side contact.
    p.hurt_counter = 0;
    e->_hurt_counter = 0.5;
    // Feet 1 px below the top are inside the stomp band, so the cooldown alone makes this a hurt.
    // The player is 2 px right of the enemy and is thrown right.
    p.setPosition(e->x + 2, e->y + 1 - p.height);
    state->PlayerBumpsEnemy(*e, p);
    EXPECT_EQ(p.health, 3);
    EXPECT_DOUBLE_EQ(p.velocity.x, 120);

    // A harmless enemy never touches.
    p.hurt_counter = 0;
    e->harmless = true;
    state->PlayerBumpsEnemy(*e, p);
    EXPECT_EQ(p.health, 3);
}

TEST_F(ContactTest, AKilledEnemyIsCountedOnceOnlyWhereTheTotalCountsItAndItsCellCleared) {
    auto e = firstEnemy();
    RoomDef& def = *PlayState::rooms[40];
    // The kill below must clear this very cell, so the test stops here if the drawing didn't put a
    // code 1 in it.
    ASSERT_EQ(def.EnemyDefs[2][3], 1);
    const int killed = count()[1];
    e->health = 1;  // one shot
    Bullet shot;
    state->shotEnemy(*e, shot);
    EXPECT_FALSE(e->alive);
    EXPECT_EQ(shot.hit, 1);
    EXPECT_FALSE(shot.exists);
    EXPECT_EQ(def.EnemyDefs[2][3], 0);
    EXPECT_EQ(count()[1], killed + 1);
    EXPECT_EQ((*Globals::Events)["killed_enemy"], 1);

    // Any other death at a cell: a kill is counted only for a code the
    // level's total counts (1-9 and 18 up), so the share never passes 100 %.
    struct Case {
        const char* what;
        std::int32_t code;  // of the cell the dead enemy spawned on
        bool boss;
        bool booked;   // the telemetry event and the cell cleared
        bool counted;  // one more kill
    };
    // A nonzero code is enough to book a death, but the kill count also needs a counted code and
    // an enemy that is no boss. Codes 9, 10, 17 and 18 sit on the edges of the uncounted range.
    const Case cases[] = {
        {"a summoned enemy on a clear cell", 0, false, false, false},
        {"a summoned enemy on a soldier's cell", 1, false, true, true},
        {"a summoned enemy on code 9", 9, false, true, true},
        {"a summoned enemy on spikes", 10, false, true, false},
        {"a summoned enemy on the empty code 13", 13, false, true, false},
        {"a summoned enemy on a shuttle spike", 17, false, true, false},
        {"a summoned enemy on a fish's cell", 18, false, true, true},
        {"a boss part on a soldier's cell", 7, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The enemy below spawns at (0, 0), which is this cell, so each case chooses the code its
        // death will find.
        def.EnemyDefs[0][0] = c.code;
        const int before = count()[1];
        const int events = (*Globals::Events)["killed_enemy"];
        Enemy dead(0, 0, "assets/images/enemy_foot.png", 1, 12, 12);
        dead.isBoss = c.boss;
        state->enemyKilled(dead);  // still alive: nothing
        EXPECT_EQ(def.EnemyDefs[0][0], c.code);
        // Only the health changes between the two calls, so it is the health that decides whether
        // the death is booked.
        dead.health = 0;
        state->enemyKilled(dead);
        EXPECT_EQ(def.EnemyDefs[0][0], c.booked ? 0 : c.code);
        EXPECT_EQ((*Globals::Events)["killed_enemy"], events + (c.booked ? 1 : 0));
        EXPECT_EQ(count()[1], before + (c.counted ? 1 : 0));
        // Once booked, a second death there changes nothing.
        state->enemyKilled(dead);
        // The first call left 0 in the cell, so the second meets a clear cell, like the first case
        // of the table. This keeps one cell from counting twice.
        EXPECT_EQ(count()[1], before + (c.counted ? 1 : 0));
    }
}

TEST_F(ContactTest, AShotOnAnEnemyInItsCooldownIsStillConsumed) {
    auto e = firstEnemy();
    e->health = 5;
    e->_hurt_counter = 0.5;
    Bullet shot;
    state->shotEnemy(*e, shot);
    EXPECT_EQ(e->health, 5);
    EXPECT_FALSE(shot.exists);

    // The damage of a shot: explode + 1, a special one explode * 2 + 4.
    Globals::explode = 2;
    e->_hurt_counter = 0;
    e->health = 20;
    Bullet normal, special;
    special.special = 1;
    // With explode at 2 a normal shot takes 2 + 1 = 3, from 20 to 17, and the special one 2 * 2 +
    // 4 = 8, from 17 to 9.
    state->shotEnemy(*e, normal);
    EXPECT_EQ(e->health, 17);
    // A shot during the cooldown does no damage, so it is cleared again before the second hit.
    e->_hurt_counter = 0;
    state->shotEnemy(*e, special);
    EXPECT_EQ(e->health, 9);
}

TEST_F(ContactTest, PickupsApplyTheirGainsAndAreRemembered) {
    Player& p = *PlayState::_p;
    RoomDef& def = *PlayState::rooms[40];
    const int coins = count()[3];

    auto coin = treasure("treasure");
    state->getTreasure(p, *coin);
    EXPECT_FALSE(coin->alive);
    EXPECT_EQ(count()[3], coins + 1);
    // The cell arrays are indexed by row, then column, but the keys in PowerUps read room, column,
    // row: the coin is [2][10] here and "40_10_2" below.
    EXPECT_EQ(def.TreasureDefs[2][10], 0);
    EXPECT_FALSE(Globals::PowerUps[0].has("40_10_2"));  // gold is not remembered
    // Taking the same coin again must not count twice; it is already dead.
    state->getTreasure(p, *coin);
    EXPECT_EQ(count()[3], coins + 1);

    auto range = treasure("range");
    state->getTreasure(p, *range);
    EXPECT_EQ(Globals::rapid, 1);
    EXPECT_EQ(Globals::bPowers, std::vector<int>{1});
    EXPECT_EQ(Globals::PowerUps[0].get("40_13_2").str(), "range");

    struct Case {
        const char* kind;
        bool taken;
    };
    for (const Case& c : {Case{"jumpsign", true}, Case{"shootsign", true}, Case{"gunsign", false},
                          Case{"beamsign", false}, Case{"goldsign", false}, Case{"elevator", false}}) {
        SCOPED_TRACE(c.kind);
        def.TreasureDefs[1][2] = 9;
        // (16, 8) is column 2, row 1, hence the cell [1][2] and the key "40_2_1".
        Treasure t(16, 8, 0, c.kind);
        p.onElevator = false;
        state->getTreasure(p, t);
        EXPECT_EQ(t.alive, !c.taken);
        EXPECT_EQ(Globals::PowerUps[0].has("40_2_1"), c.taken);
        EXPECT_EQ(p.onElevator, std::string(c.kind) == "elevator");
        // Every kind in the loop uses the same cell, so a key left by a taken sign would make the
        // next one look remembered.
        Globals::PowerUps[0].remove("40_2_1");
    }
    def.TreasureDefs[1][2] = 6;
    Treasure heart(16, 8, 0, "healthup");
    p.health = 5;
    state->getTreasure(p, heart);
    EXPECT_EQ(Globals::MaxHealth, 6);
    EXPECT_EQ(p.health, 6);
}

TEST_F(ContactTest, RidingAnElevatorKeepsAWeakReferenceToIt) {
    Player& p = *PlayState::_p;
    auto lift = std::make_shared<Treasure>(16, 8, 0, "elevator");
    state->getTreasure(p, *lift);
    EXPECT_TRUE(p.onElevator);
    EXPECT_EQ(p.elevator.get(), lift);
    lift->destroy();
    // The test still holds the lift through its shared pointer, so the reference empties because
    // the lift was destroyed, not because its memory was freed.
    EXPECT_FALSE(p.elevator);
}

TEST_F(ContactTest, TheMeleeAgentOnlyTakesGoldHeartsAndElevators) {
    // Set after SetUp has entered the arena, so the pickups are already in place and getTreasure
    // has to check the agent at the moment of contact.
    Globals::playingAs = Globals::PLAYER_STING;
    auto range = treasure("range");
    state->getTreasure(*PlayState::_p, *range);
    EXPECT_TRUE(range->alive);
    EXPECT_EQ(Globals::rapid, 0);
    auto coin = treasure("treasure");
    state->getTreasure(*PlayState::_p, *coin);
    EXPECT_FALSE(coin->alive);
}

TEST_F(ContactTest, AHeartHealsUpToTheMaximumAndIsAlwaysTaken) {
    Player& p = *PlayState::_p;
    p.health = 3;
    HealthUp a(10, 10), b(10, 10);
    state->PlayerPickup(a, p);
    EXPECT_EQ(p.health, 4);
    EXPECT_FALSE(a.alive);
    // At full health the heart gives nothing but is used up all the same.
    p.health = Globals::MaxHealth;
    state->PlayerPickup(b, p);
    EXPECT_EQ(p.health, Globals::MaxHealth);
    EXPECT_FALSE(b.alive);
}

TEST_F(ContactTest, AnEnemyShotIsConsumedEvenWhenThePlayerIsInvulnerable) {
    Player& p = *PlayState::_p;
    p.health = 5;
    EnemyBullet a, b;
    // The first shot lies to the right of the player and so throws it left; the second comes from
    // the other side, during the cooldown.
    a.respawn(p.x + 10, p.y, 0, 0);
    b.respawn(p.x - 10, p.y, 0, 0);
    state->EnemyShootsPlayer(a, p);
    EXPECT_EQ(p.health, 4);
    EXPECT_DOUBLE_EQ(p.velocity.x, -120);
    EXPECT_EQ(a.hit, 1);
    EXPECT_FALSE(a.alive);
    p.hurt_counter = 1;
    state->EnemyShootsPlayer(b, p);
    EXPECT_EQ(p.health, 4);
    EXPECT_EQ(b.hit, 1);
    EXPECT_FALSE(b.alive);
}

TEST_F(ContactTest, ShotBlocksShowDamageAndABrokenBlockStaysBroken) {
    RoomDraw d;
    d.number = 41;
    d.rows = {"S.......", "....B...", "########"};
    enter(d);
    auto block = PlayState::_room->breaks.at(0);
    RoomDef& def = *PlayState::rooms[41];
    for (int i = 0; i < 3; ++i) {
        Bullet shot;
        state->shotBreak(*block, shot);
        EXPECT_EQ(shot.hit, 1);
        EXPECT_FALSE(shot.exists);
        // The third shot breaks the block. Until then the cell keeps its code 3, which does not
        // count down with the damage.
        EXPECT_EQ(def.BreakDefs[1][4], i < 2 ? 3 : 0);
    }
    EXPECT_FALSE(block->alive);
    enter(arena());
    // Going back by number rebuilds the room from its stored definition, where the cell is now 0.
    state->SwitchRooms(41, -1);
    EXPECT_TRUE(PlayState::_room->breaks.empty());
}

TEST_F(ContactTest, ABlockBrokenWhileItShakesClearsItsOwnCell) {
    // Two blocks side by side; the right one is hit and broken while its
    // shake holds it 2 pixels to the left, over its neighbour's cell.
    RoomDraw d;
    d.number = 41;
    d.rows = {"S.......", "...BB...", "########"};
    enter(d);
    RoomDef& def = *PlayState::rooms[41];
    std::shared_ptr<Breakables> right;
    for (auto& b : PlayState::_room->breaks)
        if (b->sX == 32) right = b;
    ASSERT_TRUE(right);
    Bullet first;
    state->shotBreak(*right, first);
    steps(1);
    // At x 30, for instance, 30 / 8 falls in column 3, the neighbour's cell. Clearing by the
    // current x would remove the wrong block.
    ASSERT_LT(right->x, 32);  // mid-shake
    for (int i = 0; i < 2; ++i) {
        Bullet shot;
        state->shotBreak(*right, shot);
    }
    ASSERT_FALSE(right->alive);
    EXPECT_EQ(def.BreakDefs[1][3], 3);
    EXPECT_EQ(def.BreakDefs[1][4], 0);
    // Coming back, the untouched block is there and the broken one is not.
    enter(arena());
    state->SwitchRooms(41, -1);
    ASSERT_EQ(PlayState::_room->breaks.size(), 1u);
    EXPECT_EQ(PlayState::_room->breaks[0]->x, 24);
}

TEST_F(ContactTest, WallsTellAShotTheAxisItHitBeforeTheyStopIt) {
    // Records each axis it is told, so the test can check both the axis and that there was just
    // one call.
    struct Probe : ObjBullet {
        std::vector<Axes> axes;
        void preCollide(Axes a) override { axes.push_back(a); }
    };
    Probe shot;
    shot.width = shot.height = 4;
    engine::Object wall(20, 0, 8, 8);
    wall.immovable = true;
    shot.last = {12, 2};
    // The right edge goes from 16 to 21, 1 px into the wall at 20, while the rows overlap
    // throughout: that makes it an X hit, and the shot is pushed back to 20 - 4 = 16.
    shot.setPosition(17, 2);  // moved right into the wall
    state->bulletsHitCollidables(shot, wall);
    ASSERT_EQ(shot.axes.size(), 1u);
    EXPECT_EQ(shot.axes[0], ObjBullet::Axes::X);
    EXPECT_DOUBLE_EQ(shot.x, 16);

    Probe falling;
    falling.width = falling.height = 4;
    // Here the columns overlap throughout and the bottom edge goes from -2 to 2, across the wall's
    // top at 0, so the hit is on Y.
    falling.last = {22, -6};
    falling.setPosition(22, -2);
    state->bulletsHitCollidables(falling, wall);
    ASSERT_EQ(falling.axes.size(), 1u);
    EXPECT_EQ(falling.axes[0], ObjBullet::Axes::Y);
}

TEST_F(ContactTest, EnemiesOutsideTheCollisionWindowPassThroughWalls) {
    Enemy e(0, 0, "assets/images/enemy_foot.png", 1, 12, 12);
    e.width = 5;
    e.height = 11;
    engine::Object wall(0, 0, 8, 8);
    wall.immovable = true;
    // The window starts at (100, 100), far from the enemy and the wall near the origin.
    engine::worldBounds() = {100, 100, 192, 152};
    e.last = {0, -12};
    // The feet move from -1 to 2, which is 2 px into the wall, so the window is the only reason
    // for the first call to find no hit.
    e.setPosition(0, -9);
    EXPECT_FALSE(state->checkEnemyHitWall(e, wall));
    e.ignoreBounds = true;
    EXPECT_TRUE(state->checkEnemyHitWall(e, wall));
    e.visible = false;
    EXPECT_FALSE(state->checkEnemyHitWall(e, wall));
}
