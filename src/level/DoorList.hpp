// One door of a room: where its 8x8 trigger stands and where it leads.
#pragma once

#include <cstdint>

class DoorList {
public:
    DoorList(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t toRoom, std::int32_t toDoor)
        : id(id), x(x), y(y), toRoom(toRoom), toDoor(toDoor) {}

    // The door's number within its room (its position in the room's list).
    std::int32_t id;
    // Top-left corner in room pixels (a multiple of 8).
    std::int32_t x;
    std::int32_t y;
    // Global number of the room it leads to.
    std::int32_t toRoom;
    // Arrival door in that room, or -1 for the room's start cell.
    std::int32_t toDoor;
};
