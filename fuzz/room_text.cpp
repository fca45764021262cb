// The map layer grids on any text: the room definition's lenient parse and
// its check, and the tile map's strict loader. Neither may crash, and a grid
// the check calls clean reads alike in both.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/image.hpp"
#include "engine/tilemap.hpp"
#include "fuzz_check.hpp"
#include "level/RoomDef.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto tileset = std::make_shared<engine::Image>(32, 32);
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Every layer of a room from the same text, as the level catalogue builds it.
    RoomDef room(0, text, "tiles", text, "tiles", text, text, {}, text, nullptr, 0, 13, 0, -1, -1, -1, text);
    FUZZ_CHECK(room.TCount >= 0 && room.ECount >= 0, "the counts are counts");
    const Grid grid = RoomDef::parseGrid(text);
    for (const auto& row : grid) FUZZ_CHECK(row.size() == grid.front().size(), "every row has the first row's width");

    engine::Tilemap map;
    const bool loaded = map.loadMapFromCSV(text, tileset, 8, 8, 0, 1, "fuzz");
    FUZZ_CHECK(loaded || !map.error().empty(), "a refused map says why");
    if (RoomDef::gridProblem(text)) return 0;

    FUZZ_CHECK(loaded, "the tile map loads a clean grid");
    FUZZ_CHECK(static_cast<std::size_t>(map.heightInTiles()) == grid.size(), "both see the same rows");
    for (std::size_t r = 0; r < grid.size(); ++r) {
        FUZZ_CHECK(static_cast<std::size_t>(map.widthInTiles()) == grid[r].size(), "both see the same columns");
        for (std::size_t c = 0; c < grid[r].size(); ++c)
            FUZZ_CHECK(map.getTile(static_cast<int>(c), static_cast<int>(r)) == grid[r][c], "both read the same cell");
    }
    return 0;
}
