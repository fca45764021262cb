#include "measure.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lab.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace movement {

namespace {

constexpr int JUMP = Globals::KEY_JUMP;
constexpr int RIGHT = Globals::KEY_RIGHT;
constexpr int UP = Globals::KEY_UP;

// A room `cols` wide: open rows, then solid rows from `floorRow` down.
Rows flatRoom(int cols, int floorRow, int rows) {
    Rows out(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), '.'));
    for (int r = floorRow; r < rows; ++r) out[static_cast<std::size_t>(r)] = std::string(static_cast<std::size_t>(cols), '#');
    return out;
}

double feet(Player& p) { return p.y + p.height; }

// Came to stand on the floor whose surface is at y in the last step: the
// wall collision of the step found the floor under the body (a held jump may
// already have lifted it off again during the player's update).
bool standsAt(Lab& lab, double y) {
    const Player& p = lab.player();
    return lab.onFloor() && std::fabs(p.last.y + p.height - y) < 0.01;
}

// The gap room: a run-up ledge whose surface is row `floor`, `gap` open
// columns, then a landing whose surface is `up` rows higher. The pit is
// bottomless (open to the room's bottom).
struct GapRoom {
    static constexpr int LEDGE = 14;  // last column of the ledge
    static constexpr int FLOOR = 24;  // surface row of the ledge
    Rows rows;
    int landingRow;
    int landingColumn;
    GapRoom(int gap, int up) {
        landingRow = FLOOR - up;
        landingColumn = LEDGE + gap + 1;
        const int cols = landingColumn + 10, height = FLOOR + 12;
        rows = Rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(cols), '.'));
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < cols; ++c) {
                const bool ledge = c <= LEDGE && r >= FLOOR;
                const bool landing = c >= landingColumn && r >= landingRow;
                if (ledge || landing) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
            }
    }
};

// Runs right from the ledge's start and holds jump from step `press` on;
// true when the player comes to stand on the landing.
bool crossesWith(int character, const std::vector<bool>& powers, const GapRoom& room, int press) {
    Lab lab(room.rows, character, powers);
    lab.stand(1, GapRoom::FLOOR - 1);
    lab.settle();
    lab.hold({RIGHT});
    for (int s = 0; s < 400; ++s) {
        if (s == press) lab.hold({RIGHT, JUMP});
        lab.step();
        Player& p = lab.player();
        if (standsAt(lab, 8.0 * room.landingRow) && p.x + p.width > 8.0 * room.landingColumn)
            return true;
        if (p.y > 8.0 * lab.rows()) return false;
    }
    return false;
}

// The steps of the run at which the player last stands on the ledge.
int lastStepOnLedge(int character, const std::vector<bool>& powers, const GapRoom& room) {
    Lab lab(room.rows, character, powers);
    lab.stand(1, GapRoom::FLOOR - 1);
    lab.settle();
    lab.hold({RIGHT});
    int last = 0;
    for (int s = 0; s < 400; ++s) {
        lab.step();
        if (lab.onFloor()) last = s;
        if (lab.player().x > 8.0 * (GapRoom::LEDGE + 2)) break;
    }
    return last;
}

bool crosses(int character, const std::vector<bool>& powers, int gap, int up) {
    const GapRoom room(gap, up);
    const int last = lastStepOnLedge(character, powers, room);
    // The best take-off is the last step on the ledge or the first one in
    // the air (the jump counter still holds its landing value then).
    for (int press = last + 1; press >= last - 2; --press)
        if (crossesWith(character, powers, room, press)) return true;
    return false;
}

}  // namespace

double jumpApex(int character, int holdFrames, const std::vector<bool>& powers) {
    Lab lab(flatRoom(12, 20, 22), character, powers);
    lab.stand(5, 19);
    lab.settle();
    const double floor = 8.0 * 20;
    double top = floor;
    lab.hold({JUMP});
    bool left = false;
    for (int s = 0; s < 600; ++s) {
        if (s == holdFrames) lab.hold({});
        lab.step();
        top = std::min(top, feet(lab.player()));
        if (!lab.onFloor()) left = true;
        else if (left) break;
    }
    return floor - top;
}

int riseSteps(int character) {
    Lab lab(flatRoom(12, 20, 22), character);
    lab.stand(5, 19);
    lab.settle();
    lab.hold({JUMP});
    int rises = 0;
    for (int s = 0; s < 60; ++s) {
        lab.step();
        if (lab.player().rising()) ++rises;
        else if (s > 0) break;
    }
    return rises;
}

double runSpeed(int character) {
    Lab lab(flatRoom(80, 20, 22), character);
    lab.stand(1, 19);
    lab.settle();
    lab.hold({RIGHT});
    lab.step(120);
    const double x0 = lab.player().x;
    lab.step(60);
    return (lab.player().x - x0) / 60;
}

std::vector<std::pair<double, double>> runningArc(int character) {
    // The floor ends just past the take-off, so the descent goes on into the pit.
    const int takeoffColumn = 30;
    Rows rows = flatRoom(80, 40, 60);
    for (int r = 40; r < 60; ++r)
        for (int c = takeoffColumn + 2; c < 80; ++c) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '.';
    Lab lab(rows, character);
    lab.stand(1, 39);
    lab.settle();
    lab.hold({RIGHT});
    while (lab.player().x < 8.0 * takeoffColumn) lab.step();
    const double x0 = lab.player().x, floor = 8.0 * 40;
    lab.hold({RIGHT, JUMP});
    std::vector<std::pair<double, double>> arc;
    for (int s = 0; s < 300; ++s) {
        lab.step();
        const double h = floor - feet(lab.player());
        arc.emplace_back(lab.player().x - x0, h);
        if (h < -8) break;
    }
    return arc;
}

