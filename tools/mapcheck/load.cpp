/*
 * Gathers what the checker needs to know about a room from the room table, the compiled layer
 * texts and the tileset descriptions. Failures are appended to the caller's problem list, and
 * loading mostly carries on past them so that one run reports as many as it can. A room with a
 * failed part is not returned, and a level with a failed room comes back empty.
 */
#include "load.hpp"

#include "level/RoomTable.hpp"
#include "roomnames.hpp"
#include "tileset.hpp"

namespace mapcheck {

std::optional<RoomData> loadRoom(const std::string& contentDir, const std::string& tilesetDir, int number,
                                 std::vector<Problem>& problems) {
    using roomtable::Layer;
    const roomtable::RoomRow* found = roomtable::room(number);
    if (!found) {
        problems.push_back({"room " + std::to_string(number), -1, -1, "usage", "no such room"});
        return std::nullopt;
    }
    const roomtable::RoomRow& row = *found;
    // Gives -1 on failure, which the check after both calls turns into a failed room.
    auto tileCount = [&](const std::string& name) {
        std::string error;
        std::optional<rooms::TilesetInfo> info = rooms::loadTileset(tilesetDir, name, error);
        if (!info) {
            problems.push_back({"tileset " + name, -1, -1, "tileset", error});
            return -1;
        }
        return info->tileCount;
    };
    bool ok = true;
    RoomData d;
    d.number = number;
    d.name = "room " + std::to_string(number) + " (" + row.stem + ")";
    // A failed layer only clears ok, so the remaining layers are still read and reported.
    auto load = [&](Layer l, rooms::IntGrid& into) {
        const std::string id = roomtable::layerId(row.stem, l);
        std::optional<std::string> text = rooms::readFile(contentDir + "/" + id);
        if (!text) {
            problems.push_back({d.name, -1, -1, "format", id + ": the grid was not made"});
            ok = false;
            return;
        }
        std::optional<IntGrid> g = readLayer(*text, d.name, id, problems);
        if (g) into = *g;
        else ok = false;
    };
    load(Layer::BACK, d.back);
    load(Layer::WALL, d.wall);
    load(Layer::TREAS, d.treas);
    load(Layer::ENEMY, d.enemy);
    load(Layer::BREAK, d.brk);
    if (row.water) {
        // The optional must hold a grid before load can write into it through a reference.
        d.water.emplace();
        load(Layer::WATER, *d.water);
    }
    d.firstSolid = row.firstSolid;
    d.backTileset = rooms::tilesetName(row.backTiles);
    d.wallTileset = rooms::tilesetName(row.wallTiles);
    d.backTileCount = tileCount(d.backTileset);
    d.wallTileCount = tileCount(d.wallTileset);
    if (d.backTileCount < 0 || d.wallTileCount < 0) ok = false;
    d.boss = row.boss;
    // A negative startX in the table means the room has no start cell.
    if (row.startX >= 0) d.start = Cell{row.startX, row.startY};
    // Rooms with the same stem share these grids, so their start cells must fit here too. One
    // equal to this room's own start is left out, as it is covered already.
    for (const roomtable::RoomRow& other : roomtable::rooms())
        if (other.room != number && std::string(other.stem) == row.stem && other.startX >= 0 &&
            (other.startX != row.startX || other.startY != row.startY))
            d.otherStarts.push_back({other.startX, other.startY});
    // Door positions are divided down to 8-px cells: x = 100 gives column 12.
    for (const roomtable::DoorRow& door : roomtable::doorsOf(number))
        d.doors.push_back({door.door, {door.x / 8, door.y / 8}, door.toRoom, door.toDoor});
    d.rules = *rulesFor(number);
    if (!ok) return std::nullopt;
    return d;
}

std::vector<RoomData> loadLevel(const std::string& contentDir, const std::string& tilesetDir, int level,
                                std::vector<Problem>& problems) {
    const roomtable::Range range = roomtable::levelRooms(level);
    // The command line lets any single digit through, so levels 6 to 9 are turned away here.
    if (range.first < 0 || level > 5) {
        problems.push_back({"level " + std::to_string(level), -1, -1, "usage", "levels are 0 to 5"});
        return {};
    }
    std::vector<RoomData> rooms;
    bool ok = true;
    // The range includes its last room. Rooms are kept in table order, and the caller starts
    // reachability from index 0.
    for (int number = range.first; number <= range.last; ++number) {
        std::optional<RoomData> d = loadRoom(contentDir, tilesetDir, number, problems);
        if (d) rooms.push_back(std::move(*d));
        else ok = false;
    }
    // A partial level would leave doors leading to absent rooms, so none of it is returned.
    if (!ok) return {};
    return rooms;
}

}  // namespace mapcheck
