// Reading a level's compiled grids as the checker sees them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check.hpp"

namespace mapcheck {

// The rooms of level L (0-5) from the compiled content folder and the tileset
// descriptions; grids that are missing or malformed are reported and leave
// the level out (nothing is returned).
// One room (any global number) as its level would load it.
std::optional<RoomData> loadRoom(const std::string& contentDir, const std::string& tilesetDir, int number,
                                 std::vector<Problem>& problems);
std::vector<RoomData> loadLevel(const std::string& contentDir, const std::string& tilesetDir, int level,
                                std::vector<Problem>& problems);

}  // namespace mapcheck
