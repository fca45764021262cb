// The layer-grid parse and the counts a room definition makes.
#include <gtest/gtest.h>

#include "level/RoomDef.hpp"

namespace {

// Feeds short comma-separated layer texts to a room definition and checks what comes out. The
// parse test takes rough text and expects a usable grid, while the problem test expects a
// complaint about several of the same faults, such as bare LF or a short row. The count and grid
// tests build a room through one helper whose enemy, breakable and wall texts default to a single
// row of two zeros, so a test spells out the layers it is about.
RoomDef makeRoom(const std::string& treas, const std::string& enemy = "0,0\r\n", const std::string& brk = "0,0\r\n",
                 const std::string& wall = "0,0\r\n") {
    return RoomDef(3, "0,0\r\n", "assets/images/tiles.png", wall, "assets/images/tiles.png", treas, enemy, {}, brk,
                   std::make_shared<BackList>(), 4);
}

struct ParseCase {
    const char* name;
    std::string text;
    Grid expected;
};

TEST(GridParse, ReadsTheCasesOfTheFormat) {
    // The first line that holds a comma sets the width, so in the "7" case the row 1,2 makes the
    // grid two wide and the bare 7 and 9 drop out.
    const ParseCase cases[] = {
        {"two rows with CR LF", "0,1,2\r\n3,4,5\r\n", {{0, 1, 2}, {3, 4, 5}}},
        {"no final line break", "0,1,2\r\n3,4,5", {{0, 1, 2}, {3, 4, 5}}},
        {"LF only", "0,1,2\n3,4,5\n", {{0, 1, 2}, {3, 4, 5}}},
        {"short row padded with zeros", "1,2,3\r\n1,2\r\n", {{1, 2, 3}, {1, 2, 0}}},
        {"long row cut to the width", "1,2,3\r\n4,5,6,7\r\n", {{1, 2, 3}, {4, 5, 6}}},
        {"line without a comma is not a row", "7\r\n1,2\r\n\r\n9\r\n3,4\r\n", {{1, 2}, {3, 4}}},
        {"one-column grid has no rows", "1\r\n2\r\n3\r\n", {}},
        {"empty text", "", {}},
        {"a cell reads its leading digits", "12x,ab,\r\n", {{12, 0, 0}}},
        {"three-digit tiles", "203,100,0\r\n", {{203, 100, 0}}},
        {"signs and spaces read 0", "-5, 7,+3\r\n", {{0, 0, 0}}},
        {"a long digit run saturates", "99999999999999999999,1\r\n", {{2147483647, 1}}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(RoomDef::parseGrid(c.text), c.expected) << c.name;
}

TEST(GridParse, FinalLineBreakMakesNoDifference) {
    EXPECT_EQ(RoomDef::parseGrid("1,0,5\r\n0,2,0\r\n"), RoomDef::parseGrid("1,0,5\r\n0,2,0"));
}

TEST(GridParse, NamesWhatIsWrongWithAMalformedText) {
    // An empty optional means the text is well formed; a missing final line break is accepted too.
    EXPECT_FALSE(RoomDef::gridProblem("0,1,2\r\n3,4,5\r\n"));
    EXPECT_FALSE(RoomDef::gridProblem("0,1,2\r\n3,4,5"));
    // Each text is paired with a fragment of the message it must produce. The byte prefix is a
    // separate literal because a hex escape would otherwise swallow the 0 that follows it.
    const std::pair<const char*, const char*> bad[] = {
        {"", "empty"},
        {"0,1,2\n3,4,5\n", "CR LF"},
        {"0,1,2\r\n3,4\r\n", "row 2 has 2 cells"},
        {"0\r\n1\r\n", "fewer than two cells"},
        {"0,,2\r\n", "empty"},
        {"0,a,2\r\n", "not a digit"},
        {"0, 1\r\n", "not a digit"},
        {"07,1\r\n", "leading zero"},
        {"1000,1\r\n", "out of range"},
        {"\xEF\xBB\xBF" "0,1\r\n", "not a digit"},
        {"0,1\r\n\r\n", "row 2"},
    };
    for (const auto& [text, words] : bad) {
        std::optional<std::string> problem = RoomDef::gridProblem(text);
        // Stops the test before an empty optional could be dereferenced below.
        ASSERT_TRUE(problem) << text;
        EXPECT_NE(problem->find(words), std::string::npos) << *problem;
    }
}

TEST(RoomDefCounts, CountsCoinsOnly) {
    // Five coins and three elevator cells.
    RoomDef def = makeRoom("1,5,1,0\r\n1,5,5,1\r\n0,0,1,0\r\n");
    // Value 1 is what counts: two in the first row, two in the second and one in the third; the
    // three 5s add nothing.
    EXPECT_EQ(def.TCount, 5);
}

TEST(RoomDefCounts, CountsEnemiesButNotHazards) {
    RoomDef def = makeRoom("0,0\r\n", "1,9,10,12\r\n17,18,19,13\r\n");
    EXPECT_EQ(def.ECount, 4);  // 1, 9, 18, 19
}

TEST(RoomDefGrids, SnapshotsAreSeparateCopies) {
    RoomDef def = makeRoom("1,1\r\n0,1\r\n", "1,0\r\n0,2\r\n", "3,0\r\n0,0\r\n", "40,0\r\n0,41\r\n");
    EXPECT_EQ(def.TreasureDefs, def.oTreasureDefs);
    // Edits the working grids and then reads the o-prefixed ones, which would change too if the
    // storage were shared.
    def.TreasureDefs[0][1] = 0;
    def.EnemyDefs[1][1] = 0;
    def.BreakDefs[0][0] = 0;
    EXPECT_EQ(def.oTreasureDefs[0][1], 1);
    EXPECT_EQ(def.oEnemyDefs[1][1], 2);
    EXPECT_EQ(def.oBreakDefs[0][0], 3);
    EXPECT_EQ(def.WallArr, (Grid{{40, 0}, {0, 41}}));
}

TEST(RoomDefGrids, KeepsTheTextsOfThePictureLayersAndTheDefaults) {
    RoomDef def = makeRoom("0,0\r\n");
    EXPECT_EQ(def.BackMap, "0,0\r\n");
    EXPECT_EQ(def.WallMap, "0,0\r\n");
    EXPECT_FALSE(def.WaterMap.has_value());
    EXPECT_EQ(def.FirstSolid, 13);
    EXPECT_EQ(def.Effect, 0);
    EXPECT_EQ(def.pStartX, -1);
    EXPECT_EQ(def.pStartY, -1);
    EXPECT_EQ(def.Boss, -1);
    EXPECT_EQ(def.loopTrack, -1);
    EXPECT_EQ(def.RoomNo, 3);
    EXPECT_EQ(def.music, 4);
}

TEST(RoomDefGrids, AWiderWallGridKeepsItsOwnWidth) {
    // The final room's wall grid has one column more than its object layers.
    RoomDef def = makeRoom("0,0\r\n0,0\r\n", "0,0\r\n0,0\r\n", "0,0\r\n0,0\r\n", "0,0,88\r\n0,0,88\r\n");
    // Width comes from each grid's own text: 2 for treasure, 3 for walls.
    EXPECT_EQ(def.TreasureDefs[0].size(), 2u);
    EXPECT_EQ(def.WallArr[0].size(), 3u);
}

}  // namespace
