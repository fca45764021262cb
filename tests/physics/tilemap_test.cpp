// Tilemaps: parsing, draw and collide indices, tile-accurate overlaps, the
// tiles handed to overlap callbacks, special animated tiles, bad map texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/collision.hpp"
#include "engine/tilemap.hpp"
#include "view_fixture.hpp"

using namespace engine;

namespace {

// The position in the array is the tile number, so tests can look up the expected pixel directly.
// No entry is black, which keeps a drawn tile distinct from the empty background.
const Color TILE_COLORS[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};

// One row of 8x8 tiles, tile n filled with TILE_COLORS[n].
std::shared_ptr<Image> tileset(int count) {
    // The count may not exceed the five entries of TILE_COLORS, which the loop indexes without a
    // check.
    auto img = std::make_shared<Image>(8 * count, 8);
    for (int t = 0; t < count; ++t) img->fillRect(8 * t, 0, 8, 8, TILE_COLORS[t]);
    return img;
}

// Tiles below drawIndex are left undrawn and tiles from collideIndex up are solid, so an index of
// 99 switches one of the two off. The load is checked with EXPECT because the ASSERT macros cannot
// be used in a function that returns a value; the map is returned even if loading failed.
std::shared_ptr<Tilemap> makeMap(const std::string& text, int drawIndex, int collideIndex, int tiles = 4) {
    auto map = std::make_shared<Tilemap>();
    EXPECT_TRUE(map->loadMapFromCSV(text, tileset(tiles), 8, 8, drawIndex, collideIndex, "test map"))
        << map->error();
    return map;
}

// worldBounds() hands out a reference to shared state that outlives a test, so the fixture saves
// the old value, sets its own and puts the old one back.
class TilemapTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = worldBounds();
        worldBounds() = {-1000, -1000, 4000, 4000};
    }
    void TearDown() override { worldBounds() = saved_; }
    Rect saved_;
};

TEST_F(TilemapTest, ReadsRowsAtEitherLineEndAndCellsAtCommas) {
    // All four texts describe the same 3x2 map: line ends at the end of the text add no row, and
    // spaces around a number are ignored.
    const char* texts[] = {"1,2,3\r\n4,5,6\r\n", "1,2,3\r\n4,5,6", "1,2,3\n4,5,6\n\n", " 1, 2 ,3\n4,5,6"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        auto map = makeMap(t, 0, 1);
        ASSERT_EQ(map->widthInTiles(), 3);
        ASSERT_EQ(map->heightInTiles(), 2);
        EXPECT_EQ(map->getTile(2, 0), 3);
        EXPECT_EQ(map->getTile(0, 1), 4);
        EXPECT_DOUBLE_EQ(map->width, 24);
        EXPECT_DOUBLE_EQ(map->height, 16);
    }
    auto huge = makeMap("99999999999999999999,-7", 0, 1);
    // A number too large for an int is held at INT_MAX instead of failing the load, and negative
    // numbers are accepted as they are. A lookup outside the map answers -1.
    EXPECT_EQ(huge->getTile(0, 0), INT_MAX);
    EXPECT_EQ(huge->getTile(1, 0), -7);
    EXPECT_EQ(huge->getTile(5, 5), -1);
}

// Rows and cells in the message count from 1. A semicolon does not separate cells, so "1;2" is one
// bad cell, and a text made only of line ends counts as empty.
TEST_F(TilemapTest, AMalformedTextIsAnErrorNamingItsAsset) {
    struct Case {
        const char* text;
        const char* detail;
    } cases[] = {
        {"1,2\r\n3,x\r\n", "row 2, cell 2"},
        {"1,2\n3\n", "row 2 has 1 cells"},
        {"1,,2", "row 1, cell 2"},
        {"\r\n\r\n", "empty"},
        {"1;2", "row 1, cell 1"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.text);
        Tilemap map;
        EXPECT_FALSE(map.loadMapFromCSV(c.text, tileset(4), 8, 8, 0, 1, "data/Map-9-01-Wall.txt"));
        EXPECT_NE(map.error().find("data/Map-9-01-Wall.txt"), std::string::npos) << map.error();
        EXPECT_NE(map.error().find(c.detail), std::string::npos) << map.error();
        // A failed load leaves a map of no size that can still be asked for overlaps and reports
        // none.
        EXPECT_EQ(map.widthInTiles(), 0);
        Object o(0, 0, 8, 8);
        EXPECT_FALSE(map.overlaps(o));
    }
    testing_support::ScopedAssets assets;
    Tilemap missing;
    EXPECT_FALSE(missing.loadMapFromAsset("data/Nowhere.txt", "assets/images/none.png"));
    EXPECT_NE(missing.error().find("data/Nowhere.txt"), std::string::npos);
}

