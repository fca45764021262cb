#include "level/RoomTable.hpp"

#include "shell/Globals.hpp"

namespace roomtable {
namespace {

using T = Tileset;
using B = Backdrop;
using G = Globals;
// Stands for "none" in the start cell, boss and loop track columns.
constexpr int N = -1;

// Columns follow the field order of RoomRow, so in the first row "5, 1, 2, 1, N" is firstSolid 5,
// effect 1, start cell (2, 1) and no boss. The numbers in a stem are not the room number: room 4
// uses "data/Map-1-06-" and room 5 "data/Map-1-05-". Rooms 35 to 41 reuse the stems of rooms 5,
// 11, 17, 18, 21, 26 and 34, so a change to one of those layer texts reaches both rooms. Their
// start cells are set separately: (2, 10) in room 5, (3, 11) in room 35.
constexpr RoomRow ROOMS[] = {
    {0, 0, "data/Map-1-01-", T::OUTSIDE, T::OUTSIDE, 5, 1, 2, 1, N, B::TREES, G::MUSIC_WIND, N, false},
    {1, 0, "data/Map-1-02-", T::OUTSIDE, T::OUTSIDE, 5, 1, N, N, N, B::TREES, G::MUSIC_LV1_SNOW, N, false},
    {2, 0, "data/Map-1-03-", T::TILES, T::TILES, 33, 2, 3, 8, N, B::CAVE, G::MUSIC_LV1_CAVE, N, false},
    {3, 0, "data/Map-1-04-", T::TILES, T::TILES, 33, 2, N, N, N, B::CAVE, G::MUSIC_LV1_CAVE, N, false},
    {4, 0, "data/Map-1-06-", T::OUTSIDE, T::OUTSIDE, 5, 1, N, N, N, B::TREES, G::MUSIC_LV1_SNOW, N, false},
    {5, 0, "data/Map-1-05-", T::OUTSIDE, T::OUTSIDE, 5, 1, 2, 10, 1, B::TREES, G::MUSIC_BOSS, N, false},
    {6, 1, "data/Map-2-01-", T::TILES, T::TILES, 34, 0, 13, 58, N, B::CAVE, G::MUSIC_LV2, N, false},
    {7, 1, "data/MapCSV_2-02_", T::TILES, T::TILES, 34, 2, N, N, N, B::CAVE, G::MUSIC_LV2, N, false},
    {8, 1, "data/MapCSV_2-4_", T::TILES, T::TILES, 34, 2, N, N, N, B::CAVE, G::MUSIC_LV2, N, false},
    {9, 1, "data/MapCSV_2-3_", T::TILES, T::TILES, 34, 2, N, N, N, B::CAVE, G::MUSIC_LV2, N, false},
    {10, 1, "data/MapCSV_2-06_", T::TILES, T::TILES, 34, 2, N, N, N, B::CAVE, G::MUSIC_LV2, N, false},
    {11, 1, "data/TMP-Boss2-", T::TILES, T::TILES, 34, 0, 3, 23, 2, B::CAVE, G::MUSIC_BOSS, N, false},
    {12, 2, "data/MapCSV_3-01_", T::TILES, T::TILES, 34, 3, 4, 27, N, B::CAVE, G::MUSIC_LV3, N, false},
    {13, 2, "data/MapCSV_3-02_", T::TILES, T::TILES, 34, 3, 2, 3, N, B::CAVE, G::MUSIC_LV3, N, false},
    {14, 2, "data/MapCSV_3-03_", T::TILES, T::TILES, 34, 3, 2, 3, N, B::CAVE, G::MUSIC_LV3, N, false},
    {15, 2, "data/MapCSV_3-04_", T::TILES, T::TILES, 34, 3, 2, 3, N, B::CAVE, G::MUSIC_LV3, N, false},
    {16, 2, "data/MapCSV_3-05_", T::TILES, T::TILES, 34, 3, 2, 3, N, B::CAVE, G::MUSIC_LV3, N, false},
    {17, 2, "data/MapCSV_3-06_", T::TILES, T::TILES, 34, 3, 5, 13, 7, B::CAVE, G::MUSIC_BOSS, N, false},
    {18, 2, "data/Final_", T::TILES, T::TILES, 34, 3, 19, 6, 3, B::BLACK, G::MUSIC_BOSS, N, false},
    {19, 3, "data/Map-4-01-", T::ROCKET, T::ROCKET, 1, 4, 24, 183, N, B::BLACK, G::MUSIC_ROCKET_1, G::MUSIC_ROCKET_2,
     false},
    {20, 3, "data/Map-4-02-", T::ROCKET_INSIDE, T::ROCKET_INSIDE, 1, 5, 24, 24, N, B::BLACK, G::MUSIC_ROCKET_2, N,
     false},
    {21, 3, "data/Map-4-03-", T::ROCKET_INSIDE, T::ROCKET, 1, 5, 10, 11, 4, B::BLACK, G::MUSIC_BOSS, N, false},
    {22, 4, "data/Map-5-01-", T::ROCKET, T::ROCKET, 1, 5, 6, 10, N, B::BLACK, G::MUSIC_MOON_OUTER_1,
     G::MUSIC_MOON_OUTER_2, false},
    {23, 4, "data/Map-5-02-", T::ROCKET, T::ROCKET, 1, 0, 4, 4, N, B::PIPES, G::MUSIC_MOON_OUTER_1,
     G::MUSIC_MOON_OUTER_2, true},
    {24, 4, "data/Map-5-03-", T::ROCKET, T::ROCKET, 1, 0, 60, 4, N, B::PIPES, G::MUSIC_MOON_OUTER_2, N, true},
    {25, 4, "data/Map-5-04-", T::ROCKET, T::ROCKET, 1, 0, 6, 11, N, B::PIPES, G::MUSIC_MOON_OUTER_2, N, true},
    {26, 4, "data/Map-5-05-", T::ROCKET, T::ROCKET, 1, 0, 8, 4, 5, B::BLACK, G::MUSIC_BOSS, N, true},
    {27, 5, "data/Map-6-01-", T::FACTORY, T::FACTORY, 1, 3, 2, 5, N, B::BLACK, G::MUSIC_MOON_INNER, N, false},
    {28, 5, "data/Map-6-02-", T::FACTORY, T::FACTORY, 1, 3, 3, 4, N, B::BLACK, G::MUSIC_MOON_INNER, N, false},
    {29, 5, "data/Map-6-03-", T::FACTORY, T::FACTORY, 1, 3, 52, 10, N, B::BLACK, G::MUSIC_MOON_INNER, N, true},
    {30, 5, "data/Map-6-04-", T::FACTORY, T::FACTORY, 1, 3, 19, 5, N, B::BLACK, G::MUSIC_MOON_INNER, N, true},
    {31, 5, "data/Map-6-05-", T::FACTORY, T::FACTORY, 1, 3, 29, 52, N, B::BLACK, G::MUSIC_MOON_LOWER, N, false},
    {32, 5, "data/Map-6-06-", T::FACTORY, T::FACTORY, 1, 3, 2, 2, N, B::BLACK, G::MUSIC_MOON_LOWER, N, true},
    {33, 5, "data/Map-6-07-", T::FACTORY, T::FACTORY, 1, 3, 3, 10, N, B::BLACK, G::MUSIC_MOON_LOWER, N, false},
    {34, 5, "data/Map-6-08-", T::FACTORY, T::FACTORY, 1, 3, 2, 15, 6, B::BLACK, G::MUSIC_BOSS, N, false},
    // The boss rush: the boss rooms again, with their own music and no doors.
    {35, 6, "data/Map-1-05-", T::OUTSIDE, T::OUTSIDE, 5, 1, 3, 11, 1, B::TREES, G::MUSIC_BOSS_REMIX, N, false},
    {36, 6, "data/TMP-Boss2-", T::TILES, T::TILES, 34, 0, 3, 23, 2, B::CAVE, G::MUSIC_BOSS_REMIX, N, false},
    {37, 6, "data/MapCSV_3-06_", T::TILES, T::TILES, 34, 3, 5, 12, 7, B::CAVE, G::MUSIC_BOSS_REMIX, N, false},
    {38, 6, "data/Final_", T::TILES, T::TILES, 34, 3, 19, 6, 3, B::BLACK, G::MUSIC_BOSS_REMIX, N, false},
    {39, 6, "data/Map-4-03-", T::ROCKET_INSIDE, T::ROCKET, 1, 5, 10, 11, 4, B::BLACK, G::MUSIC_BOSS_REMIX, N, false},
    {40, 6, "data/Map-5-05-", T::ROCKET, T::ROCKET, 1, 0, 8, 4, 5, B::BLACK, G::MUSIC_BOSS_REMIX, N, true},
    {41, 6, "data/Map-6-08-", T::FACTORY, T::FACTORY, 1, 3, 2, 15, 6, B::BLACK, G::MUSIC_BOSS_REMIX, N, false},
};

constexpr DoorRow DOORS[] = {
    {0, 0, 824, 120, 1, 0},   {1, 0, 8, 280, 0, 0},     {1, 1, 768, 280, 2, 0},   {2, 0, 24, 64, 1, 1},
    {2, 1, 16, 456, 3, 0},    {2, 2, 608, 456, 4, 0},   {3, 0, 32, 216, 2, 1},    {4, 0, 8, 120, 2, 2},
    {4, 1, 304, 112, 5, -1},  {6, 0, 296, 32, 7, 0},    {7, 0, 40, 144, 6, 0},    {7, 1, 456, 136, 9, 0},
    {7, 2, 96, 56, 8, 0},     {8, 0, 48, 120, 7, 2},    {9, 0, 32, 64, 7, 1},     {9, 1, 296, 336, 10, 0},
    {10, 0, 296, 40, 9, 1},   {10, 1, 128, 304, 11, -1}, {12, 0, 120, 72, 13, 0}, {13, 0, 360, 64, 12, 0},
    {13, 1, 40, 112, 14, 0},  {13, 2, 608, 72, 15, 0},  {14, 0, 16, 24, 13, 1},   {15, 0, 176, 48, 13, 2},
    {15, 1, 448, 272, 16, 0}, {16, 0, 104, 72, 15, 1},  {16, 1, 856, 96, 17, -1}, {19, 0, 192, 192, 20, 0},
    {20, 0, 192, 192, 19, 0}, {20, 1, 192, 832, 21, -1}, {22, 0, 1560, 88, 23, 0}, {23, 0, 32, 32, 22, 0},
    {23, 1, 272, 80, 24, 0},  {24, 0, 480, 32, 23, 1},  {24, 1, 72, 96, 25, 0},   {25, 0, 48, 88, 24, 1},
    {25, 1, 1520, 96, 26, -1}, {27, 0, 40, 440, 28, 0}, {28, 0, 24, 32, 27, 0},   {28, 1, 24, 216, 29, 0},
    {29, 0, 416, 80, 28, 1},  {29, 1, 32, 72, 30, 0},   {30, 0, 152, 40, 29, 1},  {30, 1, 120, 256, 31, 0},
    {31, 0, 232, 416, 30, 1}, {31, 1, 24, 440, 32, 0},  {31, 2, 16, 24, 33, 0},   {32, 0, 16, 16, 31, 1},
    {33, 0, 24, 80, 31, 2},   {33, 1, 448, 80, 34, -1},
};

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and copies
// nothing.
std::span<const RoomRow> rooms() { return ROOMS; }
std::span<const DoorRow> doors() { return DOORS; }

// Copies the matching rows in table order, which is what makes a row's index in the result equal
// its door number. doorsOf(7) gives three rows, to rooms 9, 8 and 6 in the order 6, 9, 8; a room
// without doors, such as 5, gives an empty vector.
std::vector<DoorRow> doorsOf(int number) {
    std::vector<DoorRow> out;
    for (const DoorRow& d : DOORS)
        if (d.room == number) out.push_back(d);
    return out;
}

// Returns a pointer into the constant table, so the caller must not delete it, and must test for
// null because an unknown number gives nullptr.
const RoomRow* room(int number) {
    for (const RoomRow& r : ROOMS)
        if (r.room == number) return &r;
    return nullptr;
}

// Both ends are inclusive, so level 0 has 5 - 0 + 1 = 6 rooms. Adding a room means moving these
// numbers along with the table.
Range levelRooms(int level) {
    switch (level) {
        case 0: return {0, 5};
        case 1: return {6, 11};
        case 2: return {12, 18};
        case 3: return {19, 21};
        case 4: return {22, 26};
        case 5: return {27, 34};
        case 6: return {35, 41};
        // The last room lies below the first, so a loop from first to last runs zero times and
        // last - first + 1 is 0.
        default: return {-1, -2};
    }
}

// With no default case, a compiler can warn when a new tileset is missing from the switch; the
// empty string after it is reached only by a value outside the enumerators.
const char* tilesetId(Tileset t) {
    switch (t) {
        case Tileset::OUTSIDE: return "assets/images/tileset_outside.png";
        case Tileset::TILES: return "assets/images/tiles.png";
        case Tileset::ROCKET: return "assets/images/rocket_tiles.png";
        case Tileset::ROCKET_INSIDE: return "assets/images/rocket_tiles_inside.png";
        case Tileset::FACTORY: return "assets/images/factory_tiles.png";
    }
    return "";
}

const char* layerWord(Layer layer) {
    switch (layer) {
        case Layer::BACK: return "Back";
        case Layer::WALL: return "Wall";
        case Layer::TREAS: return "Treas";
        case Layer::ENEMY: return "Enemy";
        case Layer::BREAK: return "Break";
        case Layer::WATER: return "Water";
    }
    return "";
}

std::string layerId(const std::string& stem, Layer layer) {
    std::string word = layerWord(layer);
    // The match is on the exact stem, which rooms 11 and 36 share. Its wall layer becomes
    // "data/TMP-Boss2-Walls.txt", where "data/Map-1-01-" gives "data/Map-1-01-Wall.txt"; its other
    // layers keep the usual words.
    if (stem == "data/TMP-Boss2-") {
        if (layer == Layer::WALL) word = "Walls";
        if (layer == Layer::ENEMY) word = "Enemies";
    }
    return stem + word + ".txt";
}

}  // namespace roomtable
