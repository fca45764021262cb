// The room checker's own fixtures: a small room that keeps every rule, and
// one change per case that breaks exactly one rule and must be rejected.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "check.hpp"

namespace {

using mapcheck::Problem;
using mapcheck::RoomData;
using rooms::Cell;
using rooms::IntGrid;

// What a character of a fixture drawing puts in a cell.
struct Cellful {
    // The legend fills these fields by position, so their order is part of the drawing format: {0,
    // 0, 0, 2} is a block of code 2 and {0, 0, 18, 0, 2} is enemy 18 in water 2. A new field
    // belongs at the end, or the legend's numbers shift to other layers.
    int wall = 0, treas = 0, enemy = 0, brk = 0, water = 0;
};
// One character can fill several layers at once, as 'f' does with an enemy and its water. Codes
// without a character here are set on the grids after build().
const std::map<char, Cellful> LEGEND = {
    {'.', {}},          {'X', {40}},          {'c', {0, 1}},        {'e', {0, 5}},       {'S', {0, 0, 1}},
    {'T', {0, 0, 4}},   {'^', {0, 0, 10}},    {'b', {0, 0, 0, 2}},  {'~', {0, 0, 0, 0, 1}},
    {'w', {0, 0, 0, 0, 2}}, {'f', {0, 0, 18, 0, 2}},
    {'x', {0, 0, 11}},  {'L', {0, 0, 12}},   {'W', {0, 0, 14}},   {'v', {0, 0, 15}},   {'F', {0, 0, 16}},
    {'Z', {0, 0, 17}},
};

// A small room: solid border, a thick floor from row 10 down, two doors at
// its ends (each leading to itself), a start cell, a soldier and a coin.
const std::vector<std::string> BASE = {
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 0
    "X......................X",  // 1
    "X......................X",  // 2
    "X......................X",  // 3
    "X......................X",  // 4
    "X......................X",  // 5
    "X......................X",  // 6
    "X......................X",  // 7
    "X......................X",  // 8
    "X.........S.c..........X",  // 9
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 10
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 11
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 12
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 13
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 14
    "XXXXXXXXXXXXXXXXXXXXXXXX",  // 15
};

// Turns a drawing into a room with valid rules, doors and start, so that a case needs to change
// just what it tests. The first row gives the width, so there must be at least one row and no
// later row may be shorter. Without the water flag the room has no water layer, and the water of
// '~', 'w' and 'f' is dropped without a message.
RoomData build(const std::vector<std::string>& rows, bool water = false) {
    RoomData d;
    d.number = 0;
    d.name = "fixture";
    const int cols = static_cast<int>(rows[0].size()), nrows = static_cast<int>(rows.size());
    d.back = d.wall = d.treas = d.enemy = d.brk = IntGrid(cols, nrows);
    if (water) d.water = IntGrid(cols, nrows);
    for (int r = 0; r < nrows; ++r)
        for (int c = 0; c < cols; ++c) {
            // at() throws on a character that the legend lacks, so a typing slip in a drawing
            // stops the test instead of passing as an empty cell.
            const Cellful& m = LEGEND.at(rows[r][c]);
            d.wall.set(c, r, m.wall);
            d.treas.set(c, r, m.treas);
            d.enemy.set(c, r, m.enemy);
            d.brk.set(c, r, m.brk);
            if (d.water) d.water->set(c, r, m.water);
        }
    // The legend's 'X' writes wall tile 40, which lies past this first solid tile and under the
    // tile count of 100 set below, so drawn walls are solid and in range.
    d.firstSolid = 37;
    d.backTileset = d.wallTileset = "tiles";
    d.backTileCount = d.wallTileCount = 100;
    // This start hangs in the air: the agent drops from row 3 to the floor that begins at row 10
    // in the base room.
    d.start = Cell{5, 3};
    // A door holds its number, its cell, and the room and door it leads to. Both lead to
    // themselves in room 0, so a test that renumbers the room must also change toRoom, and one
    // that draws another room shape must move or clear the doors.
    d.doors = {{0, {2, 9}, 0, 0}, {1, {20, 9}, 0, 1}};
    d.rules.cols = d.rules.wallCols = cols;
    d.rules.rows = nrows;
    // The gaps in these lists matter: pickup 8 and enemy 9 are left out, and two cases below use
    // them as codes the room must refuse.
    d.rules.treas = {1, 2, 5, 6, 7};
    d.rules.enemy = {1, 4, 10, 11, 12, 14, 15, 16, 17, 18};
    d.rules.brk = {1, 2, 3};
    if (water) d.rules.water = {1, 2};
    return d;
}

// Writes each text over the rows from its column rightwards, in the order given: {14, 10, "..."}
// clears columns 14 to 16 of row 10. The rows come in by value, so BASE stays as it is. Nothing
// checks the bounds, so a text must end within its row.
std::vector<std::string> with(std::vector<std::string> rows,
                              std::initializer_list<std::tuple<int, int, const char*>> edits) {
    for (auto [c, r, text] : edits)
        for (int i = 0; text[i]; ++i) rows[r][c + i] = text[i];
    return rows;
}

// Checks the room as a whole level, which adds what checkRoom() leaves out: what the agent can
// reach, and the level's totals.
std::vector<Problem> check(const RoomData& d) { return mapcheck::checkLevel({d}, 0); }

// Each problem starts on a new line, so the list can follow a failure message directly; an empty
// list gives an empty string.
std::string describe(const std::vector<Problem>& ps) {
    std::string s;
    for (const Problem& p : ps) s += "\n  " + p.text();
    return s;
}

// The other fixtures rest on this one: a problem in the base room would show up in the cases built
// from it as a second broken rule.
TEST(MapCheck, TheBaseRoomKeepsEveryRule) {
    std::vector<Problem> problems = check(build(BASE));
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

// Shared by the rule cases and the boss cases. The boss loop calls checkRoom() for all its cases,
// so `alone` has no effect there, and it compares the cell exactly, so (-1,-1) has no special
// meaning in it.
struct Case {
    const char* name;
    // A function and not a finished room: each case builds its own copy when the loop calls it, so
    // no change carries over into another case.
    std::function<RoomData()> room;
    const char* rule;
    Cell cell;           // (-1,-1): the problem names no cell
    bool alone = false;  // the room's own rules only (a boss room is no level by itself)
};

// For dry rooms: build() gets no water flag here, so a fixture with a pool has to call
// build(with(...), true) itself.
RoomData edited(std::initializer_list<std::tuple<int, int, const char*>> edits) { return build(with(BASE, edits)); }

// A case passes on two conditions: the expected rule is reported at the expected cell, and no
// other rule is reported at all. Several problems of the same rule are fine.
TEST(MapCheck, EachFixtureBreaksOneRuleAndIsRejected) {
    const Case cases[] = {
        {"a layer of the wrong size",
         [] {
             RoomData d = build(BASE);
             // The drawing is 24 cells wide and 16 high, so this layer is one column short of the
             // others.
             d.enemy = IntGrid(23, 16);
             return d;
         },
         "size", {-1, -1}},
        {"a room of another size than its level gives it",
         [] {
             RoomData d = build(BASE);
             // The layers agree with each other at 24 columns; it is the rules that now ask for
             // 30.
             d.rules.cols = d.rules.wallCols = 30;
             return d;
         },
         "size", {-1, -1}},
        {"a wall tile beyond the tileset",
         [] {
             RoomData d = build(BASE);
             d.wall.set(5, 14, 120);
             return d;
         },
         "tile-range", {5, 14}},
        {"the breakable block's art used as a wall",
         [] {
             RoomData d = build(BASE);
             // Tile 35 is within the 100 tiles, so the range rule stays quiet. At row 14 it is
             // buried in the floor, whose surface is row 10, so the agent's way does not change.
             d.wall.set(7, 14, 35);
             return d;
         },
         "tile-avoided", {7, 14}},
        {"a wall tile whose solidity differs between levels",
         [] {
             RoomData d = build(BASE);
             // With the first solid tile lowered to 33, the tile set below still counts as solid
             // here. It sits in the floor's top row, where a tile that is not solid would leave a
             // gap to walk into.
             d.firstSolid = 33;
             d.wall.set(8, 10, 33);
             return d;
         },
         "tile-avoided", {8, 10}},
        {"an opening in the side wall", [] { return edited({{23, 4, "."}}); }, "border", {23, 4}},
        {"a sign without a picture",
         [] {
             RoomData d = build(BASE);
             d.treas.set(15, 9, 8);
             return d;
         },
         "code", {15, 9}},
        {"an enemy the room does not allow",
         [] {
             RoomData d = build(BASE);
             d.enemy.set(16, 9, 9);
             return d;
         },
         "code", {16, 9}},
        {"a coin inside the floor",
         [] {
             RoomData d = build(BASE);
             // Row 10 is the top of the solid floor. The case runs on the room's own rules, since
             // a coin in rock is also out of reach and would break a second rule in a level check.
             d.treas.set(14, 10, 1);
             return d;
         },
         "placement", {14, 10}, true},
        {"a soldier in mid air", [] { return edited({{10, 9, "."}, {10, 4, "S"}}); }, "enemy-floor", {10, 4}},
        {"a fish out of water",
         [] {
             RoomData d = build(BASE);
             // The code is allowed in this room, so the "code" rule passes; what is missing is
             // water, which the legend's 'f' would have put in the same cell.
             d.enemy.set(16, 9, 18);
             return d;
         },
         "fish", {16, 9}},
        {"a fireball with no lava",
         [] {
             RoomData d = build(BASE);
             // No lava of code 12 is near. A fireball with lava in the next cell, as in the "xL"
             // fixtures further down, meets this rule.
             d.enemy.set(16, 9, 11);
             return d;
         },
         "fireball", {16, 9}},
        {"the gun sign against a wall",
         [] {
             // The slab fills columns 14 to 20 of rows 4 to 6. The sign's code goes three rows
             // above it, at (15,1), and the problem is expected at the sign's cell, not at the
             // wall's.
             RoomData d = edited({{14, 4, "XXXXXXX"}, {14, 5, "XXXXXXX"}, {14, 6, "XXXXXXX"}});
             d.treas.set(15, 1, 7);
             return d;
         },
         "sign", {15, 1}},
        {"a door with no floor under it",
         [] {
             RoomData d = build(BASE);
             // The floor begins at row 10, so rows 7 to 9 under the door are open.
             d.doors[1].cell = {20, 6};
             return d;
         },
         "door-cell", {20, 6}, true},
        {"two doors on one standing spot",
         [] {
             RoomData d = build(BASE);
             // The two new doors share (4,9) but lead to themselves, so their targets exist and
             // the shared cell is the one thing wrong. The base doors at columns 2 and 20 are not
             // involved.
             d.doors.push_back({2, {4, 9}, 0, 2});
             d.doors.push_back({3, {4, 9}, 0, 3});
             return d;
         },
         "door-cell", {4, 9}},
        {"a start cell inside the floor",
         [] {
             RoomData d = build(BASE);
             d.start = Cell{5, 10};
             return d;
         },
         "start-cell", {5, 10}, true},
        {"an elevator with rock over its top",
         [] { return edited({{6, 3, "XXX"}, {7, 4, "e"}, {7, 5, "e"}, {7, 6, "e"}, {7, 7, "e"}, {7, 8, "e"},
                             {7, 9, "e"}, {8, 7, "X"}}); },
         "elevator", {7, 3}},
        {"an elevator hanging in the air",
         [] { return edited({{7, 3, "e"}, {7, 4, "e"}, {7, 5, "e"}, {8, 4, "X"}}); }, "elevator", {7, 5}},
        {"a pool with no floor",
         [] {
             // The pool is four cells wide at columns 15 to 18, two rows deep, and open beneath
             // from row 10 through the last row. The expected cell is its surface at the left end,
             // not the hole.
             return build(with(BASE, {{15, 8, "~~~~"}, {15, 9, "wwww"}, {15, 10, "...."}, {15, 11, "...."},
                                      {15, 12, "...."}, {15, 13, "...."}, {15, 14, "...."}, {15, 15, "...."}}),
                          true);
         },
         "pool", {15, 8}},
        {"water under water that calls itself a surface",
         [] { return build(with(BASE, {{15, 8, "~~"}, {15, 9, "~~"}}), true); }, "pool", {15, 9}},
        {"a coin in the boss's room",
         [] {
             // The soldier is taken out, so the coin that BASE has at (12,9) is the one thing left
             // to object to.
             RoomData d = edited({{10, 9, "."}});
             d.boss = 2;
             d.doors.clear();
             return d;
         },
         "boss-room", {12, 9}, true},
        {"an enemy in the snake's lair",
         [] {
             // The coin goes and spikes take the soldier's place. This problem names no cell, so
             // the loop accepts the rule at whatever place it reports.
             RoomData d = edited({{12, 9, "."}, {10, 9, "^"}});
             d.boss = 2;
             d.doors.clear();
             return d;
         },
         "boss-room", {-1, -1}, true},
        {"the first boss's floor broken",
         [] {
             std::vector<std::string> rows = with(BASE, {{10, 9, "."}, {12, 9, "."}});
             // Cuts the 24 columns to 21. Rows 14 and 15 stay solid, rows 1 to 12 become open, and
             // row 13 becomes the new floor with its hole at column 9.
             for (int r = 0; r < 16; ++r) rows[r].resize(21, 'X');
             for (int r = 1; r <= 12; ++r) rows[r] = "X...................X";
             rows[13] = "XXXXXXXXX.XXXXXXXXXXX";
             RoomData d = build(rows);
             d.boss = 1;
             d.doors.clear();
             d.start = Cell{2, 10};
             return d;
         },
         "boss-room", {9, 13}, true},
        {"a door walled off",
         [] {
             std::vector<std::string> rows = BASE;
             // Column 17 is closed from the ceiling to the floor. The start, the soldier, the coin
             // and door 0 are all to its left, so door 1 at column 20 is the one thing cut off.
             for (int r = 1; r <= 9; ++r) rows[r][17] = 'X';
             return build(rows);
         },
         "reach-door", {20, 9}},
        {"a coin too high to jump for", [] { return edited({{12, 9, "."}, {12, 3, "c"}}); }, "reach-pickup", {12, 3}},
        {"a coin sealed over a block out of the gun's reach",
         [] { return edited({{14, 2, "XXX"}, {14, 3, "XcX"}, {15, 4, "b"}}); }, "reach-pickup", {15, 3}},
        {"a turret on a ledge no one reaches",
         [] { return edited({{14, 2, "XXX"}, {15, 1, "T"}}); }, "reach-enemy", {15, 1}},
        {"a pit too deep to climb out of", [] { return edited({{14, 10, "..."}, {14, 11, "..."}, {14, 12, "..."},
                                                               {14, 13, "..."}}); },
         "trap", {-1, -1}},
        {"a spike bed too wide to jump", [] { return edited({{14, 9, "^^^^^^"}}); }, "reach-door", {20, 9}},
    };
    for (const Case& c : cases) {
        // The room is built here, once per case.
        std::vector<Problem> problems = c.alone ? mapcheck::checkRoom(c.room()) : check(c.room());
        bool found = false;
        // A negative column in the case skips the comparison of cells. Otherwise a problem of the
        // right rule at a wrong cell does not count.
        for (const Problem& p : problems)
            if (p.rule == c.rule && (c.cell.c < 0 || (p.col == c.cell.c && p.row == c.cell.r))) found = true;
        EXPECT_TRUE(found) << c.name << ": expected [" << c.rule << "] at (" << c.cell.c << "," << c.cell.r
                           << "), got:" << describe(problems);
        // Keeps the fixtures narrow: a change that also trips a second rule fails here, even when
        // the expected problem was found.
        for (const Problem& p : problems)
            EXPECT_EQ(p.rule, c.rule) << c.name << " also broke another rule:" << describe(problems);
    }
}

// The boss rooms of the later levels, each as a bare arena that keeps its
// boss's needs, then broken in one way.
std::vector<std::string> arena(int cols, int rows, int floorRow, char fill = '.') {
    // Starts from solid rock and hollows out rows 1 to floorRow - 1 between the side walls.
    // arena(21, 16, 13) is open in rows 1 to 12 and columns 1 to 19, with rock from row 13 down.
    // The width must be at least 2, as cols - 2 is used as a string length.
    std::vector<std::string> out(rows, std::string(cols, 'X'));
    for (int r = 1; r < floorRow; ++r) out[r] = "X" + std::string(cols - 2, fill) + "X";
    return out;
}

// The doors that build() adds do not fit an arena: in a room 21 wide, door 1 at column 20 would be
// in the right wall. They are cleared, and the start is set for each arena.
RoomData bossRoom(std::vector<std::string> rows, int boss, Cell start, bool water = false) {
    RoomData d = build(rows, water);
    d.boss = boss;
    d.doors.clear();
    d.start = start;
    return d;
}

RoomData eyeRoom() { return bossRoom(arena(21, 16, 13), 4, {10, 11}); }
// Rows 1 to 14 are air, row 15 is the water's surface, rows 16 to 29 are the water below it, and
// row 30 is the floor. The start at row 4 is above the water.
RoomData sharkRoom() {
    std::vector<std::string> rows = arena(21, 31, 30);
    rows[15] = "X" + std::string(19, '~') + "X";
    for (int r = 16; r <= 29; ++r) rows[r] = "X" + std::string(19, 'w') + "X";
    return bossRoom(rows, 5, {8, 4}, true);
}
RoomData finalRoom() { return bossRoom(arena(30, 20, 17), 6, {2, 15}); }

// The black hand's hall: its floor along row 14, where soldiers arrive at
// both ends. The mech's room: open (its screen hides the room's tiles), the
// right wall in the Wall grid's extra column, blocks only above its reach.
RoomData blackHandRoom() { return bossRoom(arena(25, 16, 14), 7, {5, 13}); }
RoomData mechRoom() {
    RoomData d = bossRoom(arena(26, 28, 26), 3, {19, 6});
    // Cuts column 25 from four layers and leaves the wall layer at 26, so the right wall exists in
    // the wall layer alone. The grids are replaced through pointers into d.
    for (IntGrid* g : {&d.back, &d.treas, &d.enemy, &d.brk}) {
        IntGrid narrow(25, 28);
        for (int r = 0; r < 28; ++r)
            for (int c = 0; c < 25; ++c) narrow.set(c, r, g->at(c, r));
        *g = narrow;
    }
    // build() took 26 from the drawing for both widths; the narrowed layers need 25 here or they
    // would break the size rule.
    d.rules.cols = 25;
    d.rules.wallCols = 26;
    for (int c = 1; c < 25; ++c) d.wall.set(c, 27, 40);
    d.brk.set(17, 5, 2);  // a ledge block by the head, above the mech's reach
    return d;
}

TEST(MapCheck, TheBossesGetTheRoomsTheyNeed) {
    // The unchanged rooms must pass first, or a rejection in the cases below would say nothing
    // about the change made there.
    for (const RoomData& d : {blackHandRoom(), mechRoom(), eyeRoom(), sharkRoom(), finalRoom()})
        EXPECT_TRUE(mapcheck::checkRoom(d).empty()) << "boss " << d.boss << describe(mapcheck::checkRoom(d));
    const Case cases[] = {
        {"a ledge across the mini eyes' flight", [] {
             RoomData d = eyeRoom();
             d.wall.set(3, 9, 40);
             return d;
         }, "boss-room", {3, 9}},
        {"a dent in the floor the eye falls onto", [] {
             RoomData d = eyeRoom();
             // The dent is in the floor's top row at (10,13), but the expected cell is (8,4), up
             // in the open room: this problem does not name the tile that was changed.
             d.wall.set(10, 13, 0);
             return d;
         }, "boss-room", {8, 4}},
        {"a rock in the shark's water", [] {
             RoomData d = sharkRoom();
             // The water is taken out of the cell along with this, so that the cell holds rock
             // alone and not rock and water at once.
             d.wall.set(10, 20, 40);
             d.water->set(10, 20, 0);
             return d;
         }, "boss-room", {10, 20}},
        {"a hole in the final boss's floor", [] {
             RoomData d = finalRoom();
             d.wall.set(12, 17, 0);
             return d;
         }, "boss-room", {12, 17}},
        {"lava where the final boss's eyes appear", [] {
             RoomData d = finalRoom();
             // Column 28 is the last open one before the right wall, and rows 15 and 16 are the
             // two right above the floor at row 17. The upper cell is the one expected.
             d.enemy.set(28, 15, 12);
             d.enemy.set(28, 16, 12);
             return d;
         }, "boss-room", {28, 15}},
        {"a gap in the hall's floor where a soldier lands", [] {
             RoomData d = blackHandRoom();
             // Column 1 is the first one inside the left wall, and row 14 is the floor's top row.
             d.wall.set(1, 14, 0);
             return d;
         }, "boss-room", {1, 14}},
        {"a ledge where a soldier arrives", [] {
             RoomData d = blackHandRoom();
             // Column 23 is the last one inside the right wall, two rows above the floor.
             d.wall.set(23, 12, 40);
             return d;
         }, "boss-room", {23, 12}},
        {"a wall the mech's screen would hide", [] {
             RoomData d = mechRoom();
             d.wall.set(10, 10, 40);
             return d;
         }, "boss-room", {10, 10}},
        {"a block where the mech walks", [] {
             RoomData d = mechRoom();
             // The same block code as the ledge block at (17,5), which the sound room keeps: the
             // place decides, not the code.
             d.brk.set(10, 8, 2);
             return d;
         }, "boss-room", {10, 8}},
    };
    // Less strict than the loop over the rule cases: the expected rule and cell must be among the
    // problems, but other rules may be reported too.
    for (const Case& c : cases) {
        std::vector<Problem> problems = mapcheck::checkRoom(c.room());
        bool found = false;
        for (const Problem& p : problems)
            if (p.rule == c.rule && p.col == c.cell.c && p.row == c.cell.r) found = true;
        EXPECT_TRUE(found) << c.name << ":" << describe(problems);
    }
}

TEST(MapCheck, WaterUnderALedgeAndLavaOverAFireballAreSound) {
    // At (16,9) the water below the surface has rock above it in place of a surface cell, and that
    // must not be taken for a broken pool.
    RoomData d = build(with(BASE, {{15, 8, "~X~~"}, {15, 9, "wwww"}}), true);
    // Lava above the fireball at (7,9) and lava beside it at (8,9): two enemy codes stacked in one
    // column must pass as well.
    d.enemy.set(7, 8, 12);
    d.enemy.set(7, 9, 11);
    d.enemy.set(8, 9, 12);
    std::vector<Problem> problems = mapcheck::checkRoom(d);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

// Rock fills column 15 in rows 1 to 6 and blocks fill rows 7 to 9, so the column is closed and
// door 1 can be reached only through the blocks.
TEST(MapCheck, ABlockInTheWayIsShotAway) {
    // Walls of one- and two-hit blocks across the floor do not stop the agent.
    std::vector<Problem> problems =
        check(edited({{15, 1, "X"}, {15, 2, "X"}, {15, 3, "X"}, {15, 4, "X"}, {15, 5, "X"}, {15, 6, "X"},
                      {15, 7, "b"}, {15, 8, "b"}, {15, 9, "b"}}));
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST(MapCheck, AStartCellRightOverTheFloorStandsOnIt) {
    // The agent placed right over a floor overlaps it by 3 px, which the
    // collision pushes back up; a start with nothing under it falls out.
    RoomData d = build(BASE);
    d.start = Cell{5, 9};
    EXPECT_TRUE(check(d).empty()) << describe(check(d));
    std::vector<std::string> rows = BASE;
    // Opens a shaft under the start column through the last row, so there is no floor to land on.
    for (int r = 10; r <= 15; ++r) rows[r][5] = '.';
    RoomData open = build(rows);
    open.start = Cell{5, 3};
    bool rejected = false;
    for (const Problem& p : check(open))
        if (p.rule == "start-cell") rejected = true;
    EXPECT_TRUE(rejected);
}

// With the soldier and the coin gone, one problem is expected for each missing kind, both under
// the same rule.
TEST(MapCheck, TheLevelNeedsEnemiesAndCoinsToCount) {
    RoomData d = edited({{10, 9, "."}, {12, 9, "."}});
    std::vector<Problem> problems = check(d);
    ASSERT_EQ(problems.size(), 2u) << describe(problems);
    EXPECT_EQ(problems[0].rule, "level-totals");
    EXPECT_EQ(problems[1].rule, "level-totals");
}

TEST(MapCheck, ARoomNoDoorLeadsToIsNeverEntered) {
    RoomData first = build(BASE);
    RoomData second = build(BASE);
    second.number = 1;
    second.name = "second";
    second.start.reset();
    // The copied doors still point at room 0. Pointing them at room 1 leaves the second room
    // leading just to itself, with no door of the first leading in.
    for (auto& door : second.doors) door.toRoom = 1;
    std::vector<Problem> problems = mapcheck::checkLevel({first, second}, 0);
    // One problem for the whole room: its doors, coin and soldier are not reported one by one when
    // the room is never entered.
    ASSERT_EQ(problems.size(), 1u) << describe(problems);
    EXPECT_EQ(problems[0].rule, "reach-room");
    EXPECT_EQ(problems[0].room, "second");
}

TEST(MapCheck, DoorsCarryTheAgentIntoTheNextRoom) {
    // The second room is only reached through the first room's door, and its
    // coin only from its own arrival door.
    RoomData first = build(BASE);
    // Door 1 of the first room now leads to door 0 of the second, whose own door leads back to
    // door 1 here, so the two form a pair.
    first.doors[1].toRoom = 1;
    first.doors[1].toDoor = 0;
    RoomData second = build(BASE);
    second.number = 1;
    second.name = "second";
    second.start.reset();
    second.doors = {{0, {2, 9}, 0, 1}};
    EXPECT_TRUE(mapcheck::checkLevel({first, second}, 0).empty()) << describe(mapcheck::checkLevel({first, second}, 0));
}

TEST(MapCheck, TheTallyCountsWhatTheAgentGetsTo) {
    // A sealed cell in the ceiling holds a coin; a walled-off corner holds a
    // range pickup and a soldier. The second room is never entered.
    RoomData first = edited({{14, 1, "XXX"}, {14, 2, "XcX"}, {14, 3, "XXX"},
                             {17, 5, "XXXXXX"}, {17, 6, "X....."}, {17, 7, "X....."}, {17, 8, "X....."},
                             {17, 9, "X..S.."}});
    first.treas.set(21, 9, 2);
    // Door 1 stands at (20,9), which is now inside the walled-off corner; left in, it would count
    // as a missed door as well.
    first.doors.pop_back();
    RoomData second = build(BASE);
    second.number = 1;
    second.name = "second";
    second.start.reset();
    for (auto& door : second.doors) door.toRoom = 1;
    std::vector<mapcheck::ReachTally> tallies;
    std::vector<Problem> problems = mapcheck::checkLevel({first, second}, 0, mapcheck::gunAgent(), &tallies);
    ASSERT_EQ(tallies.size(), 2u) << describe(problems);
    // The coins are the base one at (12,9), reached, and the sealed one at (15,2). The soldiers
    // are at (10,9), reached, and at (20,9) in the corner, beside the pickup at (21,9).
    EXPECT_EQ(tallies[0].text(), "fixture: doors 1/1, coins 1/2, pickups 0/1, enemies 1/2; hazards: none");
    EXPECT_FALSE(tallies[0].complete());
    EXPECT_EQ(tallies[1].text(),
              "second: never entered; doors 0/2, coins 0/1, pickups 0/0, enemies 0/1; hazards: none");
    // Each shortfall is also a problem of its own.
    int shortfalls = 0;
    for (const Problem& p : problems)
        if (p.rule == "reach-pickup" || p.rule == "reach-enemy" || p.rule == "reach-room") ++shortfalls;
    // The sealed coin and the range pickup both fall under reach-pickup, the corner's soldier
    // under reach-enemy and the second room under reach-room: 2 + 1 + 1.
    EXPECT_EQ(shortfalls, 4) << describe(problems);
    // The base room has everything within reach.
    tallies.clear();
    mapcheck::checkLevel({build(BASE)}, 0, mapcheck::gunAgent(), &tallies);
    ASSERT_EQ(tallies.size(), 1u);
    EXPECT_TRUE(tallies[0].complete()) << tallies[0].text();
}

// The base room with the soldier and the coin moved to its left end, and a
// wall hanging from the ceiling over columns from..to down to row `bottom`:
// under it runs a tunnel the agent must take to reach door 1.
std::vector<std::string> tunnel(int from, int to, int bottom) {
    // The soldier and the coin move to columns 4 and 5, left of the tunnels used below, so a
    // blocked tunnel costs the agent door 1 and nothing else. Both column bounds are included.
    // With the floor at row 10, bottom 7 leaves two open rows and bottom 6 leaves three.
    std::vector<std::string> rows = with(BASE, {{10, 9, "."}, {12, 9, "."}, {4, 9, "S"}, {5, 9, "c"}});
    for (int r = 1; r <= bottom; ++r)
        for (int c = from; c <= to; ++c) rows[r][c] = 'X';
    return rows;
}

TEST(MapCheck, HazardsHurtWhereTheyStandAndTheWayStaysOpen) {
    // Unlike Case, this can also describe a sound room: with a null rule no problem at all may be
    // reported, and the cell is not read.
    struct HazardCase {
        const char* name;
        std::function<RoomData()> room;
        const char* rule;  // nullptr: the room is sound
        Cell cell;
        bool alone = false;
    };
    const HazardCase cases[] = {
        {"a lava fall from the ceiling to the floor",
         [] { return edited({{15, 1, "W"}, {15, 2, "W"}, {15, 3, "W"}, {15, 4, "W"}, {15, 5, "W"}, {15, 6, "W"},
                             {15, 7, "W"}, {15, 8, "W"}, {15, 9, "W"}}); },
         "reach-door", {20, 9}},
        {"a lava fall that ends high over the floor",
         [] { return edited({{15, 1, "W"}, {15, 2, "W"}, {15, 3, "W"}}); }, nullptr, {}},
        {"a lava flow across the way", [] { return edited({{13, 2, "F"}}); }, "reach-door", {20, 9}},
        {"a door over a fireball, which leaps through the floor",
         [] { return edited({{20, 11, "xL"}}); }, "door-cell", {20, 9}, true},
        {"a shuttle spike in a tunnel too low and long to get by it",
         [] {
             std::vector<std::string> rows = tunnel(6, 17, 7);
             rows[9][9] = 'Z';
             return build(rows);
         },
         "reach-door", {20, 9}},
        {"a shuttle spike under a short hanging wall, passed while it is away",
         [] {
             std::vector<std::string> rows = tunnel(11, 12, 7);
             // The spike starts at column 9, in the open, two columns before the hanging wall,
             // which is just columns 11 and 12.
             rows[9][9] = 'Z';
             return build(rows);
         },
         nullptr, {}},
        {"a shuttle spike in a tunnel tall enough to jump it",
         [] {
             std::vector<std::string> rows = tunnel(6, 17, 6);
             rows[9][9] = 'Z';
             return build(rows);
         },
         nullptr, {}},
        {"a shuttle spike at head height in that tunnel",
         [] {
             std::vector<std::string> rows = tunnel(6, 17, 6);
             // Row 8 is the middle of the three open rows 7 to 9. The case above has the same
             // tunnel with the spike on the floor, and there the agent gets past.
             rows[8][9] = 'Z';
             return build(rows);
         },
         "reach-door", {20, 9}},
        {"steam on a door", [] { return edited({{20, 9, "v"}}); }, nullptr, {}},
    };
    for (const HazardCase& c : cases) {
        std::vector<Problem> problems = c.alone ? mapcheck::checkRoom(c.room()) : check(c.room());
        // This has to come before the loop below, which compares each problem with the rule and
        // cannot do so with a null pointer.
        if (!c.rule) {
            EXPECT_TRUE(problems.empty()) << c.name << ":" << describe(problems);
            continue;
        }
        bool found = false;
        for (const Problem& p : problems) {
            EXPECT_EQ(p.rule, c.rule) << c.name << " also broke another rule:" << describe(problems);
            if (p.rule == c.rule && p.col == c.cell.c && p.row == c.cell.r) found = true;
        }
        EXPECT_TRUE(found) << c.name << ": expected [" << c.rule << "] at (" << c.cell.c << "," << c.cell.r
                           << "), got:" << describe(problems);
    }
}

TEST(MapCheck, TheTallyNamesTheHazardsAndTheSpotsTheyTake) {
    std::vector<mapcheck::ReachTally> tallies;
    // The spikes take columns 14 to 17. The fireball is in the floor two rows under door 1, a
    // place the door-cell rule refuses, so that door is removed next.
    RoomData d = edited({{14, 9, "^^^^"}, {20, 11, "xL"}});
    d.doors.pop_back();
    std::vector<Problem> problems = mapcheck::checkLevel({d}, 0, mapcheck::gunAgent(), &tallies);
    ASSERT_EQ(tallies.size(), 1u);
    // The four spots in the spikes and the one over the fireball.
    EXPECT_EQ(tallies[0].text(),
              "fixture: doors 1/1, coins 1/1, pickups 0/0, enemies 1/1; hazards: spikes 4, fireballs 1, lava 1 "
              "(lost 5)")
        << describe(problems);
}

TEST(MapCheck, TheTextFormatIsReadStrictly) {
    const std::pair<const char*, const char*> bad[] = {
        {"0,1\n0,1\n", "CR LF"},         {"0,1\r\n0\r\n", "fewer than two"}, {"0,01\r\n", "leading zero"},
        {"0,1\r\n0,1,2\r\n", "cells"},   {"0, 1\r\n", "unexpected"},         {"0,1000\r\n", "out of range"},
        {"\xEF\xBB\xBF" "0,1\r\n", "byte-order"}, {"", "no rows"},
    };
    for (const auto& [text, words] : bad) {
        std::vector<Problem> problems;
        // A refused text gives no grid and exactly one problem, even when the fault occurs twice,
        // as in the first text with its two bare line feeds.
        EXPECT_FALSE(mapcheck::readLayer(text, "fixture", "data/x.txt", problems)) << text;
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rule, "format");
        EXPECT_NE(problems[0].message.find(words), std::string::npos) << problems[0].message;
        EXPECT_NE(problems[0].message.find("data/x.txt"), std::string::npos);
    }
    std::vector<Problem> none;
    // The last row may lack its line end. The cell read below is column 2 of row 1, since the
    // column comes first in at().
    std::optional<IntGrid> g = mapcheck::readLayer("0,1,2\r\n3,4,5", "fixture", "data/x.txt", none);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->at(2, 1), 5);
    EXPECT_TRUE(none.empty());
}

}  // namespace
