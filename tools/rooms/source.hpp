// Room sources: a room drawn as text at one character per 8x8 cell, with a
// legend, compiled into the room's layer grids.
//
//   # comment (header and legends only)
//   rooms 5 35               the rooms that use these grids (their doors and
//                            start cells must be marked in the map)
//   tileset tiles            tileset of the Back and Wall layers
//   back-tileset tiles       (optional) a different tileset for the Back layer
//   water                    (optional) the room has a Water layer
//   overlay solid            (optional) also make the boss-2 overlay: a copy of
//                            every solid wall tile, drawn in front of the boss
//   extra-wall-column        (optional) the map's last column exists only in
//                            the Wall layer (the other layers are one narrower)
//   seed N                   (optional) varies the random fill and decoration
//   legend
//   <char> <assignment> ...  wall=<material>|<tile>  back=<material>|<tile>
//                            treas=N  enemy=N  break=N  water=N  door  start
//   map
//   <one line per row>       every row as wide as the first
//   end
//   back-legend              (optional) characters of the back grid
//   <char> back=...
//   back                     (optional) a grid of the map's size that sets
//   <one line per row>       the Back layer; '.' leaves a cell as the map has it
//   end
// '.' means an empty cell in both grids unless the legend says otherwise; '#'
// starts a comment outside the grids and is never a grid character.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grid.hpp"
#include "tileset.hpp"

namespace rooms {

struct Cell {
    int c = 0, r = 0;
    bool operator==(const Cell&) const = default;
    bool operator<(const Cell& o) const { return r != o.r ? r < o.r : c < o.c; }
};

struct CompiledRoom {
    std::vector<int> rooms;
    std::string backTileset, wallTileset;
    IntGrid back, wall, treas, enemy, brk;
    std::optional<IntGrid> water;
    std::optional<IntGrid> overlay;
    std::vector<Cell> doorMarks, startMarks;
};

using TilesetLoader = std::function<const TilesetInfo*(const std::string& name, std::string& error)>;

// Compiles a room source. Errors name the line and, in the grids, the column.
std::optional<CompiledRoom> compileRoom(const std::string& text, const TilesetLoader& tilesets, std::string& error);

}  // namespace rooms
