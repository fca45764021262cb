// How far the gun agent gets without powers, in 8-px cells: the one place the
// room checker takes movement from. The numbers come from a model of the
// player's movement (speeds, gravity, jump rise and fall); when the player's
// own code can be run headless, derive them from it here and nowhere else.
#pragma once

#include <utility>
#include <vector>

namespace mapcheck {

struct Movement {
    // Highest floor a jump from standing climbs onto (a 4-cell step is out of reach).
    int maxStepUp = 3;
    // Widest gap (free columns between take-off and landing column) that a
    // required jump may cross, by how many cells the landing floor is higher
    // (negative: lower). Three quarters of the theoretical envelope.
    int gapFor(int up) const {
        if (up > maxStepUp) return -1;
        if (up >= 2) return 3;
        if (up >= 0) return 4;
        if (up >= -2) return 5;
        if (up >= -4) return 6;
        if (up >= -7) return 7;
        return 8;
    }
    // A jump that needs the full height (the top step or a gap this wide or
    // wider) needs this many free rows above the take-off floor.
    int fullJumpGap = 4;
    int fullJumpFreeRows = 6;
    // Other jumps need the climb plus this many free rows.
    int hopFreeRows = 3;
    // Gaps wider than this need a second standing cell behind the take-off.
    int runUpAfterGap = 3;
    // Landings after a gap of at least this need a second cell to stop on.
    int wideLandingAfterGap = 2;
    // Pickups collected by jumping in place: rows above the standing cell.
    int hopPickupRows = 4;
    // ... and from the next column over.
    int hopSidePickupRows = 3;
    // A full jump's path while running: (horizontal travel, height of the
    // feet above the take-off floor), in pixels.
    std::vector<std::pair<double, double>> arc = {
        {0.0, 1.1},   {4.4, 6.4},   {7.9, 12.5},  {11.5, 18.6}, {15.0, 24.3}, {18.5, 28.3},
        {22.0, 30.5}, {25.6, 30.7}, {29.1, 29.1}, {32.6, 25.7}, {36.2, 20.3}, {39.7, 14.0},
        {43.2, 7.7},  {46.7, 1.3}};
    double bodyHeight = 11.0;
    double bodyWidth = 5.0;
    // Shots fly level at the body's middle row; a plain shot reaches 42-58 px.
    int shotCells = 5;
    // Rows a shot fired at the top of a jump rises above the standing row.
    int jumpShotRows = 3;
    // Flying enemies come to the player: a reached spot this close will do.
    int flyerCols = 10;
    int flyerRows = 8;
};

// The gun agent without powers.
const Movement& gunAgent();

}  // namespace mapcheck
