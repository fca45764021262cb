/*
 * Gives a door its touch area by sizing it with a transparent graphic.
 */
#include "level/Door.hpp"

#include "engine/core.hpp"

Door::Door(int X, int Y, int toRoom, int toDoor) : engine::Sprite(X, Y), toRoom(toRoom), toDoor(toDoor) {
    makeGraphic(8, 8, engine::colors::TRANSPARENT);
    moves = false;
    immovable = true;
}
