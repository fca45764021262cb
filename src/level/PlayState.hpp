// The state that runs one level or the boss rush. For now it holds what the
// level catalogue fills: the level's room definitions and its totals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/group.hpp"
#include "engine/state.hpp"
#include "level/RoomDef.hpp"

class PlayState : public engine::State {
public:
    using Layer = std::shared_ptr<engine::Group>;

    // Companions of the player (gun, charge glow, shield bubble).
    static Layer lyrGun;
    // The room's water; bodies that overlap it are in water.
    static Layer lyrWater;
    // The player overlaps a door this frame, and where that door leads:
    // [target room, target door].
    static bool onDoor;
    static std::array<std::int32_t, 2> toDoor;
    // The player asked to use the door; the next update switches rooms.
    static bool roomSwitch;
    // Powers in force for this run, by power id.
    static std::vector<bool> EnabledPowers;
    // A splash where a body enters or leaves water, on the surface row of (x, y).
    static void splash(int x, int y);

    // Level index 0-5, or 6 for the boss rush.
    static std::int32_t _current_level;
    // The level's room definitions by global room number; other levels' entries are null.
    static std::vector<std::shared_ptr<RoomDef>> rooms;

    // By level index: [enemies in the level, enemies killed, coins in the
    // level, coins taken] for the level being played; other entries empty.
    std::vector<std::optional<std::array<std::int32_t, 4>>> enemyCount;

    // The level catalogue: builds the room definitions of _current_level from
    // the embedded layer texts into rooms, and the level's totals into
    // enemyCount. A layer text that is missing or malformed is traced with its
    // asset id; the room is still built from what could be read.
    void DefineRooms();

    static void staticInit();
};
