// What every room of the game is made of, as plain data: the level catalogue
// builds its RoomDefs from these rows, and the room tools (compiler, checker,
// map pictures) read the same rows, so the game and its content can never
// disagree about a room's grids, tilesets, doors or start cell.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace roomtable {

enum class Tileset { OUTSIDE, TILES, ROCKET, ROCKET_INSIDE, FACTORY };
enum class Backdrop { TREES, CAVE, BLACK, PIPES };
enum class Layer { BACK, WALL, TREAS, ENEMY, BREAK, WATER };

struct RoomRow {
    int room;
    int level;
    const char* stem;  // "data/Map-1-01-": the layer ids are the stem, the layer word and ".txt"
    Tileset backTiles;
    Tileset wallTiles;
    int firstSolid;
    int effect;
    int startX, startY;  // cells; -1 when the room has no start cell
    int boss;            // 1-7, or -1
    Backdrop backdrop;
    int music;
    int loopTrack;  // -1: none
    bool water;
};

struct DoorRow {
    int room;
    int door;  // position in the room's door list
    int x, y;  // room pixels
    int toRoom;
    int toDoor;  // -1: the target room's start cell
};

// Every room, 0 to 41, in room-number order.
std::span<const RoomRow> rooms();
// Every door, grouped by room in door order.
std::span<const DoorRow> doors();
// The doors of one room, in order.
std::vector<DoorRow> doorsOf(int room);
const RoomRow* room(int number);

// The rooms of a level index (0-5, 6 = boss rush), or {-1, -2} for any other value.
struct Range {
    int first;
    int last;
};
Range levelRooms(int level);

const char* tilesetId(Tileset t);
// The layer's asset id for a stem; the boss-2 set names its wall and enemy
// layers "Walls" and "Enemies".
std::string layerId(const std::string& stem, Layer layer);
const char* layerWord(Layer layer);

}  // namespace roomtable
