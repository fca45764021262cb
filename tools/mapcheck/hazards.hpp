// What the hazards of a room's Enemy layer mean for the agent, in the room
// checker's 8-px cells.
//
// Lasting hazards hurt at every moment: spikes (10), lava (12), a lava fall
// (14) and a lava flow (16, whose 40x64 box covers five columns and eight
// rows from its cell). The agent may not stand in them, nor walk, fall, jump
// or swim through them.
//
// Passing hazards hurt only at times, and a player gets by them by timing:
// - A fireball (11) leaps from its cell to FIREBALL_LEAP_PX above it, falls
//   back through floors and hides. Its column from the top of the leap down
//   to its cell is no place to stand, but a jump may cross it.
// - A shuttle spike (17) runs along its row, turning at the walls and blocks
//   at the ends of its corridor. Where the agent stands in its way it must
//   be able to jump clear over it: the spike is one row tall, the agent two,
//   so the rows from two above the spike's row down to the agent's head must
//   be free. A stretch too low for that still lets the agent by when it can
//   run through it, with time to spare, while the spike is away in the
//   longer part of its corridor beside the stretch.
//
// Steam (15) never hurts. Fish (18) are enemies the agent shoots, not
// hazards.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "grid.hpp"
#include "source.hpp"

namespace mapcheck {

constexpr int SPIKES = 10, FIREBALL = 11, LAVA = 12, LAVA_FALLS = 14, STEAM = 15, LAVA_FLOW = 16, SHUTTLE = 17;

inline bool hazardCode(int v) { return v >= SPIKES && v <= SHUTTLE && v != 13; }

// How far above its cell's top a fireball's box reaches at the top of its
// leap, in pixels, rounded up. The level tests measure the game's own
// fireball against it.
constexpr int FIREBALL_LEAP_PX = 64;
constexpr int FIREBALL_LEAP_ROWS = (FIREBALL_LEAP_PX + 7) / 8;

// A lava flow's box in cells, from its own cell to the right and down.
constexpr int LAVA_FLOW_COLS = 5, LAVA_FLOW_ROWS = 8;

// A shuttle spike's speed in pixels per second, and its width.
constexpr double SHUTTLE_SPEED = 30;
constexpr double SHUTTLE_WIDTH = 8;
// How many times the run through a low stretch the spike must stay away.
constexpr double SHUTTLE_TIME_MARGIN = 2;

// The stretch of a row that a shuttle spike sweeps, both ends included.
struct Corridor {
    int row = 0, first = 0, last = -1;
    bool covers(int c, int r) const { return r == row && c >= first && c <= last; }
};

class Hazards {
public:
    Hazards() = default;
    explicit Hazards(const rooms::IntGrid& enemy);

    // Hurts at every moment.
    bool lasting(int c, int r) const { return at(lasting_, c, r); }
    // A fireball leaps through it.
    bool leap(int c, int r) const { return at(leap_, c, r); }
    const std::vector<rooms::Cell>& shuttles() const { return shuttles_; }

    // Hazards of each code, by code - 10.
    const std::array<int, 8>& counts() const { return counts_; }

    // The row a shuttle spike at s sweeps, given what is solid to it (walls
    // and unbroken blocks); an empty corridor when s itself is solid.
    template <class Solid>
    static Corridor corridorOf(rooms::Cell s, const Solid& solid) {
        Corridor k{s.r, s.c, s.c - 1};
        if (solid(s.c, s.r)) return k;
        k.last = s.c;
        while (!solid(k.first - 1, s.r)) --k.first;
        while (!solid(k.last + 1, s.r)) ++k.last;
        return k;
    }

    // Whether an agent standing with its feet in row r of column c can jump
    // clear of a spike running along corridor k; true when k misses it.
    template <class Solid>
    static bool clearOf(const Corridor& k, int c, int r, const Solid& solid) {
        if (c < k.first || c > k.last || (k.row != r && k.row != r - 1)) return true;
        for (int y = k.row - 2; y < r; ++y)
            if (solid(c, y)) return false;
        return true;
    }

    // Whether the agent, running at runSpeed px/s with a body bodyWidth px
    // wide, gets through `width` cells of a corridor where it cannot jump
    // clear while the spike is away beside them (`left` and `right` cells of
    // corridor on either side).
    static bool runThrough(int width, int left, int right, double runSpeed, double bodyWidth);

private:
    bool at(const std::vector<char>& g, int c, int r) const {
        return c >= 0 && r >= 0 && c < cols_ && r < rows_ && g[static_cast<size_t>(r) * cols_ + c];
    }
    void mark(std::vector<char>& g, int c, int r) {
        if (c >= 0 && r >= 0 && c < cols_ && r < rows_) g[static_cast<size_t>(r) * cols_ + c] = 1;
    }

    int cols_ = 0, rows_ = 0;
    std::vector<char> lasting_, leap_;
    std::vector<rooms::Cell> shuttles_;
    std::array<int, 8> counts_{};
};

// "spikes 6, fireballs 2, shuttle spikes 1", or "none".
std::string hazardCountText(const Hazards& h);

// How the checker counts hazards, in a few lines for its report.
std::string hazardRulesText();

}  // namespace mapcheck
