#include "check.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

namespace mapcheck {

std::string Problem::text() const {
    std::string s = room;
    if (col >= 0 || row >= 0) s += ", cell (" + std::to_string(col) + "," + std::to_string(row) + ")";
    return s + ": [" + rule + "] " + message;
}

std::optional<IntGrid> readLayer(const std::string& text, const std::string& roomName, const std::string& id,
                                 std::vector<Problem>& problems) {
    std::string error;
    std::optional<IntGrid> grid = rooms::readGrid(text, error);
    if (!grid) problems.push_back({roomName, -1, -1, "format", id + ": " + error});
    return grid;
}

namespace {

std::string cellText(Cell c) { return "(" + std::to_string(c.c) + "," + std::to_string(c.r) + ")"; }

// The room as the agent meets it: what is solid, where it can stand, and
// where it can get to from a standing spot.
class Space {
public:
    // With hazards false the room is taken as if its hazards did no harm
    // (to count the standing spots they take away).
    Space(const RoomData& d, const Movement& m, bool hazards = true)
        : d_(d), m_(m), cols_(d.treas.cols()), rows_(d.treas.rows()) {
        if (hazards) hz_ = Hazards(d.enemy);
        findCorridors();
    }

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool inRoom(int c, int r) const { return c >= 0 && r >= 0 && c < cols_ && r < rows_; }

    // Outside the sides is wall; above the top the body may poke one row
    // (it stops 10 px above the room); below the bottom is the fall out.
    bool solid(int c, int r) const {
        if (c < 0 || c >= std::max(cols_, d_.wall.cols())) return true;
        if (r < -1) return true;
        if (r < 0 || r >= rows_) return false;
        if (d_.wall.at(c, r) >= d_.firstSolid && d_.wall.at(c, r) > 0) return true;
        return d_.brk.at(c, r) > 0 && !broken_.count({c, r});
    }
    // Hurts at every moment: no body passes through it.
    bool hurts(int c, int r) const { return hz_.lasting(c, r); }
    bool water(int c, int r) const { return d_.water && d_.water->at(c, r) > 0; }
    bool elevator(int c, int r) const { return d_.treas.at(c, r) == 5; }

    bool spot(int c, int r) const { return spotBesideShuttles(c, r) && !inShuttlesWay_.count({c, r}); }

    const Hazards& hazards() const { return hz_; }
    const std::vector<Corridor>& corridors() const { return corridors_; }

