// The state that runs one level or the boss rush. For now it holds what the
// level catalogue fills: the level's room definitions and its totals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/state.hpp"
#include "level/RoomDef.hpp"

class PlayState : public engine::State {
public:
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
