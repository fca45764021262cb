// The order of a frame, freezing, and death with its restart (the pause
// overlay has its own tests with the screens).
#include <gtest/gtest.h>

#include "level/Enemy.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/log.hpp"
#include "level/Door.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/Treasure.hpp"
#include "level_fixture.hpp"
#include "screens/MenuState.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;
using level_fixture::UpdateProbe;

namespace {

RoomDraw hall(int number = 40) {
    RoomDraw d;
    d.number = number;
    d.rows = {
        "........................",
        "........................",
        ".S.....E.......c........",
        "########################",
    };
    d.doors = {DoorList(0, 160, 16, 41, 0)};
    return d;
}

}  // namespace

TEST_F(LevelTest, AFrozenFrameSkipsPickupsAndDoorsButWallsStillStopBodies) {
    Globals::PowerUps = {engine::Value::stringMap(), engine::Value::stringMap()};
    enter(hall());
    Player& p = *PlayState::_p;
    auto coin = PlayState::_room->treasures.at(0);
    // Standing on the coin and the door at once, falling into the floor.
    p.setPosition(coin->x, 24 - p.height - 1);
    p.last = {p.x, p.y};
    p.velocity = {0, 200};
    PlayState::_room->doors[0]->setPosition(p.x, p.y);
    Globals::Freeze = true;
    steps(1);
    EXPECT_TRUE(coin->alive);
    EXPECT_FALSE(PlayState::onDoor);
    EXPECT_FALSE(state->_updoor->visible);
    steps(1);
    EXPECT_NEAR(p.y + p.height, 24, 0.1);  // stopped by the floor

    Globals::Freeze = false;
    steps(1);
    EXPECT_FALSE(coin->alive);
    EXPECT_TRUE(PlayState::onDoor);
    EXPECT_EQ(PlayState::toDoor, (std::array<std::int32_t, 2>{41, 0}));
    EXPECT_TRUE(state->_updoor->visible);
}

TEST_F(LevelTest, ARoomSwitchRunsAtTheStartOfTheNextFrameAndEndsIt) {
    enter(hall());
    RoomDraw other = hall(41);
    other.doors = {DoorList(0, 24, 16, 40, 0)};
    PlayState::rooms.resize(42);
    PlayState::rooms[41] = level_fixture::makeRoom(other);
    auto probe = std::make_shared<UpdateProbe>();
    PlayState::lyrHUD->add(probe);
    PlayState::toDoor = {41, 0};
    PlayState::roomSwitch = true;
    const double timer = state->_playTimer;
    steps(1);
    EXPECT_EQ(PlayState::_current_room, 41);
    EXPECT_FALSE(PlayState::roomSwitch);
    EXPECT_GT(state->_playTimer, timer);  // the timers ran first
    EXPECT_EQ(probe->updates, 0);         // no layer was updated
    EXPECT_FALSE(Globals::Freeze);
    steps(1);
    EXPECT_EQ(probe->updates, 1);
}

TEST_F(LevelTest, DyingUndoesTheRoomButLeavingKeepsWhatWasDone) {
    Globals::PowerUps = {engine::Value::stringMap(), engine::Value::stringMap()};
    RoomDraw side = hall(41);
    side.doors = {DoorList(0, 24, 16, 40, 0)};
    PlayState::rooms.resize(42);
    PlayState::rooms[41] = level_fixture::makeRoom(side);
    auto& count = *state->levelCount();

    auto killAndTake = [&] {
        Player& p = *PlayState::_p;
        auto e = PlayState::_room->enemies.at(0);
        e->health = 1;  // one stomp
        p.setPosition(e->x, e->y + 1 - p.height);
        state->PlayerBumpsEnemy(*e, p);
        ASSERT_FALSE(e->alive);
        state->getTreasure(p, *PlayState::_room->treasures.at(0));
        Globals::rapid = 2;
        Globals::takePowerUp(0, "40_1_1", "range");
    };

    enter(hall(), 0);
    const int killed = count[1], coins = count[3];
    killAndTake();
    EXPECT_EQ(count[1], killed + 1);
    EXPECT_EQ(count[3], coins + 1);

    // Falling out of the room: the fade, then the same room through the
    // same door, as it was entered.
    PlayState::_p->health = 1;
    PlayState::_p->setPosition(40, 100);
    steps(1);
    EXPECT_EQ(game().camera.fadeAlpha() > 0 || game().camera.fadeRunning(), true);
    steps(50);
    EXPECT_EQ(PlayState::_current_room, 40);
    EXPECT_EQ(state->enteredDoor, 0);
    EXPECT_TRUE(PlayState::_p->alive);
    EXPECT_EQ(PlayState::_p->health, Globals::MaxHealth);
    EXPECT_DOUBLE_EQ(game().camera.fadeAlpha(), 0);
    EXPECT_EQ(PlayState::_room->enemies.size(), 1u);
    EXPECT_EQ(PlayState::_room->treasures.size(), 1u);
    EXPECT_EQ(count[1], killed);
    EXPECT_EQ(count[3], coins);
    EXPECT_EQ(Globals::rapid, 0);
    EXPECT_FALSE(Globals::PowerUps[0].has("40_1_1"));
    EXPECT_EQ((*Globals::Events)["died"], 1);

    // Leaving alive and coming back: both stay gone.
    killAndTake();
    state->SwitchRooms(41, 0);
    state->SwitchRooms(40, 0);
    EXPECT_TRUE(PlayState::_room->enemies.empty());
    EXPECT_TRUE(PlayState::_room->treasures.empty());
    EXPECT_EQ(count[1], killed + 1);

    // ... even after a death in another room.
    state->SwitchRooms(41, 0);
    state->onDeath();
    EXPECT_EQ(PlayState::_current_room, 41);
    state->SwitchRooms(40, 0);
    EXPECT_TRUE(PlayState::_room->enemies.empty());
}