    // Where a body whose feet are in row r of column c comes to stand, falling
    // straight down; nothing when it falls out of the room or into a hazard.
    std::optional<int> fall(int c, int r) const {
        for (int y = r; y < rows_; ++y) {
            if (solid(c, y) || hurts(c, y) || hurts(c, y - 1)) return std::nullopt;
            if (solid(c, y + 1)) {
                if (spot(c, y)) return y;
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Where the agent stands after being placed with its top-left corner on a
    // start cell: it falls from there, or, when the cell below the start is
    // floor, the 3 px it overlaps that floor are pushed back up by the
    // collision bias (4 px) and it stands on the start cell itself.
    std::optional<Cell> startLanding(Cell s) const {
        if (!inRoom(s.c, s.r) || solid(s.c, s.r)) return std::nullopt;
        if (solid(s.c, s.r + 1)) {
            if (spot(s.c, s.r)) return s;
            return std::nullopt;
        }
        if (std::optional<int> r = fall(s.c, s.r + 1)) return Cell{s.c, *r};
        return std::nullopt;
    }

    void breakBlock(Cell c) {
        broken_.insert(c);
        findCorridors();
    }
    const std::set<Cell>& broken() const { return broken_; }

    bool jumpOk(int c0, int r0, int c1, int r1) const {
        const int up = r0 - r1;
        const int gap = std::abs(c1 - c0) - 1;
        if (gap < 0 || gap > m_.gapFor(up)) return false;
        const int dir = c1 > c0 ? 1 : -1;
        const bool full = up >= m_.maxStepUp || gap >= m_.fullJumpGap;
        const int top = r0 - (full ? m_.fullJumpFreeRows - 1 : std::max(up, 0) + m_.hopFreeRows - 1);
        if (gap > m_.runUpAfterGap && !spot(c0 - dir, r0)) return false;
        if (gap >= m_.wideLandingAfterGap && !spot(c1 + dir, r1)) return false;
        for (int x = c0;; x += dir) {
            const int low = x == c0 ? r0 : (x == c1 ? r1 : std::max(r0, r1));
            for (int y = std::min(top, r1 - 2); y <= low; ++y)
                if (solid(x, y)) return false;
            // The body passes above the higher floor between take-off and
            // landing, and above its own floor at either end.
            const int above = x == c0 ? r0 - 1 : (x == c1 ? r1 - 1 : std::min(r0, r1) - 1);
            for (int y = std::min(top, r1 - 2); y <= above; ++y)
                if (hurts(x, y)) return false;
            if (x == c1) break;
        }
        return true;
    }

    // The top cell of the elevator run through (c, r).
    int elevatorTop(int c, int r) const {
        while (elevator(c, r - 1)) --r;
        return r;
    }

    // Spots the agent reaches in one move from the spot (c, r).
    std::vector<Cell> successors(int c0, int r0) const {
        std::vector<Cell> out;
        auto add = [&](int c, std::optional<int> r) {
            if (r) out.push_back({c, *r});
        };
        // Moving sideways out of a column at feet row h: stand, or drop.
        auto sideways = [&](int c, int h) {
            for (int d : {-1, 1}) {
                if (spot(c + d, h)) out.push_back({c + d, h});
                else if (!solid(c + d, h) && !solid(c + d, h - 1)) add(c + d, fall(c + d, h));
            }
        };
        // Walking, and walking off an edge.
        for (int d : {-1, 1}) {
            const int c = c0 + d;
            if (spot(c, r0)) out.push_back({c, r0});
            else if (!solid(c, r0) && !solid(c, r0 - 1) && !solid(c, r0 + 1)) add(c, fall(c, r0));
        }
        // Jumps.
        for (int d : {-1, 1})
            for (int k = 1; k <= m_.gapFor(-1000) + 1; ++k) {
                const int c1 = c0 + d * k;
                if (c1 < 0 || c1 >= cols_) break;
                for (int r1 = r0 - m_.maxStepUp; r1 < rows_; ++r1)
                    if (spot(c1, r1) && jumpOk(c0, r0, c1, r1)) out.push_back({c1, r1});
            }
        // Elevators: standing in one, or hopping into one next door.
        auto ride = [&](int c, int entry) {
            const int top = elevatorTop(c, entry);
            for (int h = entry; h >= top; --h) sideways(c, h);
            add(c, fall(c, top));
        };
        for (int h : {r0, r0 - 1})
            if (elevator(c0, h)) ride(c0, h);
        for (int d : {-1, 1})
            for (int k = 0; k <= m_.maxStepUp; ++k) {
                const int c = c0 + d, h = r0 - k;
                if (solid(c, h) || solid(c0, h) || solid(c0, h - 1)) break;
                if (elevator(c, h) && !solid(c, h - 1)) {
                    ride(c, h);
                    break;
                }
            }
        // Swimming: from a pool floor the agent rises as long as jump is held.
        if (water(c0, r0) || water(c0, r0 - 1)) {
            for (Cell w : pool({c0, water(c0, r0) ? r0 : r0 - 1})) {
                sideways(w.c, w.r);
                if (!water(w.c, w.r - 1))
                    for (int d : {-1, 1})
                        if (spot(w.c + d, w.r - 1)) out.push_back({w.c + d, w.r - 1});
                if (spot(w.c, w.r)) out.push_back(w);
            }
        }
        return out;
    }

    // The water cells joined to a water cell.
    std::vector<Cell> pool(Cell from) const {
        std::vector<Cell> out;
        std::set<Cell> seen{from};
        std::deque<Cell> q{from};
        while (!q.empty()) {
            Cell w = q.front();
            q.pop_front();
            out.push_back(w);
            const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                Cell n{w.c + dc[k], w.r + dr[k]};
                if (inRoom(n.c, n.r) && water(n.c, n.r) && !solid(n.c, n.r) && !hurts(n.c, n.r) &&
                    seen.insert(n).second)
                    q.push_back(n);
            }
        }
        return out;
    }

    // Cells the body touches from a standing spot: the spot itself, a jump in
    // place, a jump at the next column, a running jump's arc, a ride on an
    // elevator and a swim in a pool.
    void touch(int c, int r, std::set<Cell>& out) const {
        out.insert({c, r});
        out.insert({c, r - 1});
        for (int k = 2; k <= m_.hopPickupRows && !solid(c, r - k); ++k) out.insert({c, r - k});
        for (int d : {-1, 1})
            for (int k = 0; k <= m_.hopSidePickupRows; ++k) {
                if (solid(c + d, r - k) || solid(c, r - k)) break;
                out.insert({c + d, r - k});
            }
        for (int d : {-1, 1}) {
            int clearTop = r;  // rows clear in every column so far: clearTop..r
            bool first = true;
            for (int k = 1; k <= 6; ++k) {
                const int x = c + d * k;
                const double reach = arcTop(8.0 * k - 4, 8.0 * k + 7) + m_.bodyHeight - 2;
                if (reach < 0) break;
                const int rowsUp = static_cast<int>(reach / 8);
                int y = r;
                while (y >= r - rowsUp && !solid(x, y)) --y;
                const int columnTop = y + 1;  // rows columnTop..r are free in column x
                if (columnTop > r) break;
                clearTop = first ? columnTop : std::max(clearTop, columnTop);
                first = false;
                // In the middle of a full jump the feet are well above the take-off floor.
                const int lowest = k >= 2 && k <= 4 ? r - 1 : r;
                for (int yy = clearTop; yy <= lowest; ++yy) out.insert({x, yy});
            }
        }
        // Walking off an edge: the body sweeps down the next column.
        for (int d : {-1, 1})
            if (!solid(c + d, r) && !solid(c + d, r - 1) && !solid(c + d, r + 1))
                for (int y = r - 1; y < rows_ && !solid(c + d, y); ++y) out.insert({c + d, y});
        for (int h : {r, r - 1})
            if (elevator(c, h)) {
                const int top = elevatorTop(c, h);
                for (int y = top - 1; y <= h; ++y) out.insert({c, y});
            }
        if (water(c, r) || water(c, r - 1))
            for (Cell w : pool({c, water(c, r) ? r : r - 1})) {
                out.insert(w);
                out.insert({w.c, w.r - 1});
            }
    }

    // The highest the feet get over a stretch of a running jump.
    double arcTop(double from, double to) const {
        double best = -1e9;
        const auto& a = m_.arc;
        for (size_t i = 0; i + 1 < a.size(); ++i) {
            const double x0 = a[i].first, x1 = a[i + 1].first;
            if (x1 < from || x0 > to) continue;
            best = std::max({best, a[i].second, a[i + 1].second});
        }
        return best;
    }

    // Where a fallen walker stands: its cell, or the first floor below it.
    int restRow(int c, int r) const {
        while (r + 1 < rows_ && !solid(c, r + 1)) ++r;
        return r;
    }

    // A shot along row s from column c reaches column tc.
    bool clearShot(int c, int s, int tc) const {
        const int dir = tc > c ? 1 : -1;
        for (int x = c + dir; x != tc; x += dir)
            if (solid(x, s)) return false;
        return true;
    }

    // Whether a standing spot (c, r) has a shot at a target whose body covers rows top..bottom in column tc.
    bool canShoot(int c, int r, int tc, int top, int bottom) const {
        if (std::abs(tc - c) > m_.shotCells) return false;
        for (int s = r; s >= r - m_.jumpShotRows; --s) {
            if (s < r && solid(c, s)) break;
            if (s < top || s > bottom) continue;
            if (tc == c || clearShot(c, s, tc)) return true;
        }
        return false;
    }

private:
    bool spotBesideShuttles(int c, int r) const {
        if (!inRoom(c, r) || solid(c, r) || solid(c, r - 1) || !solid(c, r + 1)) return false;
        return !hurts(c, r) && !hurts(c, r - 1) && !hz_.leap(c, r) && !hz_.leap(c, r - 1);
    }

    // Shuttle spikes turn at blocks too, so their corridors grow as blocks
    // are shot away. In each corridor, the stretches where the agent can
    // neither jump clear of the spike nor run through in time hold no spot.
    void findCorridors() {
        corridors_.clear();
        inShuttlesWay_.clear();
        auto solidAt = [this](int x, int y) { return solid(x, y); };
        for (Cell s : hz_.shuttles()) corridors_.push_back(Hazards::corridorOf(s, solidAt));
        for (const Corridor& k : corridors_)
            for (int r : {k.row, k.row + 1}) {
                auto low = [&](int c) { return spotBesideShuttles(c, r) && !Hazards::clearOf(k, c, r, solidAt); };
                for (int c = k.first; c <= k.last;) {
                    if (!low(c)) {
                        ++c;
                        continue;
                    }
                    int end = c;
                    while (end < k.last && low(end + 1)) ++end;
                    if (!Hazards::runThrough(end - c + 1, c - k.first, k.last - end, m_.runSpeed, m_.bodyWidth))
                        for (int x = c; x <= end; ++x) inShuttlesWay_.insert({x, r});
                    c = end + 1;
                }
            }
    }

    const RoomData& d_;
    const Movement& m_;
    int cols_, rows_;
    std::set<Cell> broken_;
    Hazards hz_;
    std::vector<Corridor> corridors_;
    std::set<Cell> inShuttlesWay_;
};

class Reacher {
public:
    Reacher(const RoomData& d, const Movement& m) : d_(d), m_(m), space_(d, m) {}

    // Floods from the entries, shooting away every block it can reach, until nothing changes.
    void run(const std::set<Cell>& entries, RoomReach& out) {
        for (;;) {
            std::set<Cell> reached;
            std::deque<Cell> q;
            for (Cell e : entries)
                if (space_.spot(e.c, e.r) && reached.insert(e).second) q.push_back(e);
            while (!q.empty()) {
                Cell s = q.front();
                q.pop_front();
                for (Cell n : space_.successors(s.c, s.r))
                    if (reached.insert(n).second) q.push_back(n);
            }
            bool brokeOne = false;
            for (int r = 0; r < space_.rows(); ++r)
                for (int c = 0; c < space_.cols(); ++c) {
                    if (d_.brk.at(c, r) <= 0 || space_.broken().count({c, r})) continue;
                    for (Cell s : reached)
                        if (space_.canShoot(s.c, s.r, c, r, r)) {
                            space_.breakBlock({c, r});
                            brokeOne = true;
                            break;
                        }
                }
            if (!brokeOne) {
                out.spots = reached;
                out.broken = space_.broken();
                out.touched.clear();
                for (Cell s : reached) space_.touch(s.c, s.r, out.touched);
                return;
            }
        }
    }

    Space& space() { return space_; }

private:
    const RoomData& d_;
    const Movement& m_;
    Space space_;
};

void add(std::vector<Problem>& out, const RoomData& d, int c, int r, const std::string& rule, const std::string& msg) {
    out.push_back({d.name, c, r, rule, msg});
}

void checkSizes(const RoomData& d, std::vector<Problem>& out) {
    const RoomRules& rules = d.rules;
    const int cols = d.treas.cols(), rows = d.treas.rows();
    auto expect = [&](const char* layer, const IntGrid& g, int c, int r) {
        if (g.cols() != c || g.rows() != r)
            add(out, d, -1, -1, "size",
                std::string(layer) + " grid is " + std::to_string(g.cols()) + "x" + std::to_string(g.rows()) +
                    ", expected " + std::to_string(c) + "x" + std::to_string(r));
    };
    expect("Treas", d.treas, rules.cols, rules.rows);
    expect("Back", d.back, cols, rows);
    expect("Enemy", d.enemy, cols, rows);
    expect("Break", d.brk, cols, rows);
    expect("Wall", d.wall, rules.wallCols ? rules.wallCols : rules.cols, rows);
    if (d.water) expect("Water", *d.water, cols, rows);
    if (!rules.water.empty() && !d.water) add(out, d, -1, -1, "size", "the room has no Water grid");
    if (rules.water.empty() && d.water) add(out, d, -1, -1, "size", "the room has a Water grid it does not use");
    // The view is 20x15 cells; rooms of 15 rows scroll only sideways.
    if (cols < 21 || rows < 15) add(out, d, -1, -1, "size", "a room must be at least 21x15 cells to fill the view");
}

void checkTiles(const RoomData& d, std::vector<Problem>& out) {
    auto range = [&](const char* layer, const IntGrid& g, int count, const std::string& set) {
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                if (g.at(c, r) >= count) {
                    add(out, d, c, r, "tile-range",
                        std::string(layer) + " tile " + std::to_string(g.at(c, r)) + " is beyond the " +
                            std::to_string(count) + " tiles of " + set);
                    return;
                }
    };
    range("Back", d.back, d.backTileCount, d.backTileset);
    range("Wall", d.wall, d.wallTileCount, d.wallTileset);
    for (int r = 0; r < d.wall.rows(); ++r)
        for (int c = 0; c < d.wall.cols(); ++c) {
            const int v = d.wall.at(c, r);
            bool avoided = false;
            std::string why;
            if (d.wallTileset == "tiles" && (v == 33 || v == 34 || v == 35 || v == 36 || v == 94)) {
                avoided = true;
                why = v <= 34 ? "its solidity differs between levels" : "it is breakable-block art";
            }
            if (d.firstSolid == 1 && v == 1) {
                avoided = true;
                why = "it blocks bodies but not sight";
            }
            if (avoided) add(out, d, c, r, "tile-avoided", "Wall tile " + std::to_string(v) + " is avoided: " + why);
        }
}

bool solidAt(const RoomData& d, int c, int r) {
    if (c < 0 || c >= d.wall.cols() || r < 0 || r >= d.wall.rows()) return c < 0 || c >= d.wall.cols();
    return d.wall.at(c, r) >= d.firstSolid && d.wall.at(c, r) > 0;
}

// The agent must never walk out of the side of a room. (This also gives every
// shuttle spike a wall at both ends of its row to turn at.)
void checkBorder(const RoomData& d, std::vector<Problem>& out) {
    for (int c : {0, d.wall.cols() - 1})
        for (int r = 0; r < d.wall.rows(); ++r)
            if (!solidAt(d, c, r)) {
                add(out, d, c, r, "border", "the leftmost and rightmost columns must be solid wall");
                break;
            }
}

void checkCodes(const RoomData& d, std::vector<Problem>& out) {
    const RoomRules& rules = d.rules;
    auto codes = [&](const char* layer, const IntGrid& g, const std::set<int>& allowed) {
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c) {
                const int v = g.at(c, r);
                if (v != 0 && !allowed.count(v))
                    add(out, d, c, r, "code", std::string(layer) + " code " + std::to_string(v) + " is not allowed here");
            }
    };
    codes("Treas", d.treas, rules.treas);
    codes("Enemy", d.enemy, rules.enemy);
    codes("Break", d.brk, rules.brk);
    if (d.water) codes("Water", *d.water, rules.water);
}

void checkPlacement(const RoomData& d, const Space& space, std::vector<Problem>& out) {
    for (int r = 0; r < d.treas.rows(); ++r)
        for (int c = 0; c < d.treas.cols(); ++c) {
            const int t = d.treas.at(c, r), e = d.enemy.at(c, r), b = d.brk.at(c, r);
            const bool wall = solidAt(d, c, r);
            if (t && wall) add(out, d, c, r, "placement", "a pickup sits inside a wall");
            if (e && wall) add(out, d, c, r, "placement", "an enemy sits inside a wall");
            if (b && wall) add(out, d, c, r, "placement", "a breakable block sits on a wall cell");
            if (e && t && t != 5) add(out, d, c, r, "placement", "an enemy and a pickup share a cell");
            if (d.water && d.water->at(c, r) && wall) add(out, d, c, r, "placement", "water sits inside a wall");
            if (!e) continue;
            const bool floor = space.solid(c, r + 1);
            if ((walkingEnemy(e) || e == 4 || e == 10) && !floor)
                add(out, d, c, r, "enemy-floor", "enemy " + std::to_string(e) + " needs a floor under its cell");
            if (e == 3 && space.solid(c, r - 1))
                add(out, d, c, r, "enemy-floor", "a robot needs the cell above it free");
            if (e == 12 && !floor && d.enemy.at(c, r + 1) != 12 && d.enemy.at(c, r + 1) != 11)
                add(out, d, c, r, "enemy-floor", "lava needs a floor, more lava or a fireball under it");
            if (e == 18 && !(d.water && d.water->at(c, r)))
                add(out, d, c, r, "fish", "a fish must start in water");
            if (e == 11) {
                bool lava = false;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if (d.enemy.at(c + dc, r + dr) == 12) lava = true;
                if (!lava) add(out, d, c, r, "fireball", "a fireball must leap from lava next to it");
            }
        }
    // Signs hang in front of the walls: their picture should cover open space.
    for (int r = 0; r < d.treas.rows(); ++r)
        for (int c = 0; c < d.treas.cols(); ++c) {
            const int t = d.treas.at(c, r);
            if (!signPickup(t)) continue;
            const int size = t == 7 ? 8 : 5;
            int solid = 0, total = 0;
            for (int y = r; y < r + size; ++y)
                for (int x = c; x < c + size; ++x) {
                    ++total;
                    if (!space.inRoom(x, y) || solidAt(d, x, y)) ++solid;
                }
            if (solid * 4 > total) add(out, d, c, r, "sign", "a sign must hang over open space");
        }
}

void checkDoorsAndStarts(const RoomData& d, const Space& space, std::vector<Problem>& out) {
    for (const DoorSpec& door : d.doors) {
        const Cell c = door.cell;
        if (!space.inRoom(c.c, c.r)) {
            add(out, d, c.c, c.r, "door-cell", "door " + std::to_string(door.door) + " lies outside the room");
            continue;
        }
        if (!space.spot(c.c, c.r))
            add(out, d, c.c, c.r, "door-cell",
                "door " + std::to_string(door.door) +
                    " must be a standing spot: its cell and the one above free, a floor below, no hazard");
        for (const DoorSpec& other : d.doors)
            if (other.door > door.door && other.cell.c == c.c && std::abs(other.cell.r - c.r) <= 1)
                add(out, d, c.c, c.r, "door-cell",
                    "doors " + std::to_string(door.door) + " and " + std::to_string(other.door) +
                        " overlap one standing spot");
    }
    std::vector<Cell> starts = d.otherStarts;
    if (d.start) starts.push_back(*d.start);
    for (Cell s : starts) {
        // A start cell on a door cell stands where arrivals stand; the door's rule covers it.
        bool onDoor = false;
        for (const DoorSpec& door : d.doors)
            if (door.cell == s) onDoor = true;
        if (onDoor) continue;
        if (!space.inRoom(s.c, s.r)) {
            add(out, d, s.c, s.r, "start-cell", "start cell " + cellText(s) + " lies outside the room");
            continue;
        }
        if (!space.startLanding(s))
            add(out, d, s.c, s.r, "start-cell",
                "the agent placed at " + cellText(s) + " must have room and land on a safe floor");
    }
}

void checkElevators(const RoomData& d, const Space& space, std::vector<Problem>& out) {
    for (int c = 0; c < d.treas.cols(); ++c)
        for (int r = 0; r < d.treas.rows(); ++r) {
            if (!space.elevator(c, r) || space.elevator(c, r - 1)) continue;
            const int top = r;
            int bottom = r;
            while (space.elevator(c, bottom + 1)) ++bottom;
            for (int y = top - 2; y <= bottom; ++y)
                if (space.solid(c, y))
                    add(out, d, c, y, "elevator", "an elevator shaft and the two cells above it must be free");
            const bool floorBelow = space.solid(c, bottom + 1) || (space.solid(c, bottom + 2) && !space.solid(c, bottom + 1));
            if (!floorBelow)
                add(out, d, c, bottom, "elevator", "an elevator must start just above a floor");
            bool exit = false;
            for (int dcol : {-1, 1})
                for (int h = top; h <= top + 1; ++h)
                    if (space.spot(c + dcol, h)) exit = true;
            if (!exit)
                add(out, d, c, top, "elevator",
                    "an elevator needs a ledge beside its top whose floor is in the row below the top cell");
        }
}

void checkPools(const RoomData& d, const Space& space, std::vector<Problem>& out) {
    if (!d.water) return;
    const IntGrid& w = *d.water;
    for (int r = 0; r < w.rows(); ++r)
        for (int c = 0; c < w.cols(); ++c) {
            const int v = w.at(c, r);
            if (!v) continue;
            const int above = w.at(c, r - 1);
            if (v == 1 && above) add(out, d, c, r, "pool", "a water surface must have no water above it");
            if (v == 2 && !above && !space.solid(c, r - 1))
                add(out, d, c, r, "pool", "water under open air must be a surface (1)");
            if (above) continue;
            int y = r;
            while (y < w.rows() && w.at(c, y) && !space.solid(c, y)) ++y;
            if (!space.solid(c, y)) add(out, d, c, r, "pool", "a pool needs a solid floor under its water");
        }
}

void checkBossRoom(const RoomData& d, const Space& space, std::vector<Problem>& out) {
    if (d.boss < 0) return;
    for (int r = 0; r < d.enemy.rows(); ++r)
        for (int c = 0; c < d.enemy.cols(); ++c) {
            if (countedEnemy(d.enemy.at(c, r)))
                add(out, d, c, r, "boss-room", "a boss room holds no enemies that count");
            if (d.treas.at(c, r) == 1) add(out, d, c, r, "boss-room", "a boss room holds no coins");
        }
    auto mustBeFree = [&](int c0, int r0, int c1, int r1, const std::string& what) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (space.solid(c, r)) {
                    add(out, d, c, r, "boss-room", what);
                    return;
                }
    };
    auto mustBeSolid = [&](int c0, int r0, int c1, int r1, const std::string& what) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (!space.solid(c, r)) {
                    add(out, d, c, r, "boss-room", what);
                    return;
                }
    };
    // A helper the boss summons clears the Enemy cell where it appeared when it dies.
    auto helpers = [&](std::initializer_list<Cell> cells) {
        for (Cell c : cells)
            if (d.enemy.at(c.c, c.r))
                add(out, d, c.c, c.r, "boss-room", "the boss's helpers appear here: keep the Enemy cell empty");
    };
    const int cols = d.treas.cols();
    switch (d.boss) {
        case 1:
            // The beast stands on a flat floor, burrows through it and slides 90 px each way.
            mustBeSolid(1, 13, cols - 2, 13, "the first boss needs a flat floor along row 13");
            mustBeFree(1, 4, cols - 2, 12, "the first boss's arena above row 13 must be open");
            break;
        case 2:
            if (!d.enemy.allZero()) add(out, d, -1, -1, "boss-room", "the snake's lair holds no enemies");
            break;
        case 7:
            // Soldiers arrive at both sides with their feet at y 112, on the
            // floor along row 14, whose top lies above the boss meter at the
            // foot of the view; the machine stands in the middle.
            for (int c : {1, 23}) {
                if (d.enemy.at(c, 13)) add(out, d, c, 13, "boss-room", "soldiers arrive here: keep the cell empty");
                mustBeFree(c, 12, c, 13, "arriving soldiers need free cells");
            }
            mustBeSolid(1, 14, cols - 2, 14, "the black hand's room needs a floor along row 14");
            mustBeFree(9, 9, 15, 13, "the machine stands here: keep it open");
            break;
        case 3: {
            for (int r = 5; r <= 24; ++r)
                if (d.enemy.at(2, r)) add(out, d, 2, r, "boss-room", "comets arrive here: keep the cell empty");
            // The mech's own screen hides the room's tiles, so a wall inside
            // would stand there unseen. Blocks are drawn in front of it; its
            // walk breaks those its box reaches, from row 6 down.
            bool hiddenWall = false, lowBlock = false;
            for (int r = 1; r <= 25; ++r)
                for (int c = 1; c <= cols - 1; ++c) {
                    const int w = d.wall.at(c, r);
                    if (!hiddenWall && w > 0 && w >= d.firstSolid) {
                        add(out, d, c, r, "boss-room", "the final chase needs an open room: its walls are unseen");
                        hiddenWall = true;
                    }
                    if (!lowBlock && r >= 6 && d.brk.at(c, r) > 0) {
                        add(out, d, c, r, "boss-room", "the mech breaks blocks from row 6 down: keep them above");
                        lowBlock = true;
                    }
                }
            mustBeSolid(cols, 0, cols, d.wall.rows() - 1, "the final chase needs a wall in the extra column");
            break;
        }
        case 4: {
            // The eye drops out of its shell at x 70-98 and lies on the floor below.
            int floor = -1;
            for (int c = 8; c <= 12; ++c) {
                int r = 4;
                while (r < d.treas.rows() && !space.solid(c, r)) ++r;
                if (r >= d.treas.rows()) floor = -2;
                else if (floor == -1) floor = r;
                else if (floor != r) floor = -2;
            }
            if (floor < 0) add(out, d, 8, 4, "boss-room", "the eye boss falls onto a flat floor under x 70-98");
            // Mini eyes cross the room from both sides at y 56-96.
            mustBeFree(1, 6, cols - 2, 12, "mini eyes fly across rows 6 to 12: keep them open");
            helpers({{1, 7}, {1, 9}, {1, 11}, {cols - 2, 7}, {cols - 2, 9}, {cols - 2, 11}});
            break;
        }
        case 5:
            // The shark makes its passes at y 128-240 and spits fish wherever it is.
            for (int r = 16; r <= 29; ++r)
                for (int c = 1; c <= cols - 2; ++c)
                    if (!space.water(c, r) || space.solid(c, r)) {
                        add(out, d, c, r, "boss-room", "the shark swims through open water across rows 16 to 29");
                        r = 30;
                        break;
                    }
            if (!d.enemy.allZero()) add(out, d, -1, -1, "boss-room", "the shark's pool holds no enemies");
            break;
        case 6:
            // The torso rises until its bottom is above y 136; eyes cross at y 72-128.
            mustBeSolid(1, 17, cols - 2, 17, "the final boss's room needs a floor along row 17");
            mustBeFree(1, 9, cols - 2, 16, "the final arena above row 17 must be open");
            helpers({{1, 9}, {1, 11}, {1, 13}, {1, 15}, {cols - 2, 9}, {cols - 2, 11}, {cols - 2, 13}, {cols - 2, 15}});
            break;
        default: break;
    }
}

}  // namespace

