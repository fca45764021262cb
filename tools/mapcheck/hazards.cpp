/*
 * Turns a room's Enemy grid into lookups for the movement checks. One pass over the cells fills
 * two masks of the grid's size, one for hazards that hurt at every moment and one for fireball
 * columns, and it also tallies codes and collects shuttle spike cells. The text functions word
 * those tallies and the counting rules for the report.
 */
#include "hazards.hpp"

#include <algorithm>

namespace mapcheck {

// The masks are sized from cols_ and rows_, so those two members must stay declared before them.
Hazards::Hazards(const rooms::IntGrid& enemy)
    : cols_(enemy.cols()),
      rows_(enemy.rows()),
      lasting_(static_cast<size_t>(cols_) * rows_, 0),
      leap_(static_cast<size_t>(cols_) * rows_, 0) {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const int v = enemy.at(c, r);
            if (!hazardCode(v)) continue;
            ++counts_[static_cast<size_t>(v - SPIKES)];
            switch (v) {
                case SPIKES:
                case LAVA:
                case LAVA_FALLS: mark(lasting_, c, r); break;
                // A flow at (3,2) marks columns 3 to 7 and rows 2 to 9; mark drops cells outside
                // the grid.
                case LAVA_FLOW:
                    for (int y = r; y < r + LAVA_FLOW_ROWS; ++y)
                        for (int x = c; x < c + LAVA_FLOW_COLS; ++x) mark(lasting_, x, y);
                    break;
                case FIREBALL:
                    for (int y = r - FIREBALL_LEAP_ROWS; y <= r; ++y) mark(leap_, c, y);
                    break;
                // Only the cell is kept, because the corridor depends on walls and on blocks that
                // may be shot away; corridorOf works it out later.
                case SHUTTLE: shuttles_.push_back({c, r}); break;
                default: break;
            }
        }
}

// With 10 cells left and 4 right, the spike is away 2*8*10/30 = 5.3 s. Two low cells at 60 px/s
// with an 8-px body take 32/60 = 0.53 s, doubled 1.07 s, so the agent gets through.
bool Hazards::runThrough(int width, int left, int right, double runSpeed, double bodyWidth) {
    if (runSpeed <= 0) return false;
    // The spike goes to the far end of the longer side and back.
    const double away = 2.0 * 8 * std::max(left, right) / SHUTTLE_SPEED;
    const double run = (8.0 * width + SHUTTLE_WIDTH + bodyWidth) / runSpeed;
    return away >= SHUTTLE_TIME_MARGIN * run;
}

std::string hazardCountText(const Hazards& h) {
    // Indexed by code - 10. The blank stands at code 13, which hazardCode rejects, so its count
    // stays zero.
    static const char* const NAMES[] = {"spikes", "fireballs", "lava", "", "lava falls", "steam vents", "lava flows",
                                        "shuttle spikes"};
    std::string s;
    for (size_t i = 0; i < h.counts().size(); ++i) {
        if (!h.counts()[i]) continue;
        if (!s.empty()) s += ", ";
        s += std::string(NAMES[i]) + " " + std::to_string(h.counts()[i]);
    }
    return s.empty() ? "none" : s;
}

std::string hazardRulesText() {
    return "Hazards, as the checker counts them:\n"
           "- spikes, lava, lava falls and a lava flow's 5x8 cells hurt at every moment: the agent never stands,\n"
           "  walks, falls, jumps or swims through them;\n"
           "- a fireball's column, from its cell up to " +
           std::to_string(FIREBALL_LEAP_ROWS) +
           " rows above (the top of its leap), hurts at times: jumps may\n"
           "  cross it, but it holds no standing spot;\n"
           "- a shuttle spike sweeps its row between the walls at its ends: a standing spot in its way counts\n"
           "  where the agent can jump clear over the spike (free rows up to two above the spike's row), or\n"
           "  where a stretch too low for that is short enough to run through while the spike is away (twice\n"
           "  the time it takes);\n"
           "- steam never hurts.\n"
           "Every door, coin, pickup and enemy below is reached with the hazards where they stand; \"lost\" counts\n"
           "the standing spots the room's hazards take away.\n";
}

}  // namespace mapcheck
