// The room checker: every rule a room's grids must keep, from the text
// format to whether the gun agent without powers can reach every door, coin
// and enemy of its level.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grid.hpp"
#include "hazards.hpp"
#include "movement.hpp"
#include "rules.hpp"
#include "source.hpp"

namespace mapcheck {

using rooms::Cell;
using rooms::IntGrid;

struct Problem {
    std::string room;
    int col = -1, row = -1;  // -1: the problem has no cell
    std::string rule;
    std::string message;
    // "room 0 (data/Map-1-01-), cell (3,4): [door-cell] ..."
    std::string text() const;
};

struct DoorSpec {
    int door = 0;
    Cell cell;
    int toRoom = -1;
    int toDoor = -1;
};

// One room's grids and what the level catalogue says about it.
struct RoomData {
    int number = -1;
    std::string name;
    IntGrid back, wall, treas, enemy, brk;
    std::optional<IntGrid> water;
    int firstSolid = 1;
    std::string backTileset, wallTileset;
    int backTileCount = 0, wallTileCount = 0;
    int boss = -1;
    // The start cell of this room (entered without a door), if any.
    std::optional<Cell> start;
    // Start cells of other rooms that reuse these grids; they must be sound too.
    std::vector<Cell> otherStarts;
    std::vector<DoorSpec> doors;
    RoomRules rules;
};

// Every rule about one room's grids on their own: sizes, tile numbers,
// codes, where objects, doors and start cells sit, elevators, pools and the
// boss rooms' needs.
std::vector<Problem> checkRoom(const RoomData& room, const Movement& move = gunAgent());

// What the gun agent reaches in each room of a level, starting at the level's
// first room's start cell and going through doors.
struct RoomReach {
    bool entered = false;
    std::set<Cell> spots;    // standing spots reached
    std::set<Cell> touched;  // cells the body can touch (pickups there are taken)
    std::set<Cell> broken;   // blocks shot away on the way
    std::set<Cell> entries;  // where the agent comes into the room
};
std::vector<RoomReach> reachLevel(const std::vector<RoomData>& rooms, int firstRoomIndex,
                                  const Movement& move = gunAgent());

// What one room holds and how much of it the agent gets to: doors reached,
// coins and gun or health pickups taken, counted enemies within a shot.
struct ReachTally {
    int room = -1;
    std::string name;
    bool entered = false;
    int doors = 0, doorsReached = 0;
    int coins = 0, coinsTaken = 0;
    int pickups = 0, pickupsTaken = 0;
    int enemies = 0, enemiesShot = 0;
    // The room's hazards by kind ("spikes 6, fireballs 2" or "none") and the
    // standing spots they take away.
    std::string hazards = "none";
    int spotsLost = 0;
    bool complete() const {
        return entered && doorsReached == doors && coinsTaken == coins && pickupsTaken == pickups &&
               enemiesShot == enemies;
    }
    // "room 19 (data/Map-4-01-): doors 1/1, coins 40/40, pickups 3/3, enemies 25/25; hazards: spikes 4
    // (lost 6)"
    std::string text() const;
};

// checkRoom for every room, then reachability: every room entered, every
// door, coin, gun and health pickup reached, every counted enemy within a
// shot of a reached spot, no spot from which the agent cannot get back to a
// door, and a level that has enemies and coins to count. With tallies, one
// entry per room is appended there (nothing when a room's size is wrong).
std::vector<Problem> checkLevel(const std::vector<RoomData>& rooms, int firstRoomIndex,
                                const Movement& move = gunAgent(), std::vector<ReachTally>* tallies = nullptr);

// One room on its own: checkRoom, then reachability from its start cell and
// from every door (for designing a room before the rest of its level exists).
RoomReach reachRoom(const RoomData& room, const Movement& move = gunAgent());
std::vector<Problem> checkRoomAlone(const RoomData& room, const Movement& move = gunAgent());

// The rows the room's shuttle spikes sweep once the blocks shot away on the
// way are gone.
std::vector<Corridor> shuttleCorridors(const RoomData& room, const RoomReach& reach, const Movement& move = gunAgent());

// Reads a layer text strictly; a format problem is reported under the
// layer's id and nothing is returned.
std::optional<IntGrid> readLayer(const std::string& text, const std::string& roomName, const std::string& id,
                                 std::vector<Problem>& problems);

}  // namespace mapcheck
