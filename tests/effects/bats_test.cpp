// Bats: the launch cadence, the half-speed layer, where they leave, and the
// emitter and the layer letting go of them in either order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "level/Bat.hpp"
#include "level/BatEmitter.hpp"
#include "level/Room.hpp"
#include "level/RoomDef.hpp"

namespace {

using Bats = EffectsFixture;

// A room of the given width in cells, with nothing in it.
std::shared_ptr<Room> emptyRoom(int columns) {
    // For 3 columns the row is "0,0,0". Fifteen such rows, each ended by a line break, serve as
    // every grid of the room. At 8 px a cell they are as high as the 120 px view.
    std::string row;
    for (int c = 0; c < columns; ++c) row += c ? ",0" : "0";
    std::string grid;
    for (int r = 0; r < 15; ++r) grid += row + "\r\n";
    auto def = std::make_shared<RoomDef>(0, "none", "none", "none", "none", grid, grid, std::vector<DoorList>{},
                                         grid, nullptr, 0);
    return std::make_shared<Room>(def, -1);
}

TEST_F(Bats, EightAtOnceThenOneEveryTwentySteps) {
    auto emitter = state().add(std::make_shared<BatEmitter>());
    EXPECT_EQ(membersOf<Bat>(*PlayState::lyrEffectsBack).size(), 8u);
    // The launch clock restarts from 0 with every bat.
    for (int step = 1; step <= 200; ++step) {
        // Stepping singly pins the cadence to the exact step: _timer must read 0 on steps 20, 40
        // and so on up to 200, and on no step between.
        steps(1);
        ASSERT_EQ(emitter->_timer == 0, step % 20 == 0) << "step " << step;
    }
    // Only a lower bound holds here, because a launch may reuse a dead bat instead of adding one
    // to the list.
    EXPECT_GE(emitter->_bats.size(), 8u);
    for (auto& bat : membersOf<Bat>(*PlayState::lyrEffectsBack)) {
        EXPECT_EQ(bat->scrollFactor.x, 0.5);
        EXPECT_EQ(bat->scrollFactor.y, 0.5);
        EXPECT_EQ(bat->allowCollisions, engine::side::NONE);
        const int dir = bat->facing() == engine::side::RIGHT ? 1 : -1;
        EXPECT_EQ(bat->velocity.x, (bat->type ? 30 : 10) * dir);
        EXPECT_EQ(bat->flipX, dir < 0);
        EXPECT_EQ(bat->animation.name(), bat->type ? "normal" : "small");
    }
}

TEST_F(Bats, LaunchedAtTheViewEdgeOnTheHalfSpeedLayer) {
    auto emitter = state().add(std::make_shared<BatEmitter>());
    struct Case {
        double sx, sy;
    } cases[] = {{0, 0}, {200, 40}};
    for (const auto& c : cases) {
        // With scroll x 200 a bat from the left starts at -64 + 100 = 36, and one from the right
        // at 224 + 100 = 324. Taking off half the scroll again puts them at -64 and 224 on the
        // screen.
        camera().scroll = {c.sx, c.sy};
        for (int i = 0; i < 20; ++i) {
            emitter->makeBat();
            // No step runs in this loop, so no bat dies and none is reused: the last entry is the
            // one just launched.
            auto bat = emitter->_bats.back().get();
            ASSERT_TRUE(bat);
            // A screen place (the view's edge, 64 px out) turned into a room
            // place of a layer scrolling at half speed.
            if (bat->facing() == engine::side::RIGHT)
                EXPECT_EQ(bat->x, -64 + c.sx / 2);
            else
                EXPECT_EQ(bat->x, 160 + 64 + c.sx / 2);
            EXPECT_GE(bat->y, -64 + c.sy / 2);
            EXPECT_LE(bat->y, 120 + 64 + c.sy / 2);
            EXPECT_EQ(bat->screenPosition(camera()).x, bat->facing() == engine::side::RIGHT ? -64 : 224);
        }
    }
}

TEST_F(Bats, TheyLeave48PixelsPastTheRoomsEdges) {
    PlayState::_room = emptyRoom(40);  // 320 px
    ASSERT_EQ(PlayState::_room->mapWidth, 40);
    // Only the edge a bat flies towards counts, so one flying right survives at -100 and one
    // flying left at 1000. The limits themselves still live: 320 + 8 + 48 = 376 on the right and
    // -(8 + 48) = -56 on the left. Half a pixel further kills.
    struct Case {
        bool right;
        double x;
        bool killed;
    } cases[] = {
        {true, 320 + 8 + 48, false}, {true, 320 + 8 + 48.5, true}, {true, -100, false},
        {false, -56, false},         {false, -56.5, true},         {false, 1000, false},
    };
    for (const auto& c : cases) {
        Bat bat(0, 0, c.right);
        bat.x = c.x;
        bat.update(engine::STEP);
        EXPECT_EQ(!bat.alive, c.killed) << c.right << " " << c.x;
    }
}

TEST_F(Bats, ReusedBatsAreMostlyNearOnesNewOnesMostlyFar) {
    int newNear = 0, reusedNear = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        auto bat = std::make_shared<Bat>(0, 0);
        // type is 1 for a near bat and 0 for a far one, so adding it up counts the near ones.
        newNear += bat->type;
        bat->kill();
        bat->respawn(0, 0, false);
        reusedNear += bat->type;
        EXPECT_TRUE(bat->alive && bat->exists);
        EXPECT_EQ(bat->velocity.y, 0);
    }
    // Over 2000 draws a share of 0.2 or 0.8 has a standard deviation of about 0.009, so a
    // tolerance of 0.03 is a little over three of them.
    EXPECT_NEAR(newNear / double(n), 0.2, 0.03);
    EXPECT_NEAR(reusedNear / double(n), 0.8, 0.03);
}

