// Building a room from its definition and taking it down again.
#include <gtest/gtest.h>

#include "level/Enemy.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/tileblock.hpp"
#include "level/Breakables.hpp"
#include "level/Door.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/Treasure.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;
using level_fixture::makeRoom;
using level_fixture::RoomDraw;

namespace {

// Row 1 holds a coin in column 4, a range upgrade in column 6, a health upgrade in column 12 and
// an elevator in column 14; row 2 holds a second range upgrade in column 12. Tests name these
// cells in their keys, so moving a letter means changing the keys too.
RoomDraw pickupRoom() {
    RoomDraw d;
    d.number = 5;
    d.rows = {
        "....................",
        ".S..c.r.....h.e.....",
        "............r.......",
        "####################",
    };
    return d;
}

}  // namespace

TEST_F(LevelTest, PickupsTakeIdsInRowOrderAndTakenUpgradesStayAway) {
    // Column 12 of row 2 holds a range upgrade that was taken on easy.
    Globals::PowerUps = {engine::Value::stringMap(), engine::Value::stringMap()};
    // A key is room, column and row, so this is room 5, column 12, row 2. The index into PowerUps
    // is the difficulty, which is why the upgrade is missing in the first case and present in the
    // second.
    Globals::PowerUps[0].set("5_12_2", "range");
    Globals::PowerUps[0].set("5_6_1", "");  // present but empty: still shows
    Globals::PowerUps[1].set("5_4_1", "treasure");  // coins are never checked

    struct Case {
        int difficulty;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {0, {"treasure", "range", "healthup", "elevator"}},
        {1, {"treasure", "range", "healthup", "elevator", "range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Globals::CurrentDifficulty = c.difficulty;
        Room room(makeRoom(pickupRoom()), -1);
        ASSERT_EQ(room.treasures.size(), c.kinds.size());
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(room.treasures[i]->type, c.kinds[i]);
            // The id equals the place in the list, so the ids run from 0 without gaps.
            EXPECT_EQ(room.treasures[i]->id, int(i));
        }
        EXPECT_EQ(room.mapWidth, 20);
        EXPECT_EQ(room.mapHeight, 4);
        EXPECT_EQ(room.RoomNo, 5);
    }
}

TEST_F(LevelTest, ARoomWithoutATakenPickupMapShowsEverything) {
    // With no maps at all there is no entry for the current difficulty either. Building the room
    // has to cope with that and place all five pickups.
    Globals::PowerUps.clear();
    Room room(makeRoom(pickupRoom()), -1);
    EXPECT_EQ(room.treasures.size(), 5u);
}

TEST_F(LevelTest, EnemiesAndHazardsByTheirCodesAndBlocksWithTheirHitPoints) {
    RoomDraw d;
    d.rows = {
        "..E..F..T..B..8.....",
        "####################",
    };
    Room room(makeRoom(d), -1);
    // The spikes count among the enemies, so the list holds E, F and T in column order.
    ASSERT_EQ(room.enemies.size(), 3u);
    // sX and sY keep the corner of the cell, here column 2 * 8 = 16, whatever the box inside it
    // looks like.
    EXPECT_EQ(room.enemies[0]->sX, 16);
    EXPECT_EQ(room.enemies[0]->sY, 0);
    // The soldier's box stands on the floor of its cell.
    EXPECT_DOUBLE_EQ(room.enemies[0]->y + room.enemies[0]->height, 8);
    EXPECT_EQ(room.enemies[1]->sX, 40);
    // The spikes' box starts at the cell's left edge, the picture a pixel left of it.
    EXPECT_EQ(room.enemies[2]->className(), "EnemySpikes");
    EXPECT_DOUBLE_EQ(room.enemies[2]->x, 64);
    EXPECT_DOUBLE_EQ(room.enemies[2]->width, 7);
    EXPECT_DOUBLE_EQ(room.enemies[2]->offset.x, 1);
    ASSERT_EQ(room.breaks.size(), 2u);
    // The letter B gives a block of type 3, while a digit is itself the number of hit points. The
    // 8 stands in column 14, hence x = 14 * 8 = 112.
    EXPECT_EQ(room.breaks[0]->type, 3);
    EXPECT_EQ(room.breaks[1]->health, 8);
    EXPECT_EQ(room.breaks[1]->x, 112);
}

TEST_F(LevelTest, TheAgentArrivesOnItsDoorOrOnTheStartCell) {
    RoomDraw d;
    d.rows.assign(16, std::string(21, '.'));
    d.rows[10][2] = 'S';
    d.doors = {DoorList(0, 64, 96, 6, 0), DoorList(1, 136, 112, 7, -1)};
    struct Case {
        int door;
        double x, y;
    };
    // Without a door the agent takes the corner of the start cell, (2 * 8, 10 * 8). On a door it
    // is shifted by (+1.5, -3) from the door's corner: 64 becomes 65.5 and 96 becomes 93. The last
    // two numbers of each door say where it leads and play no part in arriving on it.
    for (const Case& c : {Case{-1, 16, 80}, Case{0, 65.5, 93}, Case{1, 137.5, 109}}) {
        SCOPED_TRACE(c.door);
        enter(d, c.door);
        EXPECT_DOUBLE_EQ(PlayState::_p->x, c.x);
        EXPECT_DOUBLE_EQ(PlayState::_p->y, c.y);
        // The way in is remembered because a death puts the agent back through it.
        EXPECT_EQ(state->enteredDoor, c.door);
    }
}

TEST_F(LevelTest, TheViewNeverShowsTheOuterFourPixelsOfARoom) {
    struct Case {
        int columns, rows;
        double maxScrollX, maxScrollY;  // the bounds' upper edge minus the view
    };
    // 21 x 16 cells (168 x 128 pixels): bounds 4..164 by 4..124.
    for (const Case& c : {Case{21, 16, 164 - 160, 124 - 120}, Case{40, 30, 316 - 160, 236 - 120}}) {
        SCOPED_TRACE(c.columns);
        RoomDraw d;
        d.rows.assign(c.rows, std::string(c.columns, '.'));
        d.rows[8][10] = 'S';
        enter(d);
        const engine::Camera& camera = game().camera;
        // Points far outside on both sides show the two ends of the clamp. In the small room both
        // ends are 4, since 164 - 160 = 4 and 124 - 120 = 4, so its view cannot scroll at all; the
        // large one runs from 4 to 156 and from 4 to 116.
        EXPECT_EQ(camera.boundScroll({-500, -500}), (engine::Point{4, 4}));
        EXPECT_EQ(camera.boundScroll({5000, 5000}), (engine::Point{c.maxScrollX, c.maxScrollY}));
        // The collision window is clipped to the room.
        const engine::Rect& b = engine::worldBounds();
        // The window is 32 pixels larger than the 160 x 120 view each way, unless the room is
        // smaller. The 21 x 16 room cuts it to 168 x 128; the 40 x 30 room leaves it at 192 x 152.
        EXPECT_DOUBLE_EQ(b.width, std::min(192, c.columns * 8));
        EXPECT_DOUBLE_EQ(b.height, std::min(152, c.rows * 8));
    }
}

TEST_F(LevelTest, ContentFaultsOfARoomAreReportedAndNeverCrash) {
    RoomDraw d;
    d.rows = {"....S...", "########"};
    d.doors = {DoorList(0, 8, 0, 6, 0)};
    enter(d, 3);  // no door 3: the start cell instead
    EXPECT_DOUBLE_EQ(PlayState::_p->x, 32);

    RoomDraw noStart;
    noStart.number = 41;
    noStart.rows = {"........", "########"};
    // A place that differs from the last start cell at x = 32, so that staying put can be told
    // from being placed again.
    PlayState::_p->setPosition(20, 2);
    enter(noStart, -1);  // no start cell: the agent stays where it is
    EXPECT_EQ(PlayState::_current_room, 41);
    EXPECT_DOUBLE_EQ(PlayState::_p->x, 20);

    state->SwitchRooms(99, 0);  // no such room: nothing happens
    EXPECT_EQ(PlayState::_current_room, 41);
    // The unknown number has to be turned down without leaving the level frozen, as a frozen level
    // skips pickups and doors.
    EXPECT_FALSE(Globals::Freeze);
}

TEST_F(LevelTest, WaterRipplesOnItsSurfaceAndBodiesInsideCountAsInWater) {
    RoomDraw d;
    d.rows = {
        "S.......",
        "..~~~~..",
        "..wwww..",
        "########",
    };
    enter(d);
    Room& room = *PlayState::_room;
    ASSERT_TRUE(room.mapWater);
    EXPECT_TRUE(PlayState::lyrWater->contains(room.mapWater.get()));
    // Deep water is always tile 4, and -1 means that nothing is drawn in a dry cell. Only the
    // surface row moves, through tiles 0 to 3.
    EXPECT_EQ(room.mapWater->drawnTile(2, 2), 4);
    EXPECT_EQ(room.mapWater->drawnTile(0, 2), -1);
    // The starting tile is read, not assumed. What counts is that all surface cells show the same
    // one and step together.
    const int first = room.mapWater->drawnTile(2, 1);
    EXPECT_EQ(room.mapWater->drawnTile(5, 1), first);
    room.mapWater->update(0.25);
    // A quarter of a second is one step, and the remainder takes tile 3 back to 0.
    EXPECT_EQ(room.mapWater->drawnTile(2, 1), (first + 1) % 4);
    EXPECT_EQ(room.mapWater->drawnTile(5, 1), (first + 1) % 4);

    // This body covers 17 to 22 both ways, all inside cell (2, 2). The next one lies in cell (0,
    // 1), within the map's area but on a dry cell, so the test must go by cells and not by the
    // outline of the map.
    engine::Object wet(17, 17, 5, 5);
    EXPECT_TRUE(engine::overlap(wet, *PlayState::lyrWater));
    engine::Object dryBeside(1, 9, 5, 5);  // dry cells beside the pool
    EXPECT_FALSE(engine::overlap(dryBeside, *PlayState::lyrWater));

    RoomDraw dry;
    dry.number = 41;
    dry.rows = {"S.......", "########"};
    enter(dry);
    EXPECT_FALSE(PlayState::_room->mapWater);
    // The old pool has to leave the layer with its room, or bodies in the dry room would still
    // count as in water.
    EXPECT_EQ(PlayState::lyrWater->length(), 0);
}

TEST_F(LevelTest, TheSecondBossRoomDrawsItsOverlayBeforeTheRoomIsBuilt) {
    RoomDraw d;
    d.rows = {"S.......", "########"};
    d.boss = 2;
    const int before = PlayState::lyrEffectsFront->length();
    Room room(makeRoom(d), -1);
    EXPECT_EQ(PlayState::lyrEffectsFront->length(), before + 1);
    // Only its boss: the room's Enemy layer is empty.
    ASSERT_EQ(room.enemies.size(), 1u);
    EXPECT_TRUE(room.enemies[0]->isBoss);
}

TEST_F(LevelTest, BackdropBandsStackFromTheRoomBottomWithTheirScrollFactors) {
    RoomDraw d;
    d.rows.assign(24, std::string(40, '.'));
    d.rows[1][1] = 'S';
    auto def = makeRoom(d);
    auto trees = std::make_shared<BackList>();
    // Eight equal entries, so the bands differ only by their place in the list.
    for (int i = 0; i < 8; ++i) trees->emplace_back("assets/images/trees.png", 0, 48, 0, 48, 48, BackDef::TYPE_SOLID);
    def->bg = trees;
    PlayState::rooms.resize(41);
    // The state and this test share one definition, so changing its bg further down reaches the
    // next build of the room.
    PlayState::rooms[40] = def;
    state->SwitchRooms(40, -1);

    const int H = 24 * 8;
    ASSERT_EQ(PlayState::_room->effects.size(), 8u);
    for (int k = 1; k <= 8; ++k) {
        auto block = std::dynamic_pointer_cast<engine::TileBlock>(PlayState::_room->effects[k - 1]);
        ASSERT_TRUE(block);
        // With H = 192 the first band stands at 60 and each next one 12 lower, the eighth at 144.
        // That band is 48 high and ends at 192, exactly on the room's bottom.
        EXPECT_DOUBLE_EQ(block->y, H - 132 + 12 * (k - 1)) << k;
        // Later bands scroll faster: the first moves at 1/8 of the camera's speed, the eighth at
        // 1, together with the room.
        EXPECT_DOUBLE_EQ(block->scrollFactor.x, k / 8.0) << k;
        EXPECT_DOUBLE_EQ(block->scrollFactor.y, 1) << k;
        // A band starts at most one 48-pixel picture to the left of the room, so no gap opens at
        // the left edge.
        EXPECT_LE(block->x, 0);
        EXPECT_GE(block->x, -48);
        EXPECT_EQ(block->blockHeight(), 48);
    }
    EXPECT_EQ(PlayState::lyrBackEffects->length(), 8);

    // A one-entry colour list is a screen-fixed layer with f = 1; pipes
    // hang between 0.6 and 1 vertically.
    auto mixed = std::make_shared<BackList>();
    mixed->emplace_back(std::nullopt, 0, 0, 0, 0, 0, BackDef::TYPE_PIPES);
    mixed->emplace_back(std::nullopt, 0, 0, 0x33000000u, 0, 0, BackDef::TYPE_PIPES);
    def->bg = mixed;
    // Entering the same room again takes the eight bands down and builds from the new list, which
    // leaves two.
    state->SwitchRooms(40, -1);
    ASSERT_EQ(PlayState::_room->effects.size(), 2u);
    auto pipe = std::dynamic_pointer_cast<engine::TileBlock>(PlayState::_room->effects[0]);
    ASSERT_TRUE(pipe);
    EXPECT_DOUBLE_EQ(pipe->scrollFactor.x, 0.5);
    // The first of two entries has the factor 1/2. Vertically that is halfway between 0.6 and 1,
    // so 0.8.
    EXPECT_DOUBLE_EQ(pipe->scrollFactor.y, 0.8);
    auto shade = std::dynamic_pointer_cast<engine::Sprite>(PlayState::_room->effects[1]);
    ASSERT_TRUE(shade);
    // The cast to Sprite alone would not rule out a tiled band.
    EXPECT_FALSE(std::dynamic_pointer_cast<engine::TileBlock>(shade));
    EXPECT_DOUBLE_EQ(shade->scrollFactor.x, 0);
    EXPECT_EQ(shade->frameWidth(), 320);
    EXPECT_EQ(shade->frameHeight(), H);
}

TEST_F(LevelTest, ClearingARoomEmptiesItsLayersPoolsAndEffect) {
    RoomDraw d;
    d.rows = {"S.c.E.B.", "########"};
    d.doors = {DoorList(0, 8, 0, 6, 0)};
    enter(d);
    Room& room = *PlayState::_room;
    // A room effect lives in the state itself.
    auto effect = std::make_shared<engine::Object>();
    // The effect is in no layer, so emptying the layers would not reach it; clearing has to take
    // it out of the state as well.
    state->add(effect);
    room.effect = effect;
    const int stateMembers = state->length();
    PlayState::makeSpark(10, 10);
    PlayState::_pickups.push_back(std::make_shared<engine::Sprite>());

    room.clearRoom(false, *PlayState::rooms[40]);
    EXPECT_TRUE(effect->destroyed());
    EXPECT_FALSE(state->contains(effect.get()));
    // The effect must be gone from the member list, not merely marked as destroyed, or the list
    // would grow with each visit.
    EXPECT_EQ(state->length(), stateMembers - 1);
    for (auto* layer : PlayState::layers()) {
        // layers() hands out the addresses of the static pointers, so comparing addresses tells
        // which layer it is. The three kept ones belong to the agent and the display, which go on
        // into the next room.
        const bool kept = layer == &PlayState::lyrPlayer || layer == &PlayState::lyrGun || layer == &PlayState::lyrHUD;
        if (!kept) {
            EXPECT_EQ((*layer)->length(), 0);
        }
    }
    EXPECT_TRUE(PlayState::lyrPlayer->contains(PlayState::_p.get()));
    EXPECT_TRUE(PlayState::_pickups.empty());
    EXPECT_TRUE(PlayState::_pBullets.empty());
    EXPECT_TRUE(room.treasures.empty());
    EXPECT_TRUE(room.doors.empty());
    // The walls are killed but can still be reached through the room.
    EXPECT_FALSE(room.mapWalls->alive);
    // A flash runs, and the camera stands still until the next room is built.
    EXPECT_GT(game().camera.flashAlpha(), 0);
    EXPECT_DOUBLE_EQ(game().camera.followLerp(), 0);
}

TEST_F(LevelTest, EveryRoomVisitLeavesNoDeadObjectBehind) {
    RoomDraw a;
    a.rows = {"S...c.E.", "########"};
    RoomDraw b = a;
    b.number = 41;
    enter(a);
    // Counted once the first room stands, so the number already includes whatever a built room
    // adds to the state.
    const int members = state->length();
    const long sparks = PlayState::lyrSparks->length();
    for (int i = 0; i < 20; ++i) {
        // Even turns take b and odd turns take a, so each entry is a real change of room.
        enter(i % 2 ? a : b);
        EXPECT_EQ(state->length(), members);
    }
    EXPECT_EQ(PlayState::lyrSparks->length(), sparks);
    // The layer would hold more than one member after 21 entries if earlier visits left theirs
    // behind.
    EXPECT_EQ(PlayState::lyrStuff->length(), 1);
    EXPECT_EQ(PlayState::lyrEffectsFront->length(), 1);  // the door arrow only
}

TEST_F(LevelTest, EveryStaticIsResetWhenALevelStartsAndEnds) {
    ASSERT_TRUE(PlayState::_p);
    PlayState::wind = -77;
    PlayState::hasWind = true;
    PlayState::roomSwitch = true;
    PlayState::EnabledPowers = {true, true};
    // Leaving for another state destroys the level.
    game().switchState(std::make_shared<engine::State>());
    // A state switch is carried out in the next frame, so nothing has been reset before this step.
    steps(1);
    EXPECT_FALSE(PlayState::_p);
    EXPECT_FALSE(PlayState::_room);
    // The list gives the places of the layer pointers, which outlive the level; it is the pointers
    // in them that must be null.
    for (auto* layer : PlayState::layers()) EXPECT_FALSE(*layer);
    EXPECT_TRUE(PlayState::rooms.empty());
    EXPECT_FALSE(PlayState::hasWind);
    EXPECT_FALSE(PlayState::roomSwitch);
    EXPECT_TRUE(PlayState::EnabledPowers.empty());

    // A stale value set between levels is gone when the next one starts.
    PlayState::hasWind = true;
    PlayState::toDoor = {3, 4};
    auto next = std::make_shared<PlayState>();
    game().switchState(next);
    steps(1);
    // -1 means no target room. Had the stale 3 survived, the new level would start with a door
    // target left over from outside it.
    EXPECT_EQ(PlayState::toDoor[0], -1);
    EXPECT_FALSE(PlayState::roomSwitch);
    EXPECT_EQ(PlayState::_current_room, 0);
}
