// The room compiler: room sources to layer grids, autotiled, in the exact
// text format the game reads.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "grid.hpp"
#include "source.hpp"
#include "tileset.hpp"

namespace {

using rooms::IntGrid;

// Rock: the tile for each neighbourhood is 20 + its mask; the plain middle
// also has variant 50 and the deep middle 60. Back: 70 + mask. A prop: 80 + mask.
const char* TILESET =
    "tiles 100\n"
    "material rock solid\n"
    "  masks 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35\n"
    "  fill 50\n"
    "  deep 60 distance 3\n"
    "material ledge solid\n"
    "  masks 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40\n"
    "  top-decor 5 chance 100\n"
    "material wall back\n"
    "  masks 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85\n"
    "material tree prop\n"
    "  masks 86 86 86 86 86 86 86 86 86 86 86 86 86 86 86 87\n";

// Gives the tests one parsed tileset and a loader that knows it by the name "test". The compiler
// asks the loader for the tileset that a source names, so no files are needed.
class Compile : public ::testing::Test {
protected:
    // Runs before each test. A failed assertion here is fatal, so the test body is skipped and
    // does not go on without a tileset.
    void SetUp() override {
        std::string err;
        std::optional<rooms::TilesetInfo> info = rooms::readTileset("test", TILESET, err);
        ASSERT_TRUE(info) << err;
        set_ = std::make_unique<rooms::TilesetInfo>(*info);
        // Answers an unknown name with a null pointer and a message in e; the faulty-source test
        // expects to find that message in error_.
        loader_ = [this](const std::string& name, std::string& e) -> const rooms::TilesetInfo* {
            if (name == "test") return set_.get();
            e = "no tileset " + name;
            return nullptr;
        };
    }
    // Clears the last message first, so a loop over faulty sources cannot match words left by the
    // one before.
    std::optional<rooms::CompiledRoom> compile(const std::string& text) {
        error_.clear();
        return rooms::compileRoom(text, loader_, error_);
    }
    // Owns the tileset that loader_ hands out as a plain pointer, so it has to live as long as
    // compile() may be called.
    std::unique_ptr<rooms::TilesetInfo> set_;
    rooms::TilesetLoader loader_;
    std::string error_;
};

TEST_F(Compile, WritesEveryLayerInTheGameFormat) {
    auto room = compile(
        "rooms 5\ntileset test\nlegend\nR wall=rock\nc treas=1\nS enemy=1\nb break=3\n@ start\nD door\nmap\n"
        "RRRR\n"
        "R.cR\n"
        "RSbR\n"
        "R@DR\n"
        "RRRR\n"
        "end\n");
    ASSERT_TRUE(room) << error_;
    // Rows end in CR LF, the last one too, and columns are split by bare commas. The coin drawn at
    // column 2 of row 1 is the 1 in the second line.
    EXPECT_EQ(rooms::writeGrid(room->treas), "0,0,0,0\r\n0,0,1,0\r\n0,0,0,0\r\n0,0,0,0\r\n0,0,0,0\r\n");
    EXPECT_EQ(rooms::writeGrid(room->enemy), "0,0,0,0\r\n0,0,0,0\r\n0,1,0,0\r\n0,0,0,0\r\n0,0,0,0\r\n");
    EXPECT_EQ(rooms::writeGrid(room->brk), "0,0,0,0\r\n0,0,0,0\r\n0,0,3,0\r\n0,0,0,0\r\n0,0,0,0\r\n");
    // The frame of rock: corners join the room's edge and their two rock
    // neighbours; the side walls face the open middle.
    EXPECT_TRUE(room->wall.at(0, 0) == 35 || room->wall.at(0, 0) == 50) << room->wall.at(0, 0);
    // A mask adds 1 for a joined neighbour above, 2 to the right, 4 below and 8 to the left, and
    // the room's edge counts as joined. Here the right side is open, so the mask is 13 and the
    // tile 33.
    EXPECT_EQ(room->wall.at(0, 2), 20 + (1 | 4 | 8));   // left wall: open to the right
    EXPECT_EQ(room->wall.at(3, 2), 20 + (1 | 2 | 4));   // right wall: open to the left
    EXPECT_EQ(room->wall.at(1, 0), 20 + (1 | 2 | 8));   // roof: open below
    // Nothing lies under the last row, yet its bit 4 is set because the edge counts as joined:
    // mask 14, tile 34.
    EXPECT_EQ(room->wall.at(2, 4), 20 + (2 | 4 | 8));   // floor: open above
    EXPECT_EQ(room->wall.at(1, 1), 0);
    EXPECT_EQ(room->doorMarks, (std::vector<rooms::Cell>{{2, 3}}));
    EXPECT_EQ(room->startMarks, (std::vector<rooms::Cell>{{1, 3}}));
    EXPECT_EQ(room->rooms, std::vector<int>{5});
    // Water and overlay exist just when the source asks for them, as the test of the extra wall
    // column does.
    EXPECT_FALSE(room->water);
    EXPECT_FALSE(room->overlay);
}

TEST_F(Compile, TheMiddleOfAMassVariesAndDeepensStably) {
    std::string map;
    // Twelve rows of solid rock with a single hole at (6,6), so the tiles differ by their distance
    // from that hole.
    for (int r = 0; r < 12; ++r) map += (r == 6 ? std::string("RRRRRR.RRRRR") : std::string(12, 'R')) + "\n";
    const std::string src = "rooms 0\ntileset test\nlegend\nR wall=rock\nmap\n" + map + "end\n";
    auto a = compile(src), b = compile(src);
    ASSERT_TRUE(a && b) << error_;
    EXPECT_EQ(a->wall, b->wall);  // the same source gives the same grids
    std::map<int, int> seen;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c) ++seen[a->wall.at(c, r)];
    // Mask 15, joined on all sides, gives tile 20 + 15. Looking up a tile that was not placed adds
    // it with a count of 0, which fails the check.
    EXPECT_GT(seen[35], 0);  // the plain middle near the hole
    EXPECT_GT(seen[50], 0);  // its variant
    EXPECT_GT(seen[60], 0);  // the deep middle, far from the hole
    EXPECT_EQ(a->wall.at(6, 5), 20 + (1 | 2 | 8));  // the rock over the hole is open below
    // The hole is two columns and two rows away. That counts as 2, not 4, so the material's deep
    // distance of 3 is not met.
    EXPECT_NE(a->wall.at(4, 4), 60);                // two cells from the hole is not deep yet
    // Five cells from the hole but one from the room's edge: the edge does not count as an
    // opening.
    EXPECT_EQ(a->wall.at(1, 1), 60);
}