TEST_F(TilemapTest, LoadsFromAssetsByTheirIds) {
    testing_support::ScopedAssets assets;
    assets->addText("data/Map-9-02-Back.txt", "0,1\r\n2,3\r\n");
    assets->addImage("assets/images/test-tiles.png", tileset(4));
    Tilemap map;
    ASSERT_TRUE(map.loadMapFromAsset("data/Map-9-02-Back.txt", "assets/images/test-tiles.png", 8, 8, 0, 99));
    EXPECT_EQ(map.getTile(1, 1), 3);
    // The tile count comes from the image, 32 / 8 = 4, and not from the numbers used in the map
    // text.
    EXPECT_EQ(map.tileCount(), 4);
}

TEST_F(TilemapTest, TilesBelowTheDrawIndexAreNotDrawn) {
    ViewFixture fx;
    auto map = makeMap("0,1,2\n3,0,1\n", 1, 99);
    map->x = 16;
    fx.state().add(map);
    auto view = fx.view();
    EXPECT_EQ(view->get(16 + 4, 4), colors::BLACK);  // tile 0 below the draw index
    EXPECT_EQ(view->get(16 + 12, 4), TILE_COLORS[1]);
    EXPECT_EQ(view->get(16 + 20, 7), TILE_COLORS[2]);
    // This is the first pixel of row 1 and the check above it the last pixel row of row 0, so
    // together they pin the boundary between the rows.
    EXPECT_EQ(view->get(16 + 0, 8), TILE_COLORS[3]);
    EXPECT_EQ(view->get(16 + 12, 12), colors::BLACK);
    EXPECT_EQ(view->get(15, 4), colors::BLACK);  // the map's x moved it
    // The camera scrolls the map with it.
    fx.game().camera.scroll = {8, 0};
    view = fx.view();
    // After scrolling by 8, screen x 20 shows world x 28, which is 12 pixels into the map and thus
    // in cell 1, where tile 1 is drawn.
    EXPECT_EQ(view->get(16 + 4, 4), TILE_COLORS[1]);
}

TEST_F(TilemapTest, TilesAtOrAboveTheCollideIndexAreSolid) {
    // Column 0 holds tile 1 (not solid), column 2 tile 2 (solid).
    auto map = makeMap("0,0,0\n0,0,0\n0,0,0\n1,0,2\n", 0, 2);
    auto through = std::make_shared<Object>(0, 0, 8, 8);
    auto lands = std::make_shared<Object>(16, 0, 8, 8);
    for (auto& b : {through, lands}) b->acceleration.y = 300;
    // The bodies move first and are then separated from the map, so the final checks see resolved
    // positions. Sixty steps are one second, enough for a free fall of about 150 pixels, far past
    // the map's bottom at 32.
    for (int i = 0; i < 60; ++i) {
        through->update(STEP);
        lands->update(STEP);
        map->update(STEP);
        collide(*through, *map);
        collide(*lands, *map);
    }
    EXPECT_GT(through->y, 32);
    // The solid tile is in row 3, whose top edge is at y 24, so the body has to rest with its
    // bottom exactly there.
    EXPECT_DOUBLE_EQ(lands->y + lands->height, 24);
    EXPECT_TRUE(lands->isTouching(side::FLOOR));
    EXPECT_EQ(lands->velocity.y, 0);
}

TEST_F(TilemapTest, OverlapsIsTileAccurate) {
    // Tile 5 lies beyond the four tiles of the image and is solid all the same: collision goes by
    // the number in the map. Its cell spans 8 to 16 on both axes.
    auto map = makeMap("0,0,0\n0,5,0\n", 0, 1, 4);
    struct Case {
        double x, y;
        // Touching edges or corners does not count as a hit, but any shared area does: at (15.5,
        // 15) the overlap is only 0.5 by 1 pixel.
        bool hit;
    } cases[] = {{0, 0, false}, {4, 4, true}, {8, 0, false} /* touches the cell's top edge */, {15.5, 15, true},
                 {16, 8, false}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Object o(c.x, c.y, 8, 8);
        EXPECT_EQ(map->overlaps(o), c.hit);
    }
    map->x = 100;  // the map may move
    // With the map at x 100 the solid cell starts at 108, and the place it covered before must be
    // free again.
    Object moved(108, 8, 8, 8);
    EXPECT_TRUE(map->overlaps(moved));
    Object old(8, 8, 8, 8);
    EXPECT_FALSE(map->overlaps(old));
}

