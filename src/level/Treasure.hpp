// Everything a room's Treas layer places: gold coins, the three gun
// upgrades, the extra heart, elevator cells (an updraft the agent rides) and
// the message signs. The level decides by `type` what touching one does;
// elevators and the gun, beam and gold signs are never taken.
#pragma once

#include <string>

#include "engine/sprite.hpp"
#include "level/ContactKind.hpp"

class Treasure : public engine::Sprite {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::TREASURE); }
    // X, Y: the top-left corner of the pickup's cell. Every hit box starts
    // inside that cell, so the level finds the cell again from x / 8, y / 8.
    Treasure(double X, double Y, int id, const std::string& type = "treasure");

    // "treasure", "range", "spread", "explode", "elevator", "healthup",
    // "gunsign", "jumpsign", "shootsign", "beamsign" or "goldsign".
    std::string type;
    // The pickup's number within its room, in creation order.
    int id = 0;

    // A taken pickup that is still showing disappears once its animation ends.
    void update(double elapsed) override;
};
