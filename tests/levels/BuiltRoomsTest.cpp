// The rooms and tilesets the build made, and the room tools as the build
// runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "check.hpp"
#include "engine/image.hpp"
#include "grid.hpp"
#include "level/PlayState.hpp"
#include "level/RoomTable.hpp"
#include "load.hpp"
#include "roomnames.hpp"
#include "test_support.hpp"
#include "tileset.hpp"

namespace {

namespace fs = std::filesystem;
using roomtable::Layer;

// Built grids and images are read from the build tree, while the tileset descriptions come from
// the source tree. Both roots are fixed at compile time, so the tests don't depend on the working
// directory.
const std::string CONTENT = std::string(KORVENAL_BINARY_DIR) + "/content";
const std::string TILESETS = std::string(KORVENAL_SOURCE_DIR) + "/content/rooms/tilesets";

// Puts a newline before each problem so the list can follow a label such as "level 3" in a failure
// message. An empty list gives an empty string.
std::string describe(const std::vector<mapcheck::Problem>& ps) {
    std::string s;
    for (const auto& p : ps) s += "\n  " + p.text();
    return s;
}

// Loading and rule checking are separate steps. A load problem ends the whole test, since rules
// checked on half-loaded rooms would mean little, while a broken rule is only recorded and the
// next level is still checked.
TEST(BuiltRooms, EveryLevelKeepsEveryRule) {
    for (int level = 0; level <= 5; ++level) {
        std::vector<mapcheck::Problem> problems;
        std::vector<mapcheck::RoomData> rooms = mapcheck::loadLevel(CONTENT, TILESETS, level, problems);
        ASSERT_TRUE(problems.empty()) << describe(problems);
        ASSERT_FALSE(rooms.empty());
        problems = mapcheck::checkLevel(rooms, 0);
        EXPECT_TRUE(problems.empty()) << "level " << level << describe(problems);
    }
}

// Loads the built texts into memory assets, lets DefineRooms build each level from them, then
// recounts every room by hand and compares the sums with the level's own totals.
TEST(BuiltRooms, TheCatalogueBuildsEachLevelFromTheEmbeddedGrids) {
    testing_support::ScopedAssets assets;
    for (const auto& entry : fs::recursive_directory_iterator(CONTENT + "/data")) {
        // Binary mode keeps the line ends exactly as the build wrote them, on every platform.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The id is the path below CONTENT with forward slashes, for example
        // "data/Map-1-05-Wall.txt". This is the form layerId returns, so a different root or
        // separator would make every lookup miss.
        assets->addText(fs::relative(entry.path(), CONTENT).generic_string(), text);
    }
    // The rooms and the current level are static and outlive a PlayState object, so they are reset
    // before the first level and again at the end for the tests that follow.
    PlayState::staticInit();
    for (int level = 0; level <= 5; ++level) {
        auto state = std::make_shared<PlayState>();
        // DefineRooms takes no argument and reads the level from this static, so it has to be set
        // first.
        PlayState::_current_level = level;
        state->DefineRooms();
        const roomtable::Range range = roomtable::levelRooms(level);
        int enemies = 0, coins = 0;
        // The range includes its last room, and room numbers index PlayState::rooms directly.
        for (int r = range.first; r <= range.last; ++r) {
            const RoomDef& def = *PlayState::rooms[r];
            const roomtable::RoomRow& row = *roomtable::room(r);
            for (Layer l : {Layer::BACK, Layer::WALL, Layer::TREAS, Layer::ENEMY, Layer::BREAK}) {
                // DefineRooms takes a missing layer as an empty grid without complaint, so a text
                // that was never embedded has to be caught here.
                std::optional<std::string> text = engine::Assets::getText(roomtable::layerId(row.stem, l));
                ASSERT_TRUE(text) << roomtable::layerId(row.stem, l);
                EXPECT_FALSE(RoomDef::gridProblem(*text)) << roomtable::layerId(row.stem, l);
            }
            // The checks below index the first row, so an empty grid must stop the test here. Row
            // counts are compared for the enemy and wall grids, but column counts only for the
            // breakable layer, because one room's walls are wider.
            ASSERT_FALSE(def.TreasureDefs.empty());
            EXPECT_EQ(def.EnemyDefs.size(), def.TreasureDefs.size());
            EXPECT_EQ(def.BreakDefs[0].size(), def.TreasureDefs[0].size());
            EXPECT_EQ(def.WallArr.size(), def.TreasureDefs.size());
            enemies += def.ECount;
            coins += def.TCount;
        }
        ASSERT_TRUE(state->enemyCount[level]);
        // Slot 0 holds the level's enemy total and slot 2 its coin total.
        EXPECT_EQ((*state->enemyCount[level])[0], enemies);
        EXPECT_EQ((*state->enemyCount[level])[2], coins);
        // Without these two checks, grids that parsed as all zeros would still agree with totals
        // of zero and pass.
        EXPECT_GT(enemies, 0) << "level " << level;
        EXPECT_GT(coins, 0) << "level " << level;
        if (level == 2) {
            // The final room's wall grid is one column wider than its other layers.
            EXPECT_EQ(PlayState::rooms[18]->WallArr[0].size(), 26u);
            EXPECT_EQ(PlayState::rooms[18]->TreasureDefs[0].size(), 25u);
        }
        // Rooms with water get their Water layer; the others none.
        for (int r = range.first; r <= range.last; ++r)
            EXPECT_EQ(PlayState::rooms[r]->WaterMap.has_value(), roomtable::room(r)->water) << "room " << r;
    }
    PlayState::staticInit();
}

TEST(BuiltRooms, TheTilesetsHaveTheTilesTheirDescriptionsName) {
    // Takes the same asset id the game uses and decodes the file from the build tree, so the
    // picture measured is the built one.
    auto load = [](const std::string& id) {
        std::ifstream in(CONTENT + "/" + id, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return engine::decodeImage(bytes, id);
    };
    for (roomtable::Tileset t : {roomtable::Tileset::OUTSIDE, roomtable::Tileset::TILES, roomtable::Tileset::ROCKET,
                                 roomtable::Tileset::ROCKET_INSIDE, roomtable::Tileset::FACTORY}) {
        std::string err;
        std::optional<rooms::TilesetInfo> info = rooms::loadTileset(TILESETS, rooms::tilesetName(t), err);
        ASSERT_TRUE(info) << err;
        auto image = load(roomtable::tilesetId(t));
        // Tiles are cut in reading order, so a tileset may have several rows.
        EXPECT_EQ(image->width() % 8, 0) << roomtable::tilesetId(t);
        EXPECT_EQ(image->height() % 8, 0) << roomtable::tilesetId(t);
        // The divisions are exact only when both sides are multiples of 8, which the two checks
        // above establish. A sheet of 800 by 8 px gives 100 * 1 = 100 tiles.
        EXPECT_EQ((image->width() / 8) * (image->height() / 8), info->tileCount) << roomtable::tilesetId(t);
        // Tile 0 is drawn everywhere a grid holds 0: it must be clear.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(engine::alphaOf(image->get(x, y)), 0);
        // Rooms that treat every wall tile as solid use only tilesets that say so.
        bool anyAllSolid = false;
        // With firstSolid at 1 every tile except the clear tile 0 is solid. One such room is
        // enough to set the flag, and the comparison works both ways: a description that claims
        // allSolid when no room relies on it fails too.
        for (const roomtable::RoomRow& row : roomtable::rooms())
            if (row.wallTiles == t && row.firstSolid == 1) anyAllSolid = true;
        EXPECT_EQ(info->allSolid, anyAllSolid) << roomtable::tilesetId(t);
    }
    // tiles.png is also every room's breakable block: exactly 100 tiles.
    EXPECT_EQ(load("assets/images/tiles.png")->width(), 800);
    // Backdrop pictures are single strips: trees are cut into 48 px squares and cave pieces into 8
    // px squares, so the height is fixed and only the width may grow, by whole tiles.
    auto trees = load("assets/images/trees.png");
    EXPECT_EQ(trees->height(), 48);
    EXPECT_EQ(trees->width() % 48, 0);
    auto caves = load("assets/images/CaveBacks.jpg");
    EXPECT_EQ(caves->height(), 8);
    EXPECT_EQ(caves->width() % 8, 0);
}

TEST(BuiltRooms, TheRocketClimbHangsANozzleOverEveryExhaustFlame) {
    // The rocket's flames burn at fixed points of the room, each centred 2 px
    // right of its point; the back layer draws a nozzle (tiles 144-152, three
    // rows of three) whose mouth is the row just above the point.
    std::string err;
    auto back = rooms::readGrid(*rooms::readFile(CONTENT + "/data/Map-4-01-Back.txt"), err);
    ASSERT_TRUE(back) << err;
    std::vector<std::pair<double, double>> flames;
    // Six flames stand 46.4 px apart, at x = 56, 102.4, 148.8, 195.2, 241.6 and 288. The fractions
    // are why the points are kept as doubles.
    for (int i = 0; i <= 5; ++i) flames.push_back({56 + 46.4 * i, 1520});
    for (auto p : {std::pair{16.0, 984.0}, {368.0, 984.0}, {88.0, 304.0}, {296.0, 304.0}}) flames.push_back(p);
    for (auto [x, y] : flames) {
        // Turns a point in pixels into the nozzle's middle column and its lowest row. For (56,
        // 1520), 58 / 8 truncates to column 7 and 1519 / 8 to row 189, so the nozzle fills columns
        // 6 to 8 and rows 187 to 189. Subtracting 1 from y is what picks the row above the point,
        // as 1520 / 8 would give 190.
        const int c = static_cast<int>((x + 2) / 8), mouth = static_cast<int>((y - 1) / 8);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(back->at(c - 1 + col, mouth - 2 + row), 144 + 3 * row + col)
                    << "flame at (" << x << ", " << y << ")";
    }
}

TEST(BuiltRooms, TheSnakesOverlayCoversRockOnly) {
    std::string err;
    auto cheat = rooms::readGrid(*rooms::readFile(CONTENT + "/data/TMP-Boss2-Cheat.txt"), err);
    auto walls = rooms::readGrid(*rooms::readFile(CONTENT + "/data/TMP-Boss2-Walls.txt"), err);
    ASSERT_TRUE(cheat && walls) << err;
    ASSERT_EQ(cheat->cols(), 28);
    ASSERT_EQ(cheat->rows(), 28);
    int covered = 0;
    for (int r = 0; r < 28; ++r)
        for (int c = 0; c < 28; ++c) {
            // Wall tiles from 34 up count as rock here. The overlay must repeat such a tile
            // exactly and hold 0 in every other cell, so that it never covers open space.
            if (walls->at(c, r) >= 34) {
                EXPECT_EQ(cheat->at(c, r), walls->at(c, r));
                ++covered;
            } else {
                EXPECT_EQ(cheat->at(c, r), 0);
            }
        }
    // More than 392 of the 784 cells must be covered. Otherwise two blank grids would satisfy the
    // loop above.
    EXPECT_GT(covered, 28 * 28 / 2);
}

// Only the format is checked for these grids, not the room rules, so a draft may be unfinished as
// a room but must still parse.
TEST(BuiltRooms, TheDraftsNobodyReadsAreCleanGrids) {
    for (const char* stem : {"data/Map-2-02-", "data/Map-2-03-", "data/Map-3-01-", "data/Map-3-02-"})
        for (Layer l : {Layer::BACK, Layer::WALL, Layer::TREAS, Layer::ENEMY, Layer::BREAK}) {
            std::string err;
            auto text = rooms::readFile(CONTENT + "/" + roomtable::layerId(stem, l));
            ASSERT_TRUE(text) << roomtable::layerId(stem, l);
            EXPECT_TRUE(rooms::readGrid(*text, err)) << roomtable::layerId(stem, l) << ": " << err;
        }
    // The lower labyrinth is dry, but a Water grid of its size is embedded.
    {
        std::string err;
        auto water = rooms::readGrid(*rooms::readFile(CONTENT + "/data/Map-6-05-Water.txt"), err);
        ASSERT_TRUE(water) << err;
        EXPECT_EQ(water->cols(), 60);
        EXPECT_EQ(water->rows(), 60);
        EXPECT_TRUE(water->allZero());
    }
    // These files keep five named layers in one text, so they are split by readWholeRoom instead
    // of being read as one grid each.
    for (const char* id : {"data/Map-1-1-01.txt", "data/Map-1-2-02.txt", "data/TMP-Boss2-Room.txt"}) {
        std::string err;
        auto text = rooms::readFile(CONTENT + "/" + id);
        ASSERT_TRUE(text) << id;
        auto layers = rooms::readWholeRoom(*text, err);
        ASSERT_TRUE(layers) << id << ": " << err;
        EXPECT_EQ(layers->size(), 5u);
        EXPECT_EQ(layers->front().name, "back_layer");
    }
}

// The two commands as the build runs them.
class RoomCommands : public ::testing::Test {
protected:
    // Each test gets its own directory, so files one test writes can't be picked up by another.
    void SetUp() override { dir_ = testing_support::makeTempDir(); }
    // Creates missing parent folders first, since opening a stream doesn't. The temporary stream
    // closes at the end of its statement, so the text is on disk before a command is started to
    // read it.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(dir_ + "/" + rel).parent_path());
        std::ofstream(dir_ + "/" + rel, std::ios::binary) << text;
    }
    std::string dir_;
};

// Gives the command the same levels the library check above covers, but through its own argument
// parsing and exit code.
TEST_F(RoomCommands, MapcheckPassesTheBuiltLevels) {
    auto result = testing_support::runProcess(std::string(KORVENAL_MAPCHECK) + " --content " + CONTENT +
                                              " --tilesets " + TILESETS +
                                              " --level 0 --level 1 --level 2 --level 3 --level 4 --level 5");
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(RoomCommands, MapcheckNamesTheRoomTheCellAndTheRule) {
    // Room 5's grids with a coin in the boss's arena.
    for (Layer l : {Layer::BACK, Layer::WALL, Layer::TREAS, Layer::ENEMY, Layer::BREAK}) {
        // Only this room's five layers are copied into the temporary content folder, which is why
        // the command is limited to --room 5.
        const std::string id = roomtable::layerId("data/Map-1-05-", l);
        write(id, *rooms::readFile(CONTENT + "/" + id));
    }
    std::string err;
    auto treas = rooms::readGrid(*rooms::readFile(CONTENT + "/data/Map-1-05-Treas.txt"), err);
    // Cells are given as column, then row, and the value 1 is a coin. The report names the cell in
    // the same order, as (10,12).
    treas->set(10, 12, 1);
    write("data/Map-1-05-Treas.txt", rooms::writeGrid(*treas));
    auto result = testing_support::runProcess(std::string(KORVENAL_MAPCHECK) + " --content " + dir_ +
                                              " --tilesets " + TILESETS + " --room 5");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("room 5 (data/Map-1-05-), cell (10,12): [boss-room]"), std::string::npos) << result.err;

    // A malformed grid is reported with its id.
    write("data/Map-1-05-Enemy.txt", "0,0\r\n0,x\r\n");
    // The coin is still in the treasure grid, so the test searches for the format message instead
    // of comparing the whole output. Rows and columns count from 0: the "x" is the second value of
    // the second line, hence row 1, column 1.
    result = testing_support::runProcess(std::string(KORVENAL_MAPCHECK) + " --content " + dir_ + " --tilesets " +
                                         TILESETS + " --room 5");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("[format] data/Map-1-05-Enemy.txt: row 1, column 1"), std::string::npos) << result.err;
}