TEST_F(TilemapTest, CallbacksReceiveTileObjectsRowByRowInOperandOrder) {
    auto map = makeMap("1,1,1\n1,1,1\n1,1,1\n", 0, 1);
    // The body spans 4 to 12 on both axes and so reaches columns 0 and 1 of rows 0 and 1, four of
    // the nine solid tiles.
    auto b = std::make_shared<Object>(4, 4, 8, 8);
    std::vector<std::string> seen;
    auto record = [&](Object& x, Object& y) {
        auto* t = dynamic_cast<Tile*>(&y);
        bool tileSecond = t != nullptr;
        // The tile is looked for in the second argument first and then in the first, and the
        // prefix records where it was found. "b:" means the body came first, as in overlap(*b,
        // *map), and "t:" the tile.
        if (!t) t = dynamic_cast<Tile*>(&x);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->immovable);
        EXPECT_DOUBLE_EQ(t->x, t->column * 8.0);
        seen.push_back(std::string(tileSecond ? "b:" : "t:") + std::to_string(t->column) + "," +
                       std::to_string(t->row));
    };
    EXPECT_TRUE(overlap(*b, *map, record));
    EXPECT_TRUE(overlap(*map, *b, record));
    EXPECT_EQ(seen, (std::vector<std::string>{"b:0,0", "b:1,0", "b:0,1", "b:1,1", "t:0,0", "t:1,0", "t:0,1",
                                              "t:1,1"}));
}

// After the jump the body spans 12 to 16, entirely inside the wall and closer to its far side: 4
// pixels to the right edge against 8 to the left. The collision has to use the path travelled,
// which puts the body back at x 4, touching with its right side.
TEST_F(TilemapTest, AFastBodyDoesNotTunnelThroughAThinWall) {
    // One solid column at x 8..16; in one step the body jumps from x 0 to 12.
    auto map = makeMap("0,3,0,0\n0,3,0,0\n", 0, 1);
    auto b = std::make_shared<Object>(0, 4, 4, 4);
    b->velocity.x = 720;  // 12 px per step
    b->update(STEP);
    EXPECT_DOUBLE_EQ(b->x, 12);
    collide(*b, *map);
    EXPECT_DOUBLE_EQ(b->x + b->width, 8);
    EXPECT_TRUE(b->isTouching(side::RIGHT));
}

TEST_F(TilemapTest, SpecialTilesAnimateInStep) {
    // Row 0: dry, surface, surface; row 1: three body cells (tile 4).
    auto map = makeMap("0,1,1\n2,2,2\n", 1, 1, 5);
    std::vector<std::optional<SpecialTile>> specials;
    // The special tiles are given one per cell in the order of data(), row by row, with an empty
    // optional for each ordinary cell.
    for (int v : map->data()) {
        // Surface cells cycle through four frames at 4 per second, so each frame lasts a quarter
        // second. Frame 0 is drawn even though the draw index is 1, since that limit does not
        // apply to an animation's frames.
        if (v == 1) specials.push_back(SpecialTile{1, {0, 1, 2, 3}, 4, true});
        else if (v == 2) specials.push_back(SpecialTile{2, {4}, 4, true});
        else specials.push_back(std::nullopt);
    }
    map->setSpecialTiles(specials);
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(map->drawnTile(1, 0), map->drawnTile(2, 0));
        EXPECT_EQ(map->drawnTile(0, 1), 4);  // a body cell draws tile 4, not tile 2
        // The dry cell holds an ordinary tile 0, which is below the draw index, so -1 reports that
        // nothing is drawn there.
        EXPECT_EQ(map->drawnTile(0, 0), -1);
        frames.push_back(map->drawnTile(1, 0));
        for (int s = 0; s < 15; ++s) map->update(STEP);  // a quarter second
    }
    // Six rounds run past the four frames, which shows the cycle starting over at 0.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));

    ViewFixture fx;
    fx.state().add(map);
    auto view = fx.view();
    EXPECT_EQ(view->get(12, 4), TILE_COLORS[map->drawnTile(1, 0)]);
    EXPECT_EQ(view->get(4, 12), TILE_COLORS[4]);
}

// The map is still in the state when it is destroyed, so besides the repeated calls and the
// overlap queries the last line also draws a state holding a destroyed map. The test's own pointer
// keeps the object alive throughout.
TEST_F(TilemapTest, KillAfterDestroyIsHarmless) {
    ViewFixture fx;
    auto map = makeMap("1,1\n1,1\n", 0, 1);
    fx.state().add(map);
    map->destroy();
    map->kill();
    map->destroy();
    Object o(0, 0, 8, 8);
    EXPECT_FALSE(map->overlaps(o));
    EXPECT_FALSE(overlap(o, *map));
    fx.view();
}

}  // namespace