std::vector<Problem> checkRoom(const RoomData& d, const Movement& move) {
    std::vector<Problem> out;
    checkSizes(d, out);
    if (!out.empty()) return out;  // nothing else can be read safely
    checkTiles(d, out);
    checkBorder(d, out);
    checkCodes(d, out);
    Space space(d, move);
    checkPlacement(d, space, out);
    checkDoorsAndStarts(d, space, out);
    checkElevators(d, space, out);
    checkPools(d, space, out);
    checkBossRoom(d, space, out);
    return out;
}

std::vector<RoomReach> reachLevel(const std::vector<RoomData>& rooms, int firstRoomIndex, const Movement& move) {
    std::vector<RoomReach> reach(rooms.size());
    auto indexOf = [&](int number) {
        for (size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i].number == number) return static_cast<int>(i);
        return -1;
    };
    // Where the agent stands after arriving at a start cell.
    auto startSpot = [&](int i) -> std::optional<Cell> {
        const RoomData& d = rooms[i];
        if (!d.start) return std::nullopt;
        Space s(d, move);
        return s.startLanding(*d.start);
    };
    std::deque<int> dirty;
    auto enter = [&](int i, Cell spot) {
        if (i < 0) return;
        if (reach[i].entries.insert(spot).second) dirty.push_back(i);
        reach[i].entered = true;
    };
    if (firstRoomIndex >= 0 && firstRoomIndex < static_cast<int>(rooms.size()))
        if (std::optional<Cell> s = startSpot(firstRoomIndex)) enter(firstRoomIndex, *s);
    // A boss room that no door leads to is where the fight before it moves on to.
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].boss < 0) continue;
        bool led = false;
        for (const RoomData& other : rooms)
            for (const DoorSpec& door : other.doors)
                if (door.toRoom == rooms[i].number) led = true;
        if (!led)
            if (std::optional<Cell> s = startSpot(static_cast<int>(i))) enter(static_cast<int>(i), *s);
    }
    while (!dirty.empty()) {
        const int i = dirty.front();
        dirty.pop_front();
        if (std::find(dirty.begin(), dirty.end(), i) != dirty.end()) continue;
        Reacher reacher(rooms[i], move);
        reacher.run(reach[i].entries, reach[i]);
        for (const DoorSpec& door : rooms[i].doors) {
            if (!reach[i].spots.count(door.cell)) continue;
            const int target = indexOf(door.toRoom);
            if (target < 0) continue;
            if (door.toDoor < 0) {
                if (std::optional<Cell> s = startSpot(target)) enter(target, *s);
                continue;
            }
            for (const DoorSpec& arrival : rooms[target].doors)
                if (arrival.door == door.toDoor) enter(target, arrival.cell);
        }
    }
    return reach;
}

