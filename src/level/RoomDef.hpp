// A room's definition for the whole time a level is played: its layer grids,
// tilesets, doors, backdrop, music and a handful of numbers. Play clears cells
// of the live object grids; the snapshots let a death undo the current visit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/BackDef.hpp"
#include "level/DoorList.hpp"

// Rows from the top of the room, each the same length; addressed [row][column].
using Grid = std::vector<std::vector<std::int32_t>>;

// The one way to read and write a cell of a room grid. Anything outside the
// grid (a negative row or column, past the last row, past the end of a
// short row) reads 0, and a write there is ignored (the answer says whether
// the cell was written). Enemies summoned by bosses, boss blocks and shots
// may stand anywhere, so callers never check the bounds themselves.
std::int32_t cellAt(const Grid& grid, int row, int column);
bool setCell(Grid& grid, int row, int column, std::int32_t value);

class RoomDef {
public:
    RoomDef(std::int32_t RoomNo, std::string BackMap, std::string BackTiles, std::string WallMap,
            std::string WallTiles, const std::string& TreasMap, const std::string& EnemyMap,
            std::vector<DoorList> DoorDefs, const std::string& BreakMap, std::shared_ptr<BackList> bg,
            std::int32_t music, std::int32_t FirstSolid = 13, std::int32_t Effect = 0, double pStartX = -1,
            double pStartY = -1, double Boss = -1, std::optional<std::string> WaterMap = std::nullopt,
            std::int32_t loopTrack = -1);

    // The object-layer parse. Lines end at LF (a CR before it is ignored); a
    // line with no comma is not a row; the first row sets the width; a short
    // row is padded with 0 and cells beyond the width are dropped; a cell reads
    // the digits at its start (0 when there are none) and a run of digits too
    // long for an int saturates. It never fails.
    static Grid parseGrid(const std::string& text);
    // What is wrong with a layer text, in words, or nothing when it is a clean
    // grid (digits, commas and CR LF only, every row the same width, at least
    // two columns). The parse above still reads a faulty text.
    static std::optional<std::string> gridProblem(const std::string& text);
    // Whether an Enemy cell of this code is one the kill percentage counts:
    // 1-9 and 18 up; the hazards (10-17) and the empty code 13 do not.
    static bool countsAsEnemy(std::int32_t code);

    std::int32_t RoomNo;
    std::string BackMap;
    std::string BackTiles;
    std::string WallMap;
    std::string WallTiles;
    std::vector<DoorList> DoorDefs;
    Grid TreasureDefs;
    Grid EnemyDefs;
    Grid BreakDefs;
    std::optional<std::string> WaterMap;
    Grid oTreasureDefs;
    Grid oEnemyDefs;
    Grid oBreakDefs;
    // Coins of the room (Treas cells of 1).
    std::int32_t TCount = 0;
    // Enemies that count toward the kill percentage (codes 1-9 and 18 up).
    std::int32_t ECount = 0;
    // The parsed Wall grid; enemies read it for their line of sight.
    Grid WallArr;
    std::int32_t FirstSolid;
    std::int32_t Effect;
    double pStartX;
    double pStartY;
    double Boss;
    std::shared_ptr<BackList> bg;
    std::int32_t music;
    std::int32_t loopTrack;
};
