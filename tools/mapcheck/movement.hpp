// How far the gun agent gets without powers, in 8-px cells: the one place the
// room checker takes movement from. The measured numbers come from the
// game's own Player, run headless by korvenal-movement, which the build runs
// before the rooms are checked (its table: KORVENAL_MOVEMENT_TABLE); the
// design margins the checker adds to them are written down here.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mapcheck {

struct Movement {
    // Highest floor a jump from standing climbs onto.
    int maxStepUp = 0;
    // Widest gap (free columns between take-off and landing column) that a
    // required jump may cross, by how many cells the landing floor is higher
    // (negative: lower); -1 when none.
    int gapFor(int up) const {
        if (up > maxStepUp || gaps.empty()) return -1;
        const int lowest = maxStepUp - static_cast<int>(gaps.size()) + 1;
        return gaps[static_cast<std::size_t>((up < lowest ? lowest : up) - lowest)];
    }
    // gapFor's table, from the lowest landing measured up to maxStepUp.
    std::vector<int> gaps;
    // A jump that needs the full height (the top step or a gap this wide or
    // wider) needs this many free rows above the take-off floor.
    int fullJumpGap = 4;
    int fullJumpFreeRows = 0;
    // Other jumps need the climb plus this many free rows.
    int hopFreeRows = 0;
    // Gaps wider than this need a second standing cell behind the take-off.
    int runUpAfterGap = 0;
    // Landings after a gap of at least this need a second cell to stop on.
    int wideLandingAfterGap = 2;
    // Pickups collected by jumping in place: rows above the standing cell.
    int hopPickupRows = 0;
    // ... and from the next column over.
    int hopSidePickupRows = 0;
    // A full jump's path while running: (horizontal travel, height of the
    // feet above the take-off floor), in pixels.
    std::vector<std::pair<double, double>> arc;
    double bodyHeight = 0;
    double bodyWidth = 0;
    // Pixels per second, running.
    double runSpeed = 0;
    // Shots fly level at the body's middle row; a plain shot reaches 42-58 px.
    int shotCells = 5;
    // Rows a shot fired at the top of a jump rises above the standing row.
    int jumpShotRows = 3;
    // Flying enemies come to the player: a reached spot this close will do.
    int flyerCols = 10;
    int flyerRows = 8;
};

// The movement of a measured table's text (see korvenal-movement); throws
// std::runtime_error naming the source and line when the text is malformed
// or incomplete.
Movement parseMovement(const std::string& text, const std::string& source);

// The gun agent without powers, from the build's table (read once; throws
// std::runtime_error when it is missing or malformed).
const Movement& gunAgent();

}  // namespace mapcheck