namespace {

// Doors, pickups, enemies and traps of one room, given what was reached in it.
void checkReach(const RoomData& d, const RoomReach& r, const Movement& move, std::vector<Problem>& out,
                ReachTally& tally) {
    tally.room = d.number;
    tally.name = d.name;
    tally.entered = r.entered;
    for (int y = 0; y < d.treas.rows(); ++y)
        for (int x = 0; x < d.treas.cols(); ++x) {
            if (d.treas.at(x, y) == 1) ++tally.coins;
            else if (takenPickup(d.treas.at(x, y))) ++tally.pickups;
            if (countedEnemy(d.enemy.at(x, y))) ++tally.enemies;
        }
    tally.doors = static_cast<int>(d.doors.size());
    {
        const Space with(d, move), without(d, move, false);
        tally.hazards = hazardCountText(with.hazards());
        for (int y = 0; y < with.rows(); ++y)
            for (int x = 0; x < with.cols(); ++x)
                if (without.spot(x, y) && !with.spot(x, y)) ++tally.spotsLost;
    }
    if (!r.entered) {
        add(out, d, -1, -1, "reach-room", "the agent never gets into this room from the level's start");
        return;
    }
    for (const DoorSpec& door : d.doors) {
        if (r.spots.count(door.cell)) ++tally.doorsReached;
        else add(out, d, door.cell.c, door.cell.r, "reach-door", "door " + std::to_string(door.door) + " cannot be reached");
    }
    Space space(d, move);
    for (Cell b : r.broken) space.breakBlock(b);
    for (int y = 0; y < d.treas.rows(); ++y)
        for (int x = 0; x < d.treas.cols(); ++x) {
            const int t = d.treas.at(x, y);
            if (takenPickup(t)) {
                if (!r.touched.count({x, y})) add(out, d, x, y, "reach-pickup", "pickup " + std::to_string(t) + " cannot be taken");
                else ++(t == 1 ? tally.coinsTaken : tally.pickupsTaken);
            }
            const int e = d.enemy.at(x, y);
            if (!countedEnemy(e)) continue;
            bool hit = false;
            if (flyingEnemy(e) || e == 18) {
                for (Cell s : r.spots)
                    if (std::abs(s.c - x) <= move.flyerCols && std::abs(s.r - y) <= move.flyerRows) hit = true;
            } else {
                const int rest = walkingEnemy(e) ? space.restRow(x, y) : y;
                const int top = walkingEnemy(e) ? rest - 1 : rest;
                for (Cell s : r.spots)
                    if (space.canShoot(s.c, s.r, x, top, rest)) {
                        hit = true;
                        break;
                    }
            }
            if (hit) ++tally.enemiesShot;
            else add(out, d, x, y, "reach-enemy", "enemy " + std::to_string(e) + " cannot be shot at");
        }
    // From wherever the agent can get, a door must stay within reach.
    if (d.doors.empty()) return;
    std::map<Cell, std::vector<Cell>> back;
    for (Cell s : r.spots)
        for (Cell n : space.successors(s.c, s.r)) back[n].push_back(s);
    std::set<Cell> canLeave;
    std::deque<Cell> q;
    for (const DoorSpec& door : d.doors)
        if (r.spots.count(door.cell) && canLeave.insert(door.cell).second) q.push_back(door.cell);
    while (!q.empty()) {
        Cell s = q.front();
        q.pop_front();
        for (Cell p : back[s])
            if (canLeave.insert(p).second) q.push_back(p);
    }
    int traps = 0;
    for (Cell s : r.spots)
        if (!canLeave.count(s) && traps++ < 3) add(out, d, s.c, s.r, "trap", "no door can be reached again from this spot");
}

}  // namespace