TEST_F(RoomCommands, RoomcHoldsASourceToTheCataloguesDoorsAndStarts) {
    std::string source = *rooms::readFile(std::string(KORVENAL_SOURCE_DIR) + "/content/rooms/Map-1-05.txt");
    write("ok.txt", source);
    // The stem ties the source to its catalogue rooms and also names the output, so the wall layer
    // lands in data/Map-1-05-Wall.txt below the --out folder.
    auto result = testing_support::runProcess(std::string(KORVENAL_ROOMC) + " --source " + dir_ + "/ok.txt" +
                                              " --tilesets " + TILESETS + " --out " + dir_ + " --stem data/Map-1-05-");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The text must match the build's own wall grid byte for byte, line ends included.
    EXPECT_EQ(*rooms::readFile(dir_ + "/data/Map-1-05-Wall.txt"), *rooms::readFile(CONTENT + "/data/Map-1-05-Wall.txt"));

    // Without the boss rush's start cell the source no longer fits both rooms.
    const size_t at = source.find("R..@");
    // The edit depends on this piece of the drawing. If the map is redrawn the test stops here
    // with a clear failure, where replace would throw on npos.
    ASSERT_NE(at, std::string::npos);
    // Four characters replace four, so the row keeps its width and the missing start mark is the
    // only change.
    source.replace(at, 4, "R...");
    write("bad.txt", source);
    result = testing_support::runProcess(std::string(KORVENAL_ROOMC) + " --source " + dir_ + "/bad.txt" +
                                         " --tilesets " + TILESETS + " --out " + dir_ + " --stem data/Map-1-05-");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("start cell (3,11) that the map does not mark"), std::string::npos) << result.err;
}

}  // namespace
