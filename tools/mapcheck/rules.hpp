// What each room's grids must be: its size and the codes it may hold.
#pragma once

#include <set>

namespace mapcheck {

struct RoomRules {
    int cols = 0, rows = 0;
    int wallCols = 0;  // the Wall grid's width (one more than the room in the final room)
    std::set<int> treas, enemy, brk, water;
};

// The rules of a room by its global number (the boss-rush rooms share those
// of the rooms whose grids they reuse); nullptr for an unknown number.
const RoomRules* rulesFor(int room);

// Codes that count toward the kill percentage.
inline bool countedEnemy(int v) { return (v >= 1 && v <= 9) || v == 18 || v == 19; }
// Enemies that fall and walk, so they need a floor under their cell.
inline bool walkingEnemy(int v) { return v == 1 || v == 2 || v == 3 || v == 5 || v == 6 || v == 9; }
inline bool flyingEnemy(int v) { return v == 7 || v == 8; }
// Pickups that somebody must be able to take (coins, gun upgrades, extra hearts).
inline bool takenPickup(int v) { return (v >= 1 && v <= 4) || v == 6; }
inline bool signPickup(int v) { return v == 7 || v == 10 || v == 11; }

}  // namespace mapcheck