TEST_F(Bats, AFlownAwayBatIsReusedBeforeANewOneIsMade) {
    auto emitter = state().add(std::make_shared<BatEmitter>());
    auto first = emitter->_bats.front().get();
    // A killed bat keeps its place in _bats. The next launch revives it there and the size stays
    // 8; the one after finds no dead bat and adds a ninth.
    first->kill();
    emitter->makeBat();
    EXPECT_TRUE(first->alive);
    EXPECT_EQ(emitter->_bats.size(), 8u);
    emitter->makeBat();
    EXPECT_EQ(emitter->_bats.size(), 9u);
}

TEST_F(Bats, KillingTheEmitterAndClearingTheLayerInEitherOrder) {
    for (bool layerFirst : {false, true}) {
        auto emitter = state().add(std::make_shared<BatEmitter>());
        steps(25);
        // These copies hold one reference to each bat, which is the single one the use counts at
        // the end allow.
        auto bats = membersOf<Bat>(*PlayState::lyrEffectsBack);
        ASSERT_GE(bats.size(), 8u);
        auto clearLayer = [] {
            for (auto& m : PlayState::lyrEffectsBack->members)
                if (m) m->destroy();
            PlayState::lyrEffectsBack->clear();
        };
        if (layerFirst) clearLayer();
        // kill() destroys the bats and empties the list. When the layer went first they are
        // destroyed already, and it must cope with that too.
        emitter->kill();
        EXPECT_FALSE(emitter->alive);
        EXPECT_TRUE(emitter->_bats.empty());
        for (auto& bat : bats) EXPECT_TRUE(bat->destroyed());
        if (!layerFirst) clearLayer();
        emitter->kill();  // already dead: nothing happens
        emitter->destroy();
        state().remove(emitter.get());
        steps(2);
        // The layer was the bats' only owner.
        for (auto& bat : bats) EXPECT_EQ(bat.use_count(), 1);
    }
}

}  // namespace