TEST_F(Compile, BacksJoinWallsAndPropsOnlyThemselves) {
    auto room = compile(
        "rooms 0\ntileset test\nlegend\nR wall=rock\nmap\n"
        "RRRRR\n"
        "R...R\n"
        "R...R\n"
        "RRRRR\n"
        "end\n"
        "back-legend\nw back=wall\nt back=tree\nback\n"
        ".....\n"
        ".www.\n"
        ".t...\n"
        ".....\n"
        "end\n");
    ASSERT_TRUE(room) << error_;
    // (1,1): wall above and to the left, back to the right, nothing below.
    EXPECT_EQ(room->back.at(1, 1), 70 + (1 | 2 | 8));
    // Tile 87 would need mask 15, a tree joined on all four sides.
    EXPECT_EQ(room->back.at(1, 2), 86);  // a lone tree
    EXPECT_EQ(room->back.at(3, 2), 0);
}

TEST_F(Compile, DecorationGrowsOnTopOfItsMaterialInFreeCellsOnly) {
    auto room = compile(
        "rooms 0\ntileset test\nlegend\nR wall=rock\nL wall=ledge\nc treas=1\nmap\n"
        "RRRRR\n"
        "R.c.R\n"
        "RLLLR\n"
        "RRRRR\n"
        "end\n");
    ASSERT_TRUE(room) << error_;
    // With a chance of 100 the ledge's decoration does not depend on luck. It lands in the cell
    // above the ledge, in the wall layer.
    EXPECT_EQ(room->wall.at(1, 1), 5);
    EXPECT_EQ(room->wall.at(2, 1), 0);  // the coin's cell stays clear
    EXPECT_EQ(room->wall.at(3, 1), 5);
}

TEST(CompileAllSolid, DecorationGoesToTheBackWhereEveryWallTileIsSolid) {
    std::string err;
    std::optional<rooms::TilesetInfo> set = rooms::readTileset(
        "solid",
        "tiles 100\nwalls all-solid\nmaterial rock solid\n  masks 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35\n"
        "  top-decor 5 chance 100\nmaterial panel back\n  masks 70 70 70 70 70 70 70 70 70 70 70 70 70 70 70 70\n",
        err);
    ASSERT_TRUE(set) << err;
    // Returns the one tileset for any name, as a pointer into `set`, which has to outlive the call
    // to compileRoom().
    rooms::TilesetLoader loader = [&](const std::string&, std::string&) { return &*set; };
    auto room = rooms::compileRoom(
        "rooms 0\ntileset solid\nlegend\nR wall=rock\nc treas=1\nmap\nRRRRR\nR.c.R\nRRRRR\nend\n"
        "back-legend\np back=panel\nback\n.....\n...p.\n.....\nend\n",
        loader, err);
    ASSERT_TRUE(room) << err;
    // On the rock's top: the decoration is drawn in the back, also behind the
    // coin, but never over a back the room sets, and nothing in the wall.
    EXPECT_EQ(room->back.at(1, 1), 5);
    // In the ledge test above, a coin kept the decoration out of its cell; that does not hold when
    // it goes to the back.
    EXPECT_EQ(room->back.at(2, 1), 5);
    EXPECT_EQ(room->back.at(3, 1), 70);
    // In this set any wall tile is solid, so a decoration written here would block the cell.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(room->wall.at(c, 1), 0);
}

