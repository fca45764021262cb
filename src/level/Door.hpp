// The touch area of one door of a room: an invisible, immovable 8x8 square
// that knows where it leads. The same doors are the arrival points of a room.
#pragma once

#include "engine/sprite.hpp"
#include "level/ContactKind.hpp"

class Door : public engine::Sprite {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::DOOR); }
    Door(int X, int Y, int toRoom, int toDoor);

    // Global number of the room the door leads to.
    int toRoom;
    // Arrival door in that room's list, or -1 for its start cell.
    int toDoor;
};
