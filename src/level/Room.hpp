// The live form of one room definition: its Back, Wall and Water tilemaps and
// the pickups, blocks, enemies, boss and doors its layers and door list call
// for. The level builds a new Room at every room entry (and after every
// death), calls buildRoom to put it on the draw layers and clearRoom to take
// it down again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/basic.hpp"
#include "engine/group.hpp"
#include "engine/tilemap.hpp"
#include "level/BackDef.hpp"
#include "level/RoomDef.hpp"

class Treasure;
class Breakables;
class Door;
class Enemy;

class Room {
public:
    static constexpr const char* WATER_TILES = "assets/images/water2.png";
    static constexpr const char* BOSS2_OVERLAY = "data/TMP-Boss2-Cheat.txt";

    // Builds the tilemaps and objects; adds nothing to any draw layer and
    // touches neither the agent, the camera nor the music. Cells cleared in
    // the definition's live grids (taken, killed, broken) make nothing, and
    // gun and health pickups already taken on this difficulty are left out.
    Room(std::shared_ptr<RoomDef> def, int enterDoor);

    // Places the agent (on the entry door, or on the start cell), points the
    // camera, builds the backdrop, puts everything on the draw layers, starts
    // the room's effect and music.
    void buildRoom();
    // Flashes the view, settles the definition (restore: a death puts back
    // the grids the room was entered with; otherwise the grids as they are
    // now become the ones a death goes back to) and empties every draw layer
    // that holds room content.
    void clearRoom(bool restore, RoomDef& def);
    // Keeps the overlap window 16 pixels around the view, inside the room.
    void fixWorldBounds() const;
    // Destroys every member of the layer and empties it.
    static void clearLayer(engine::Group& layer);

    // One enemy of the Enemy layer by its code, at the top-left corner of its
    // cell, as the enemy catalogue makes it; nullptr for a code that places
    // nothing.
    static std::shared_ptr<Enemy> makeEnemy(int code, double X, double Y);
    // The boss of a room by its boss number; nullptr for none.
    static std::shared_ptr<Enemy> makeBoss(double boss);
    // The kind of pickup a Treas cell holds, "" for none.
    static std::string pickupKind(int value);
    // The key under which a taken pickup of a cell is remembered.
    static std::string pickupKey(int room, int column, int row);

    std::shared_ptr<engine::Tilemap> mapBack;
    std::shared_ptr<engine::Tilemap> mapWalls;
    // The room size in cells, from the Treas grid.
    int mapWidth = 0;
    int mapHeight = 0;
    std::vector<std::shared_ptr<Treasure>> treasures;
    // The boss first when there is one.
    std::vector<std::shared_ptr<Enemy>> enemies;
    std::vector<std::shared_ptr<Breakables>> breaks;
    // What the room itself shows besides its tilemaps and objects: backdrop
    // layers and the room effect.
    std::vector<std::shared_ptr<engine::Basic>> effects;
    // A door's index is its door number.
    std::vector<std::shared_ptr<Door>> doors;
    double rWidth = 0;
    double rHeight = 0;
    int effectType = 0;
    // The room effect; a plain object until buildRoom starts one.
    std::shared_ptr<engine::Basic> effect;
    int enterDoor = -1;
    int FirstSolid = 13;
    // The start cell (cells; -1 when the room has none).
    double pSX = -1;
    double pSY = -1;
    std::shared_ptr<BackList> bg;
    std::shared_ptr<RoomDef> _roomdef;
    int music = 0;
    int loopTrack = -1;
    int RoomNo = 0;
    // Null when the room has no water.
    std::shared_ptr<engine::Tilemap> mapWater;

private:
    void buildBackdrop();
    void placeAgent();
};