TEST_F(Compile, TheExtraWallColumnAndTheOverlay) {
    auto room = compile(
        "rooms 0\ntileset test\nextra-wall-column\noverlay solid\nwater\nlegend\nR wall=rock\n~ water=1\nmap\n"
        "RRRR\n"
        "R~.R\n"
        "RRRR\n"
        "end\n");
    ASSERT_TRUE(room) << error_;
    // The map is four columns wide. The wall layer keeps them all, and the other layers lose the
    // last one, so they end up with three.
    EXPECT_EQ(room->wall.cols(), 4);
    EXPECT_EQ(room->treas.cols(), 3);
    EXPECT_EQ(room->back.cols(), 3);
    ASSERT_TRUE(room->water);
    EXPECT_EQ(room->water->at(1, 1), 1);
    ASSERT_TRUE(room->overlay);
    EXPECT_EQ(room->overlay->cols(), 3);
    // Over its three columns the overlay repeats the wall's solid tiles and holds 0 where the room
    // is open.
    EXPECT_EQ(room->overlay->at(0, 0), room->wall.at(0, 0));
    EXPECT_EQ(room->overlay->at(1, 1), 0);
}

TEST_F(Compile, AFaultySourceNamesItsLineAndColumn) {
    const std::string head = "rooms 0\ntileset test\nlegend\nR wall=rock\nmap\n";
    const std::pair<std::string, std::string> bad[] = {
        {head + "RRR\nRQR\nRRR\nend\n", "line 7: column 1: character 'Q' is not in the legend"},
        {head + "RRR\nRR\nRRR\nend\n", "line 7: map row is 2 characters wide"},
        {head + "RRR\n", "missing its end"},
        {"rooms 0\ntileset test\nlegend\nR wall=granite\nmap\nR\nend\n", "line 4: tileset test has no material"},
        {"rooms 0\ntileset test\nlegend\nR back=rock\nmap\nR\nend\n", "is a wall material, not a back"},
        {"rooms 0\ntileset test\nlegend\nR wall=200\nmap\nR\nend\n", "beyond the 100 tiles"},
        {"rooms 0\ntileset nope\nlegend\n", "no tileset nope"},
        {"tileset test\nlegend\nR wall=rock\nmap\nR\nend\n", "no \"rooms\" line"},
        {"rooms 0\ntileset test\nlegend\nR wall=rock\nR treas=1\nmap\nR\nend\n", "defined twice"},
    };
    // The expected words are just a part of the message, so its wording may grow around them.
    for (const auto& [text, words] : bad) {
        EXPECT_FALSE(compile(text)) << text;
        EXPECT_NE(error_.find(words), std::string::npos) << "got: " << error_;
    }
}

TEST(TilesetDescription, RejectsWhatItCannotUse) {
    // Tiles count from 0, so with "tiles 10" the last usable one is 9 and the 10 in the second
    // text is already too high.
    const std::pair<const char*, const char*> bad[] = {
        {"material a solid\n  masks 1 2 3\n", "needs 16"},
        {"tiles 10\nmaterial a solid\n  masks 1 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6\n", "beyond the 10 tiles"},
        {"tiles 10\nmaterial a lava\n", "unknown kind"},
        {"tiles 10\nmaterial a solid\n", "no masks line"},
        {"tiles 10\n  fill 1\n", "outside a material"},
        {"material a solid\n", "no \"tiles"},
        {"tiles 10\nwalls all-solid\nmaterial a deco\n  masks 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7\n", "belongs to the back"},
        {"tiles 10\nwalls some-solid\n", "walls all-solid"},
    };
    for (const auto& [text, words] : bad) {
        std::string err;
        EXPECT_FALSE(rooms::readTileset("t", text, err)) << text;
        EXPECT_NE(err.find(words), std::string::npos) << "got: " << err;
    }
}

TEST(WholeRoomText, RoundTripsItsLayers) {
    IntGrid a(3, 2), b(3, 2);
    a.set(1, 1, 7);
    b.set(2, 0, 203);
    const std::string text = rooms::writeWholeRoom({{"back_layer", a}, {"wall_layer", b}});
    // rfind() with position 0 can match just at the very start, so this tests how the text begins:
    // a header line before each layer, in the order given.
    EXPECT_EQ(text.rfind("// Layer: back_layer\r\n0,0,0\r\n0,7,0\r\n// Layer: wall_layer\r\n", 0), 0u);
    std::string err;
    auto layers = rooms::readWholeRoom(text, err);
    ASSERT_TRUE(layers) << err;
    ASSERT_EQ(layers->size(), 2u);
    EXPECT_EQ((*layers)[1].name, "wall_layer");
    EXPECT_EQ((*layers)[1].grid, b);
    // Numbers with no layer header before them are refused, and so is a layer whose rows differ in
    // width, as in the next line.
    EXPECT_FALSE(rooms::readWholeRoom("0,1\r\n", err));
    EXPECT_FALSE(rooms::readWholeRoom("// Layer: x\r\n0,1\r\n0\r\n", err));
}

}  // namespace
