// The names the room tools use for tilesets, and back.
#pragma once

#include <optional>
#include <string>

#include "level/RoomTable.hpp"

namespace rooms {

// "outside", "tiles", "rocket", "rocket_inside", "factory": also the file
// names of the tileset descriptions.
inline std::string tilesetName(roomtable::Tileset t) {
    switch (t) {
        case roomtable::Tileset::OUTSIDE: return "outside";
        case roomtable::Tileset::TILES: return "tiles";
        case roomtable::Tileset::ROCKET: return "rocket";
        case roomtable::Tileset::ROCKET_INSIDE: return "rocket_inside";
        case roomtable::Tileset::FACTORY: return "factory";
    }
    return "";
}

}  // namespace rooms