int widestGap(int character, int up, const std::vector<bool>& powers) {
    int best = -1;
    for (int gap = 1; gap <= 40; ++gap) {
        if (crosses(character, powers, gap, up))
            best = gap;
        else if (best >= 0 || gap > 4)
            break;
    }
    return best;
}

int widestStandingGap(int character, int up, const std::vector<bool>& powers) {
    int best = -1;
    for (int gap = 1; gap <= 40; ++gap) {
        const GapRoom room(gap, up);
        Lab lab(room.rows, character, powers);
        lab.place(8.0 * (GapRoom::LEDGE + 1) - 1, 8.0 * GapRoom::FLOOR - lab.player().height);
        lab.settle();
        lab.hold({RIGHT, JUMP});
        bool landed = false;
        for (int s = 0; s < 400 && !landed && lab.player().y < 8.0 * lab.rows(); ++s) {
            lab.step();
            landed = standsAt(lab, 8.0 * room.landingRow) &&
                     lab.player().x + lab.player().width > 8.0 * room.landingColumn;
        }
        if (!landed) break;
        best = gap;
    }
    return best;
}

double sideReach(int character) {
    Lab lab(flatRoom(12, 20, 22), character);
    lab.stand(5, 19);
    lab.settle();
    lab.hold({RIGHT, JUMP});
    const double floor = 8.0 * 20, stripLeft = 8.0 * 6 + 1, stripRight = 8.0 * 6 + 7;
    double reach = 0;
    for (int s = 0; s < 120; ++s) {
        lab.step();
        const Player& p = lab.player();
        if (p.x < stripRight && p.x + p.width > stripLeft) reach = std::max(reach, floor - p.y);
        if (s > 2 && lab.onFloor()) break;
    }
    return reach;
}

int highestStep(int character, const std::vector<bool>& powers) {
    int best = 0;
    for (int k = 1; k <= 12; ++k) {
        const int floor = 20, wall = 6;
        Rows rows = flatRoom(16, floor, floor + 2);
        for (int r = floor - k; r < floor; ++r)
            for (int c = wall; c < 16; ++c) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
        Lab lab(rows, character, powers);
        lab.stand(wall - 1, floor - 1);
        lab.settle();
        lab.hold({RIGHT, JUMP});
        bool climbed = false;
        for (int s = 0; s < 240 && !climbed; ++s) {
            lab.step();
            climbed = standsAt(lab, 8.0 * (floor - k));
        }
        if (!climbed) break;
        best = k;
    }
    return best;
}

namespace {

// A shaft of elevator cells in column 4, rows 6-20, over a floor at row 21.
Rows elevatorRoom() {
    Rows rows = flatRoom(10, 21, 23);
    for (int r = 6; r <= 20; ++r) rows[static_cast<std::size_t>(r)][4] = '^';
    return rows;
}

}  // namespace

double elevatorRise(int character) {
    Lab lab(elevatorRoom(), character);
    lab.stand(4, 20);
    lab.settle();
    lab.hold({UP});
    lab.step(30);
    const double y0 = lab.player().y;
    lab.step(30);
    return (y0 - lab.player().y) * 2;
}

double elevatorTopFeet(int character) {
    Lab lab(elevatorRoom(), character);
    lab.stand(4, 20);
    lab.settle();
    lab.hold({UP});
    lab.step(600);
    double top = feet(lab.player());
    for (int s = 0; s < 120; ++s) {
        lab.step();
        top = std::min(top, feet(lab.player()));
    }
    return top - 8.0 * 6;
}

namespace {

// A pool: air rows 0-9, surface row 10, water rows 11-29, floor at row 30.
Rows poolRoom() {
    Rows rows = flatRoom(10, 30, 32);
    rows[10] = std::string(10, '~');
    for (int r = 11; r < 30; ++r) rows[static_cast<std::size_t>(r)] = std::string(10, '=');
    return rows;
}

}  // namespace

double waterSink(int character) {
    Lab lab(poolRoom(), character);
    lab.place(20, 8.0 * 12);
    lab.step(60);
    const double y0 = lab.player().y;
    lab.step(30);
    return (lab.player().y - y0) * 2;
}

double waterRise(int character) {
    Lab lab(poolRoom(), character);
    lab.stand(2, 29);
    lab.settle();
    lab.hold({JUMP});
    lab.step(40);
    const double y0 = lab.player().y;
    lab.step(30);
    return (y0 - lab.player().y) * 2;
}

double waterExitHeight(int character) {
    Lab lab(poolRoom(), character);
    lab.stand(2, 29);
    lab.settle();
    lab.hold({JUMP});
    double top = feet(lab.player());
    for (int s = 0; s < 600; ++s) {
        lab.step();
        top = std::min(top, feet(lab.player()));
    }
    return 8.0 * 10 - top;
}

}  // namespace movement