RoomReach reachRoom(const RoomData& d, const Movement& move) {
    RoomReach reach;
    reach.entered = true;
    Space s(d, move);
    if (d.start)
        if (std::optional<Cell> landing = s.startLanding(*d.start)) reach.entries.insert(*landing);
    for (const DoorSpec& door : d.doors) reach.entries.insert(door.cell);
    Reacher reacher(d, move);
    reacher.run(reach.entries, reach);
    return reach;
}

std::vector<Problem> checkRoomAlone(const RoomData& d, const Movement& move) {
    std::vector<Problem> out = checkRoom(d, move);
    for (const Problem& p : out)
        if (p.rule == "size") return out;
    ReachTally tally;
    checkReach(d, reachRoom(d, move), move, out, tally);
    return out;
}

std::vector<Corridor> shuttleCorridors(const RoomData& d, const RoomReach& reach, const Movement& move) {
    Space space(d, move);
    for (Cell b : reach.broken) space.breakBlock(b);
    return space.corridors();
}

std::string ReachTally::text() const {
    auto part = [](const char* what, int got, int of) {
        return std::string(what) + " " + std::to_string(got) + "/" + std::to_string(of);
    };
    std::string s = name + ": ";
    if (!entered) s += "never entered; ";
    s += part("doors", doorsReached, doors) + ", " + part("coins", coinsTaken, coins) + ", " +
         part("pickups", pickupsTaken, pickups) + ", " + part("enemies", enemiesShot, enemies);
    s += "; hazards: " + hazards;
    if (hazards != "none") s += " (lost " + std::to_string(spotsLost) + ")";
    return s;
}

std::vector<Problem> checkLevel(const std::vector<RoomData>& rooms, int firstRoomIndex, const Movement& move,
                                std::vector<ReachTally>* tallies) {
    std::vector<Problem> out;
    bool sound = true;
    for (const RoomData& d : rooms) {
        std::vector<Problem> p = checkRoom(d, move);
        for (const Problem& x : p)
            if (x.rule == "size") sound = false;
        out.insert(out.end(), p.begin(), p.end());
    }
    if (!sound) return out;

    std::vector<RoomReach> reach = reachLevel(rooms, firstRoomIndex, move);
    int enemies = 0, coins = 0;
    for (size_t i = 0; i < rooms.size(); ++i) {
        ReachTally tally;
        checkReach(rooms[i], reach[i], move, out, tally);
        enemies += tally.enemies;
        coins += tally.coins;
        if (tallies) tallies->push_back(tally);
    }
    if (!rooms.empty()) {
        if (enemies == 0) add(out, rooms[0], -1, -1, "level-totals", "the level has no enemy that counts");
        if (coins == 0) add(out, rooms[0], -1, -1, "level-totals", "the level has no coin");
    }
    return out;
}

}  // namespace mapcheck
