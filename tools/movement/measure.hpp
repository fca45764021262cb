// Measurements of the real Player in the movement lab: what the agents can
// reach, in pixels and 8-px cells. Each runs fresh labs, so results do not
// depend on one another.
#pragma once

#include <utility>
#include <vector>

namespace movement {

// Height of the feet above the take-off floor at the top of a standing jump
// with jump held for holdFrames steps (a big number: held until landing).
double jumpApex(int character, int holdFrames = 1000, const std::vector<bool>& powers = {});
// Steps in which a fully held jump rises.
int riseSteps(int character);
// Pixels per step while running at full speed on a floor.
double runSpeed(int character);
// A running full jump from full speed: per step from the take-off step,
// (horizontal travel, height of the feet above the take-off floor), until the
// feet are a cell below the take-off floor.
std::vector<std::pair<double, double>> runningArc(int character);
// Widest gap (open columns between the take-off ledge's last cell and the
// landing's first cell) a running jump crosses when the landing floor is
// `up` cells higher (negative: lower); -1 when none. Open sky above.
int widestGap(int character, int up, const std::vector<bool>& powers = {});
// The same from a standstill at the ledge's edge (1 px of the body on it):
// direction and jump pressed together.
int widestStandingGap(int character, int up, const std::vector<bool>& powers = {});
// Highest step (cells) a jump from standing beside it climbs onto.
int highestStep(int character, const std::vector<bool>& powers = {});
// How far above the floor (px) the top of the body gets while it overlaps
// the pickup strip of the next column (x + 1 .. x + 7 of that cell), in a
// jump from standing in the middle of its own cell towards it.
double sideReach(int character);
// Vertical speed (px/s, upwards positive) while riding an elevator column.
double elevatorRise(int character);
// Where the feet bob while up is held at the top of an elevator column:
// pixels below the top edge of the top elevator cell (the highest point).
double elevatorTopFeet(int character);
// Steady sinking and (jump held) rising speed in deep water, px/s.
double waterSink(int character);
double waterRise(int character);
// Highest the feet get above the top edge of the surface row after swimming
// up out of a pool with jump held.
double waterExitHeight(int character);

}  // namespace movement
