// A running level on the headless back end, and small rooms drawn as text
// for the level to enter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "level/DoorList.hpp"
#include "level/PlayState.hpp"
#include "level/RoomDef.hpp"
#include "test_support.hpp"

namespace level_fixture {

// A room drawn one character per 8x8 cell:
//   '#' wall (solid)     'c' coin            'r' range upgrade   'h' extra heart
//   'e' elevator         'g' gun sign        'E' soldier (code 1) 'F' fish (18)
//   'T' spikes (10)      'B' block of 3 hit points               '8' block of 8
//   '~' water surface    'w' water body      'S' start cell      anything else: empty
// With no '~' or 'w' the room has no water layer.
struct RoomDraw {
    int number = 40;
    std::vector<std::string> rows;
    std::vector<DoorList> doors;
    int effect = 0;
    double boss = -1;
};
std::shared_ptr<RoomDef> makeRoom(const RoomDraw& draw);

// Counts the updates of the layer it sits in (to tell whether the level ran).
struct UpdateProbe : engine::Basic {
    int updates = 0;
    void update(double) override { ++updates; }
};

// The layer grid of a room drawn as above, for one layer's characters.
std::string layerText(const std::vector<std::string>& rows, const std::string& chars, const std::vector<int>& values);

// A PlayState started on level 0 (its real first room); tests then put
// rooms of their own into PlayState::rooms and enter them. A derived fixture
// may start another level (6: the boss rush) or agent in its constructor.
class LevelTest : public ::testing::Test {
protected:
    int startLevel_ = 0;
    int character_ = 0;

    void SetUp() override;
    void TearDown() override;

    // Puts the room into the level's definitions and enters it.
    void enter(const RoomDraw& draw, int door = -1);
    void steps(int n) { game_->steps(n); }
    engine::Game& game() { return game_->game(); }
    // Queues a key change for the next step.
    void key(int code, bool down);
    // The bound key of a control down for one step, up in the next.
    void tap(int control);
    // A click of the left button on view pixel (x, y): pointer there for a
    // step, button down for a step, up in the next.
    void click(double x, double y);
    // The headless game, for a test that draws the view and reads it back.
    testing_support::HeadlessGame& headless() { return *game_; }

    std::shared_ptr<PlayState> state;

private:
    std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace level_fixture