// Rebuilt from the snapshot's counts, then sorted by the HUD's redraw.
TEST_F(LevelTest, ADeathRebuildsTheGunListFromTheSnapshotInKindOrder) {
    enter(hall());
    Globals::rapid = 2;
    Globals::spread = 1;
    Globals::explode = 1;
    state->SwitchRooms(40, -1);  // the snapshot holds these
    Globals::bPowers = {2, 1, 3, 1};
    Globals::rapid = 3;
    state->onDeath();
    EXPECT_EQ(Globals::bPowers, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(state->enteredDoor, -1);
}

TEST_F(LevelTest, HealthDroppingToZeroStartsOneDeathFade) {
    enter(hall());
    PlayState::_p->health = 1;
    PlayState::_p->setPosition(40, 100);
    steps(10);
    PlayState::_p->health = -1;  // a second drop while the fade runs
    steps(40);
    EXPECT_EQ((*Globals::Events)["died"], 1);
}

TEST_F(LevelTest, ADeathFadeEndingWhileARoomIsEnteredRestartsThatRoomOnceItStands) {
    // Entering a room ages the camera by a second, so a death fade still
    // running ends inside the room change. Its restart must wait: the room
    // being built may not be replaced under itself.
    enter(hall(41));
    enter(hall(40));
    std::vector<std::string> events;
    engine::EventLog::setSink([&](const std::string& line) {
        if (line.find("\"type\":\"room\"") != std::string::npos || line.find("\"type\":\"death\"") != std::string::npos)
            events.push_back(line);
    });
    PlayState::_p->health = 1;
    PlayState::_p->setPosition(40, 100);  // below the room: the fall takes the last heart
    steps(10);  // the death fade runs (0.75 s)
    ASSERT_TRUE(engine::G::camera().fadeRunning());
    state->SwitchRooms(41, -1);
    engine::EventLog::setSink(nullptr);
    // Room 41 is entered, then the death restarts it through the same way in.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NE(events[0].find("\"number\":41"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find("\"type\":\"death\",\"room\":41"), std::string::npos) << events[1];
    EXPECT_NE(events[2].find("\"number\":41"), std::string::npos) << events[2];
    EXPECT_EQ(PlayState::_current_room, 41);
    EXPECT_EQ((*Globals::Events)["died"], 1);
    steps(5);
    EXPECT_TRUE(PlayState::_p->alive);
}

TEST_F(LevelTest, ALevelStartsWithThePickupsOfEarlierRunsOnlyFromASavedGame) {
    struct Case {
        bool saved;
        int character;
        int maxHealth;
        std::vector<int> guns;
        std::size_t powers;
    };
    const Case cases[] = {
        {false, Globals::PLAYER_AGENT, 5, {}, 0},
        {true, Globals::PLAYER_AGENT, 6, {1, 2}, 12},
        {true, Globals::PLAYER_STING, 6, {}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " " + std::to_string(c.character));
        Globals::PowerUps = {engine::Value::stringMap(), engine::Value::stringMap()};
        Globals::PowerUps[0].set("0_5_5", "explode");
        Globals::PowerUps[0].set("0_6_5", "healthup");
        Globals::PowerUps[0].set("0_7_5", "treasure");
        Globals::PowerUps[0].set("0_8_5", "range");
        Globals::PowerUps[1].set("0_9_5", "spread");  // the other difficulty
        Globals::saveData().set("saved", c.saved);
        Globals::playingAs = c.character;
        auto next = std::make_shared<PlayState>();
        game().switchState(next);
        steps(1);
        EXPECT_EQ(Globals::MaxHealth, c.maxHealth);
        EXPECT_EQ(PlayState::_p->health, c.maxHealth);
        EXPECT_EQ(Globals::bPowers, c.guns);
        EXPECT_EQ(Globals::spread, 0);
        EXPECT_EQ(PlayState::EnabledPowers.size(), c.powers);
    }
}
