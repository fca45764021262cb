// What the room compiler knows of a tileset: how many tiles it has and which
// tiles draw each material in each neighbourhood (autotiling).
//
// A tileset description is a text file:
//   tiles 100                       the number of 8x8 tiles in the image
//   walls all-solid                 (optional) rooms with this tileset treat
//                                   every non-zero Wall tile as solid, so it
//                                   has no deco materials and its top-decor
//                                   and bottom-decor go to the Back layer
//   material <name> solid|deco|back|prop
//                                   the kind: a solid wall, a pass-through wall
//                                   decoration, a back-layer surface (a cliff
//                                   face) or a back-layer thing (a tree)
//     masks t0 ... t15              the tile for each neighbourhood: bit 0 set
//                                   when the cell above joins, bit 1 right,
//                                   bit 2 below, bit 3 left
//     fill t ...                    more tiles for the fully joined middle,
//                                   picked at random per cell (stable)
//     deep t ... distance D         tiles for the middle of a solid mass, used
//                                   where no free cell lies within D cells
//     top-decor t ... chance P      a pass-through wall tile put in P % of the
//                                   free cells on top of this material (a
//                                   back tile over empty back in all-solid
//                                   tilesets)
//     bottom-decor t ... chance P   the same, hanging under it
// '#' starts a comment. Solid materials join every solid neighbour and the
// room's edge; back surfaces join the same material, solid walls and the
// edge; decorations and back things join the same material only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rooms {

enum class MaterialKind { SOLID, DECO, BACK, PROP };

struct Decor {
    std::vector<int> tiles;
    int chance = 0;  // percent
};

struct Material {
    std::string name;
    MaterialKind kind = MaterialKind::SOLID;
    int masks[16] = {};
    std::vector<int> fill;
    std::vector<int> deep;
    int deepDistance = 0;
    Decor topDecor, bottomDecor;
};

struct TilesetInfo {
    std::string name;
    int tileCount = 0;
    bool allSolid = false;  // every non-zero Wall tile is solid
    std::vector<Material> materials;
    const Material* find(const std::string& name) const;
    int indexOf(const std::string& name) const;
};

// Parses a description; on failure sets error ("line N: ...").
std::optional<TilesetInfo> readTileset(const std::string& name, const std::string& text, std::string& error);
// Reads <dir>/<name>.txt.
std::optional<TilesetInfo> loadTileset(const std::string& dir, const std::string& name, std::string& error);

}  // namespace rooms
