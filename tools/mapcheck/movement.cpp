#include "movement.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace mapcheck {

namespace {

// Margins the rooms are designed with on top of what the player can do.
// Required gaps: three quarters of the widest the player crosses, to the
// nearest cell (a half rounds down).
constexpr double GAP_SHARE = 0.75;
int share(int widest) { return static_cast<int>(std::ceil(GAP_SHARE * widest - 0.5)); }
// A pickup counts as reached by a jump only with this much of the body in it.
constexpr double PICKUP_MARGIN = 2.0;
// One free row more than the body needs to clear a climb.
constexpr int HOP_SPARE_ROWS = 1;

int rowsFor(double px) { return static_cast<int>(std::ceil(px / 8 - 1e-9)); }

}  // namespace

Movement parseMovement(const std::string& text, const std::string& source) {
    Movement m;
    std::map<int, int> gaps, standingGaps;
    double apex = -1, sideReach = -1;
    bool haveStep = false, haveBody = false;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(source + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        auto number1 = [&]() {
            double v;
            if (!(words >> v) || !std::isfinite(v)) fail("\"" + key + "\" needs a number");
            return v;
        };
        auto whole = [&]() {
            const double v = number1();
            if (v != std::floor(v) || std::fabs(v) > 1000) fail("\"" + key + "\" needs a whole number");
            return static_cast<int>(v);
        };
        if (key == "body") {
            m.bodyWidth = number1();
            m.bodyHeight = number1();
            haveBody = m.bodyWidth > 0 && m.bodyHeight > 0;
        } else if (key == "apex") {
            apex = number1();
        } else if (key == "step-up") {
            m.maxStepUp = whole();
            haveStep = true;
        } else if (key == "gap") {
            const int up = whole();
            gaps[up] = whole();
        } else if (key == "standing-gap") {
            const int up = whole();
            standingGaps[up] = whole();
        } else if (key == "run-speed") {
            m.runSpeed = number1();
        } else if (key == "side-reach") {
            sideReach = number1();
        } else if (key == "arc") {
            const double travel = number1();
            m.arc.emplace_back(travel, number1());
        }
        // Other measurements (elevators, water) are for readers of the table.
    }
    number = 0;
    if (!haveBody || apex <= 0 || !haveStep || sideReach <= 0 || m.arc.size() < 2 || !standingGaps.count(0) ||
        m.runSpeed <= 0)
        fail("incomplete table (needs body, apex, step-up, gaps, standing-gap 0, side-reach, run-speed and the arc)");
    for (int up = gaps.begin()->first; up <= m.maxStepUp; ++up) {
        auto it = gaps.find(up);
        if (it == gaps.end()) fail("no gap for a landing " + std::to_string(up) + " cells up");
        m.gaps.push_back(it->second < 0 ? -1 : share(it->second));
    }
    m.fullJumpFreeRows = rowsFor(apex + m.bodyHeight);
    m.hopFreeRows = rowsFor(m.bodyHeight) + HOP_SPARE_ROWS;
    m.runUpAfterGap = share(standingGaps[0]);
    m.hopPickupRows = static_cast<int>(std::floor((apex + m.bodyHeight - PICKUP_MARGIN) / 8));
    m.hopSidePickupRows = static_cast<int>(std::floor((sideReach - PICKUP_MARGIN) / 8));
    return m;
}

const Movement& gunAgent() {
    static const Movement m = [] {
        const std::string path = KORVENAL_MOVEMENT_TABLE;
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error(path + ": the movement table is missing (korvenal-movement makes it)");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return parseMovement(text, path);
    }();
    return m;
}

}  // namespace mapcheck
