// A bare room for running the real Player headless: walls, water and
// elevator cells drawn as text, the player, and the frame order of the level
// state (elevator contacts, wall collision, then the player's own update).
// The movement tool measures the player's reach in it, and the player tests
// drive it with held controls.
#pragma once

#include <memory>

#include "engine/image.hpp"
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/platform/headless/headless_platform.hpp"

class Player;

namespace movement {

// One character per 8x8 cell: '#' wall, '~' water surface, '=' water below
// it, '^' an elevator cell, anything else open.
using Rows = std::vector<std::string>;

class Lab {
public:
    // A room of the given rows with the agent of character (Globals ids) and
    // the powers on (indexed by power id, as the level's list). Freezes are
    // cleared and the default key bindings installed.
    explicit Lab(const Rows& rows, int character = 0, const std::vector<bool>& powers = {});
    ~Lab();
    Lab(const Lab&) = delete;
    Lab& operator=(const Lab&) = delete;

    Player& player();
    engine::Game& game() { return *game_; }

    // Puts the player's box top-left at (x, y), at rest.
    void place(double x, double y);
    // Puts the player standing on the floor of cell (column, row): its box
    // in that column at x = 8 column + 1.5, its feet on the cell's bottom edge.
    void stand(int column, int row);
    // The controls (Globals control ids) held from the next step on; the
    // others are released.
    void hold(const std::vector<int>& controls);
    void step(int n = 1);
    // Steps until the player stands on a floor, at most maxSteps; true when it does.
    bool settle(int maxSteps = 600);
    bool onFloor() const;

    // Dresses the room for pictures: walls from the mountain tileset picked
    // by their neighbours, rippling water, a sky behind. Collisions stay the
    // same. view() renders the last step and returns the 160x120 view (the
    // camera does not move: keep the scene in the room's top-left 20x15 cells).
    void dress();
    std::shared_ptr<engine::Image> view();
    int columns() const { return cols_; }
    int rows() const { return rows_; }

private:
    engine::HeadlessPlatform platform_;
    std::unique_ptr<engine::Game> game_;
    std::vector<int> held_;
    int cols_ = 0, rows_ = 0;
};

}  // namespace movement
