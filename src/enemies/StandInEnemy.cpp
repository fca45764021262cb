/*
 * Builds placeholder enemies from a table keyed by enemy code. make() finds the row, constructs
 * the enemy at the cell corner, then applies the row's box, offset and shift; the constructor sets
 * what is the same for all codes.
 */
#include "enemies/StandInEnemy.hpp"

namespace {

// How each counted enemy looks until its own class exists: its sheet, frame
// size, hit box and where the box sits in its cell.
struct Placeholder {
    int code;
    const char* image;
    int frameW, frameH;
    double boxW, boxH, offX, offY, shiftX, shiftY;
};
constexpr Placeholder PLACEHOLDERS[] = {
    {1, "assets/images/enemy_foot.png", 12, 12, 5, 11, 4, 1, 0, -3},
    {2, "assets/images/enemy_bomber.png", 12, 12, 5, 11, 4, 1, 0, -3},
    {3, "assets/images/enemy_robot.png", 16, 16, 6, 15, 2, 1, -2, -3},
    {4, "assets/images/turret.png", 8, 8, 6, 3, 1, 5, 1, 5},
    {5, "assets/images/enemy_assasin.png", 12, 12, 7, 11, 2, 1, -2, -3},
    {6, "assets/images/enemy_assasin_2.png", 12, 12, 7, 11, 2, 1, -2, -3},
    {7, "assets/images/enemy_drone.png", 16, 16, 14, 11, 2, 1, -2, -3},
    {8, "assets/images/enemy_drone_bomber.png", 16, 16, 14, 16, 1, 0, -3, -4},
    {9, "assets/images/enemy_flamer.png", 12, 12, 8, 11, 2, 1, -2, -3},
    {18, "assets/images/fish.png", 8, 8, 6, 5, 2, 1, 0, 0},
    {19, "assets/images/spread_turret.png", 8, 8, 8, 8, 0, 0, 0, 0},
};

}  // namespace

std::shared_ptr<StandInEnemy> StandInEnemy::make(int code, double X, double Y) {
    for (const Placeholder& p : PLACEHOLDERS) {
        if (p.code != code) continue;
        auto e = std::make_shared<StandInEnemy>(code, X, Y, p.image, p.frameW, p.frameH);
        e->width = p.boxW;
        e->height = p.boxH;
        e->offset = {p.offX, p.offY};
        // The shift moves the box and the offset moves the picture back: code 4 at cell (40, 40)
        // puts its box at (41, 45) and draws its frame at (40, 40).
        e->x += p.shiftX;
        e->y += p.shiftY;
        return e;
    }
    // Codes 10 to 17, for example, have no row, so callers must handle null.
    return nullptr;
}

// A direct call skips the table's box, offset and shift.
StandInEnemy::StandInEnemy(int code, double X, double Y, const std::string& image, int frameW, int frameH)
    : Enemy(X, Y, image, code, frameW, frameH) {
    health = 1;
    // Still: it sees nothing and never turns.
    sight_range = -1;
    changeface = false;
    setFacing(engine::side::LEFT);
}
