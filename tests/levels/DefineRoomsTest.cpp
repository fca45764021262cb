// The level catalogue: which rooms a level gets and how they are built.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "level/PlayState.hpp"
#include "level/RoomTable.hpp"
#include "shell/Globals.hpp"
#include "test_support.hpp"

namespace {

using roomtable::Layer;

// Every layer of every room as a small grid: one coin and one soldier per
// room, so the totals show which rooms were summed.
void addSmallLayers(testing_support::MemoryAssets& lib) {
    for (const roomtable::RoomRow& row : roomtable::rooms()) {
        // Water is supplied for every room, dry ones included, so whether a room gets a water
        // layer can depend only on the catalogue and not on which texts exist.
        for (Layer layer : {Layer::BACK, Layer::WALL, Layer::BREAK, Layer::WATER})
            lib.addText(roomtable::layerId(row.stem, layer), "0,0\r\n0,0\r\n");
        lib.addText(roomtable::layerId(row.stem, Layer::TREAS), "1,0\r\n0,0\r\n");
        // The grid holds two non-zero values, 1 and 10, yet the totals expected below count one
        // enemy per room. A count of all filled cells would give twice as many.
        lib.addText(roomtable::layerId(row.stem, Layer::ENEMY), "0,1\r\n0,10\r\n");
    }
}

class DefineRoomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears static rooms left by earlier tests before the small grids are added.
        PlayState::staticInit();
        addSmallLayers(*assets);
    }
    void TearDown() override { PlayState::staticInit(); }
    // Builds one level from the small grids. The rooms land in PlayState's static list, while the
    // totals belong to the returned object. Nothing is reset between calls, so a test that calls
    // this twice also checks that DefineRooms replaces the earlier level.
    std::shared_ptr<PlayState> define(int level) {
        auto state = std::make_shared<PlayState>();
        PlayState::_current_level = level;
        state->DefineRooms();
        return state;
    }
    testing_support::ScopedAssets assets;
};

