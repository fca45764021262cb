// roomc: compiles a room source (content/rooms/<name>.txt) into the layer
// grids the game embeds.
//
//   roomc --source FILE --tilesets DIR --out DIR --stem data/Map-1-01-
//         [--whole-room data/Map-1-1-01.txt] [--overlay data/TMP-Boss2-Cheat.txt]
//         [--zero-grid data/Map-6-05-Water.txt]
//
// --stem writes every layer of the stem (the ids the level catalogue reads),
// --whole-room writes all layers into one text with "// Layer: ..." lines,
// --overlay writes the boss-2 overlay grid, --zero-grid an all-zero grid of
// the room's size (a layer the game embeds but no room reads). Each may be
// given more than once.
// The marks of the source are checked against the level catalogue: its doors
// and start cells must be exactly those of the rooms it names.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid.hpp"
#include "level/RoomTable.hpp"
#include "roomnames.hpp"
#include "source.hpp"

namespace {

// Returns 2 so that main can return the result directly and a bad command line stays distinct from
// status 1, which stands for a source, check or write that failed.
int usage(const char* why) {
    std::fprintf(stderr,
                 "roomc: %s\nusage: roomc --source FILE --tilesets DIR --out DIR [--stem STEM]... "
                 "[--whole-room ID]... [--overlay ID]... [--zero-grid ID]...\n",
                 why);
    return 2;
}

// Column first, then row, so "(12,5)" is the 13th character of the sixth map row.
std::string cellText(const rooms::Cell& c) { return "(" + std::to_string(c.c) + "," + std::to_string(c.r) + ")"; }

// The catalogue's doors and start cells for the rooms the source names.
bool checkAgainstCatalogue(const rooms::CompiledRoom& room, std::string& error) {
    // Rooms that share one set of grids may have different doors, so the loop gathers the union
    // over all of them. Sets drop repeats, and Cell orders by row and then column, so the first
    // mismatch reported is the topmost one.
    std::set<rooms::Cell> doors, starts;
    for (int number : room.rooms) {
        const roomtable::RoomRow* row = roomtable::room(number);
        if (!row) {
            error = "room " + std::to_string(number) + " is not in the level catalogue";
            return false;
        }
        // The compiled names come from the loaded tileset descriptions, so the description's own
        // name has to match the catalogue, not just the word in the source header.
        if (rooms::tilesetName(row->wallTiles) != room.wallTileset ||
            rooms::tilesetName(row->backTiles) != room.backTileset) {
            error = "room " + std::to_string(number) + " uses the tilesets " + rooms::tilesetName(row->backTiles) +
                    " / " + rooms::tilesetName(row->wallTiles) + ", the source " + room.backTileset + " / " +
                    room.wallTileset;
            return false;
        }
        // Both directions are errors: a room with water needs the layer, and a room without it
        // must not get one. Rooms sharing a source must therefore agree on this.
        if (row->water != room.water.has_value()) {
            error = std::string("room ") + std::to_string(number) + (row->water ? " has" : " has no") +
                    " Water layer in the catalogue";
            return false;
        }
        // A negative startX means the room adds no start cell. Start positions are already in
        // cells, while door positions are divided by the cell size of 8: a door at x=250, y=96
        // belongs to cell (31,12).
        if (row->startX >= 0) starts.insert({row->startX, row->startY});
        for (const roomtable::DoorRow& d : roomtable::doorsOf(number)) doors.insert({d.x / 8, d.y / 8});
    }
    // Comparing in both directions makes the marked and catalogued sets equal. A mark needed by
    // just one of the named rooms is enough, and the order of marks does not matter.
    std::set<rooms::Cell> markedDoors(room.doorMarks.begin(), room.doorMarks.end());
    std::set<rooms::Cell> markedStarts(room.startMarks.begin(), room.startMarks.end());
    for (const rooms::Cell& c : doors)
        if (!markedDoors.count(c)) {
            error = "the catalogue has a door at cell " + cellText(c) + " that the map does not mark";
            return false;
        }
    for (const rooms::Cell& c : markedDoors)
        if (!doors.count(c)) {
            error = "the map marks a door at cell " + cellText(c) + " that the catalogue does not have";
            return false;
        }
    for (const rooms::Cell& c : starts)
        if (!markedStarts.count(c)) {
            error = "the catalogue has a start cell " + cellText(c) + " that the map does not mark";
            return false;
        }
    for (const rooms::Cell& c : markedStarts)
        if (!starts.count(c)) {
            error = "the map marks a start cell " + cellText(c) + " that the catalogue does not have";
            return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, tilesetDir, outDir;
    std::vector<std::string> stems, wholeRooms, overlays, zeroGrids;
    // Each option takes exactly one value, so the loop consumes arguments in pairs. The missing
    // value is tested before the name, so an unknown word at the very end is reported as lacking
    // its value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        const std::string v = argv[++i];
        // Repeating one of the first three options replaces the earlier value, while the others
        // collect every value given.
        if (a == "--source") source = v;
        else if (a == "--tilesets") tilesetDir = v;
        else if (a == "--out") outDir = v;
        else if (a == "--stem") stems.push_back(v);
        else if (a == "--whole-room") wholeRooms.push_back(v);
        else if (a == "--overlay") overlays.push_back(v);
        else if (a == "--zero-grid") zeroGrids.push_back(v);
        else return usage(("unknown option " + a).c_str());
    }
    // An empty value counts the same as an option that was not given.
    if (source.empty() || tilesetDir.empty() || outDir.empty()) return usage("--source, --tilesets and --out are needed");

    std::optional<std::string> text = rooms::readFile(source);
    if (!text) {
        std::fprintf(stderr, "roomc: %s: cannot be read\n", source.c_str());
        return 1;
    }
    // Owns the tilesets for the whole run. The compiler keeps plain pointers to them and compares
    // those pointers to learn whether Back and Wall share a tileset, so one name must always yield
    // the same address.
    std::map<std::string, std::unique_ptr<rooms::TilesetInfo>> cache;
    rooms::TilesetLoader loader = [&](const std::string& name, std::string& err) -> const rooms::TilesetInfo* {
        auto it = cache.find(name);
        if (it != cache.end()) return it->second.get();
        std::optional<rooms::TilesetInfo> info = rooms::loadTileset(tilesetDir, name, err);
        // A failed load is not cached. The null result makes the compiler stop and report err with
        // a line number.
        if (!info) return nullptr;
        return (cache[name] = std::make_unique<rooms::TilesetInfo>(*info)).get();
    };
    std::string error;
    std::optional<rooms::CompiledRoom> room = rooms::compileRoom(*text, loader, error);
    // The order matters: the room is dereferenced only after compiling succeeded. Both steps leave
    // their message in error, and no file has been written yet, so a rejected source leaves
    // earlier output as it was.
    if (!room || !checkAgainstCatalogue(*room, error)) {
        std::fprintf(stderr, "roomc: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }

    // A failed write is remembered but does not stop the run, so the remaining files are still
    // attempted and each failure gets its own message.
    bool ok = true;
    auto write = [&](const std::string& id, const std::string& content) {
        if (!rooms::writeFile(outDir + "/" + id, content)) {
            std::fprintf(stderr, "roomc: cannot write %s/%s\n", outDir.c_str(), id.c_str());
            ok = false;
        }
    };
    using roomtable::Layer;
    // The grids do not depend on the stem, so several stems receive identical content under
    // different ids. The Water file is written only if the source declares water.
    for (const std::string& stem : stems) {
        write(roomtable::layerId(stem, Layer::BACK), rooms::writeGrid(room->back));
        write(roomtable::layerId(stem, Layer::WALL), rooms::writeGrid(room->wall));
        write(roomtable::layerId(stem, Layer::TREAS), rooms::writeGrid(room->treas));
        write(roomtable::layerId(stem, Layer::ENEMY), rooms::writeGrid(room->enemy));
        write(roomtable::layerId(stem, Layer::BREAK), rooms::writeGrid(room->brk));
        if (room->water) write(roomtable::layerId(stem, Layer::WATER), rooms::writeGrid(*room->water));
    }
    for (const std::string& id : wholeRooms) {
        // The layers go to the writer in this order, with water last because it is optional.
        std::vector<rooms::NamedGrid> layers = {{"back_layer", room->back},
                                                {"wall_layer", room->wall},
                                                {"treas_layer", room->treas},
                                                {"enemy_layer", room->enemy},
                                                {"break_layer", room->brk}};
        if (room->water) layers.push_back({"water_layer", *room->water});
        write(id, rooms::writeWholeRoom(layers));
    }
    for (const std::string& id : overlays) {
        // Stems and whole rooms are already written at this point. The return skips the remaining
        // overlays and all zero grids.
        if (!room->overlay) {
            std::fprintf(stderr, "roomc: %s: --overlay needs \"overlay solid\" in the source\n", source.c_str());
            return 1;
        }
        write(id, rooms::writeGrid(*room->overlay));
    }
    // The size comes from the treas grid, so with extra-wall-column the result is one column
    // narrower than the Wall layer.
    for (const std::string& id : zeroGrids) write(id, rooms::writeGrid(rooms::IntGrid(room->treas.cols(), room->treas.rows())));
    return ok ? 0 : 1;
}