TEST_F(DefineRoomsTest, LevelTwoBuildsRoomsTwelveToEighteen) {
    auto state = define(2);
    // The list is indexed by room number, so level 2 needs 18 + 1 = 19 slots, and the twelve
    // before its first room stay null.
    ASSERT_EQ(PlayState::rooms.size(), 19u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(PlayState::rooms[i], nullptr) << i;
    for (int i = 12; i <= 18; ++i) {
        ASSERT_NE(PlayState::rooms[i], nullptr) << i;
        EXPECT_EQ(PlayState::rooms[i]->RoomNo, i);
    }
    ASSERT_EQ(state->enemyCount.size(), 3u);
    EXPECT_FALSE(state->enemyCount[0]);
    EXPECT_FALSE(state->enemyCount[1]);
    ASSERT_TRUE(state->enemyCount[2]);
    // Seven rooms, 12 to 18, with one soldier and one coin each give 7 in slot 0 and 7 in slot 2.
    // The other two slots start at zero.
    EXPECT_EQ(*state->enemyCount[2], (std::array<std::int32_t, 4>{7, 0, 7, 0}));
    const RoomDef& final = *PlayState::rooms[18];
    EXPECT_EQ(final.Boss, 3);
    EXPECT_EQ(final.pStartX, 19);
    EXPECT_EQ(final.pStartY, 6);
    EXPECT_EQ(final.FirstSolid, 34);
    EXPECT_EQ(final.Effect, 3);
    EXPECT_EQ(final.music, Globals::MUSIC_BOSS);
    EXPECT_TRUE(final.DoorDefs.empty());
}

TEST_F(DefineRoomsTest, EveryOrdinaryDoorLeadsBothWays) {
    for (int level = 0; level <= 5; ++level) {
        define(level);
        const roomtable::Range range = roomtable::levelRooms(level);
        for (int r = range.first; r <= range.last; ++r) {
            const RoomDef& def = *PlayState::rooms[r];
            for (size_t d = 0; d < def.DoorDefs.size(); ++d) {
                const DoorList& door = def.DoorDefs[d];
                EXPECT_EQ(door.id, static_cast<int>(d));
                // Both bounds are asserted because toRoom is used as an index next, and a room
                // outside the level's range may be a null entry.
                ASSERT_GE(door.toRoom, range.first);
                ASSERT_LE(door.toRoom, range.last);
                const RoomDef& target = *PlayState::rooms[door.toRoom];
                if (door.toDoor == -1) {
                    EXPECT_NE(target.Boss, -1) << "room " << r << " door " << d;
                    EXPECT_GE(target.pStartX, 0);
                    continue;
                }
                ASSERT_LT(door.toDoor, static_cast<int>(target.DoorDefs.size()));
                const DoorList& back = target.DoorDefs[door.toDoor];
                // The target door must name both this room and this door. If door 1 of room r
                // leads to door 0 elsewhere, that door 0 must lead back to room r, door 1.
                EXPECT_EQ(back.toRoom, r) << "room " << r << " door " << d;
                EXPECT_EQ(back.toDoor, static_cast<int>(d)) << "room " << r << " door " << d;
            }
        }
    }
}

TEST_F(DefineRoomsTest, TheBossRushHasNoDoorsAndCountsNothing) {
    auto state = define(6);
    ASSERT_EQ(PlayState::rooms.size(), 42u);
    // Each pair is a boss rush room and the ordinary boss room whose settings it repeats.
    const std::pair<int, int> sameGrids[] = {{35, 5}, {36, 11}, {37, 17}, {38, 18}, {39, 21}, {40, 26}, {41, 34}};
    for (auto [rush, boss] : sameGrids) {
        const RoomDef& def = *PlayState::rooms[rush];
        // The ordinary room is read from the catalogue, since its own level is not the one being
        // built.
        const roomtable::RoomRow& orig = *roomtable::room(boss);
        EXPECT_TRUE(def.DoorDefs.empty()) << rush;
        EXPECT_EQ(def.music, Globals::MUSIC_BOSS_REMIX);
        EXPECT_EQ(def.Boss, orig.boss);
        EXPECT_EQ(def.FirstSolid, orig.firstSolid);
        EXPECT_EQ(def.Effect, orig.effect);
        EXPECT_EQ(def.WallTiles, roomtable::tilesetId(orig.wallTiles));
    }
    EXPECT_EQ(PlayState::rooms[35]->pStartX, 3);
    EXPECT_EQ(PlayState::rooms[35]->pStartY, 11);
    EXPECT_EQ(PlayState::rooms[37]->pStartY, 12);
    ASSERT_EQ(state->enemyCount.size(), 7u);
    // Every small grid holds a coin and a soldier, so zeros here show that the boss rush leaves
    // its rooms out of the count, not that they are empty.
    EXPECT_EQ(*state->enemyCount[6], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(DefineRoomsTest, BossRoomsGetAnEmptyDoorList) {
    for (int level = 0; level <= 5; ++level) {
        define(level);
        for (int r : {5, 11, 17, 18, 21, 26, 34})
            if (r < static_cast<int>(PlayState::rooms.size()) && PlayState::rooms[r]) {
                EXPECT_TRUE(PlayState::rooms[r]->DoorDefs.empty()) << r;
            }
    }
    // The way into a boss room is recorded on the ordinary side alone: room 33 has a door to room
    // 34, which has none back.
    define(5);
    const RoomDef& r33 = *PlayState::rooms[33];
    ASSERT_EQ(r33.DoorDefs.size(), 2u);
    EXPECT_EQ(r33.DoorDefs[1].id, 1);
    EXPECT_EQ(r33.DoorDefs[1].toRoom, 34);
    EXPECT_EQ(r33.DoorDefs[1].toDoor, -1);
}

TEST_F(DefineRoomsTest, RoomsShareTheirBackdropLists) {
    define(4);
    auto pipes = PlayState::rooms[23]->bg;
    ASSERT_EQ(pipes->size(), 44u);
    // This compares the pointers, not the contents: the rooms must hold the very same list, and an
    // equal copy would fail.
    EXPECT_EQ(PlayState::rooms[24]->bg, pipes);
    EXPECT_EQ(PlayState::rooms[25]->bg, pipes);
    int shades = 0;
    for (size_t i = 0; i < pipes->size(); ++i) {
        const BackDef& e = (*pipes)[i];
        // A non-zero colour marks a shade, allowed only at positions 16, 29 and 43. The other 41
        // entries must be pipes with no image of their own.
        if (e.Color != 0) {
            EXPECT_EQ(e.Color, 0x33000000u);
            EXPECT_TRUE(i == 16 || i == 29 || i == 43) << i;
            ++shades;
        } else {
            EXPECT_EQ(e.type, BackDef::TYPE_PIPES);
            EXPECT_FALSE(e.ImgSet);
        }
    }
    EXPECT_EQ(shades, 3);
    (*pipes)[0].type = BackDef::TYPE_SOLID;
    // The type was changed through room 23's pointer and is read back through room 25's. Code that
    // edits one room's backdrop therefore changes it for every room sharing the list.
    EXPECT_EQ((*PlayState::rooms[25]->bg)[0].type, BackDef::TYPE_SOLID);
    EXPECT_EQ(PlayState::rooms[22]->bg, PlayState::rooms[26]->bg);  // Black

    define(0);
    auto trees = PlayState::rooms[0]->bg;
    ASSERT_EQ(trees->size(), 8u);
    for (const BackDef& e : *trees) {
        EXPECT_EQ(e.ImgSet, "assets/images/trees.png");
        EXPECT_EQ(e.height, 48);
        EXPECT_EQ(e.tileWidth, 48);
        EXPECT_EQ(e.tileHeight, 48);
        EXPECT_EQ(e.Color, 0u);
        EXPECT_EQ(e.width, 0);
        EXPECT_EQ(e.type, BackDef::TYPE_SOLID);
    }
    for (int r : {1, 4, 5}) EXPECT_EQ(PlayState::rooms[r]->bg, trees);
    auto cave = PlayState::rooms[2]->bg;
    ASSERT_EQ(cave->size(), 3u);
    EXPECT_EQ(PlayState::rooms[3]->bg, cave);
    // The three cave layers differ in Empties, which rises by 10 from one to the next.
    EXPECT_EQ((*cave)[0].Empties, 0);
    EXPECT_EQ((*cave)[1].Empties, 10);
    EXPECT_EQ((*cave)[2].Empties, 20);
    EXPECT_EQ((*cave)[2].type, BackDef::TYPE_RANDOM);
    EXPECT_EQ((*cave)[2].height, 0);
    EXPECT_EQ((*cave)[2].ImgSet, "assets/images/CaveBacks.jpg");
}

TEST_F(DefineRoomsTest, TheEyeBossRoomsMixTwoTilesets) {
    define(3);
    EXPECT_EQ(PlayState::rooms[21]->BackTiles, "assets/images/rocket_tiles_inside.png");
    EXPECT_EQ(PlayState::rooms[21]->WallTiles, "assets/images/rocket_tiles.png");
    EXPECT_EQ(PlayState::rooms[19]->loopTrack, Globals::MUSIC_ROCKET_2);
    define(6);
    // Room 39 is the boss rush form of room 21. The boss rush test compares wall tiles only, so
    // the back tiles are checked here.
    EXPECT_EQ(PlayState::rooms[39]->BackTiles, "assets/images/rocket_tiles_inside.png");
    EXPECT_EQ(PlayState::rooms[39]->WallTiles, "assets/images/rocket_tiles.png");
}

TEST_F(DefineRoomsTest, OnlyRoomsWithWaterGetAWaterLayer) {
    define(4);
    EXPECT_FALSE(PlayState::rooms[22]->WaterMap);
    for (int r : {23, 24, 25, 26}) EXPECT_TRUE(PlayState::rooms[r]->WaterMap) << r;
}

TEST_F(DefineRoomsTest, AnUnknownLevelBuildsNothing) {
    // The values lie just below the first level, just past the boss rush at 6, and far beyond.
    // Both lists must stay empty, not be filled with nulls.
    for (int level : {-1, 7, 100}) {
        auto state = define(level);
        EXPECT_TRUE(PlayState::rooms.empty());
        EXPECT_TRUE(state->enemyCount.empty());
    }
}

TEST_F(DefineRoomsTest, EachRunMakesFreshRecords) {
    define(0);
    auto first = PlayState::rooms[0];
    // Removes the coin from the built record. After the second build the cell must read 1 again,
    // which shows that play can change a room's grids without spoiling the next run.
    first->TreasureDefs[0][0] = 0;
    define(0);
    EXPECT_NE(PlayState::rooms[0], first);
    EXPECT_EQ(PlayState::rooms[0]->TreasureDefs[0][0], 1);
}

// Doesn't use the fixture, because its SetUp would supply the very layers that have to be absent.
TEST(DefineRoomsMissing, AMissingLayerIsReadAsEmpty) {
    testing_support::ScopedAssets assets;  // holds nothing
    PlayState::staticInit();
    PlayState::_current_level = 0;
    auto state = std::make_shared<PlayState>();
    state->DefineRooms();
    ASSERT_EQ(PlayState::rooms.size(), 6u);
    EXPECT_TRUE(PlayState::rooms[0]->TreasureDefs.empty());
    // The totals entry still exists and holds zeros, so a level without grids can be told from a
    // level that was never built.
    EXPECT_EQ(*state->enemyCount[0], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    PlayState::staticInit();
}

}  // namespace
