#include "engine/collision.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/group.hpp"
#include "engine/tilemap.hpp"

namespace engine {

Rect& worldBounds() {
    static Rect bounds{-10, -10, 180, 140};
    return bounds;
}

namespace {

// An owning reference when the object is shared-owned, else a non-owning one
// (an object on the stack or held by value); the search keeps every
// candidate alive while callbacks run.
std::shared_ptr<Object> hold(Object& o) {
    if (auto p = o.weak_from_this().lock()) return std::static_pointer_cast<Object>(p);
    return std::shared_ptr<Object>(std::shared_ptr<Object>{}, &o);
}

// A candidate of the search and what it is, found once when gathered.
struct Candidate {
    std::shared_ptr<Object> object;
    Tilemap* map;  // the object as a tilemap, or nullptr
};

// The search's lists. Callbacks may start another search (or a separation
// that walks a tilemap), so each nesting level has its own lists, kept with
// their capacity from call to call: a search allocates nothing once warm.
struct Scratch {
    std::vector<Candidate> as, bs;
    std::vector<std::pair<int, int>> cells;
    std::shared_ptr<Tile> tile = std::make_shared<Tile>();
};

class ScratchLease {
public:
    ScratchLease() {
        if (depth_ == pool().size()) pool().push_back(std::make_unique<Scratch>());
        s_ = pool()[depth_++].get();
    }
    ~ScratchLease() {
        // Let go of the candidates at once; keep the capacity.
        s_->as.clear();
        s_->bs.clear();
        s_->cells.clear();
        --depth_;
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    Scratch& operator*() { return *s_; }
    Scratch* operator->() { return s_; }

private:
    static std::vector<std::unique_ptr<Scratch>>& pool() {
        static std::vector<std::unique_ptr<Scratch>> p;
        return p;
    }
    static inline size_t depth_ = 0;
    Scratch* s_;
};

void gather(Basic& b, std::vector<Candidate>& out, const Rect& bounds, int depth = 0) {
    if (!b.exists || depth > 64) return;
    if (Group* g = b.asGroup()) {
        const size_t n = g->members.size();
        for (size_t i = 0; i < n && i < g->members.size(); ++i) {
            Basic* m = g->members[i].get();
            if (m) gather(*m, out, bounds, depth + 1);
        }
        return;
    }
    if (Group* inner = b.collisionMembers()) {
        gather(*inner, out, bounds, depth + 1);
        return;
    }
    if (Object* o = b.asObject()) {
        if (o->allowCollisions == side::NONE) return;
        if (!o->hitbox().overlaps(bounds)) return;
        out.push_back({hold(*o), o->asTilemap()});
    }
}

// Both sides' candidates of a search into its lists; false when a has none
// (b is then not gathered).
bool gatherBoth(Basic& a, Basic& b, Scratch& s) {
    const Rect bounds = worldBounds();
    gather(a, s.as, bounds);
    if (s.as.empty()) return false;
    gather(b, s.bs, bounds);
    return true;
}

// The box swept from the last position to the current one.
Rect sweptBox(const Object& o) {
    const double x0 = std::min(o.x, o.last.x), y0 = std::min(o.y, o.last.y);
    return {x0, y0, o.width + std::fabs(o.x - o.last.x), o.height + std::fabs(o.y - o.last.y)};
}

// Visits the solid cells of the map under the body's swept box; for each it
// fills `tile` and calls fn (false stops).
template <class Fn>
bool forEachTileUnder(Tilemap& map, Object& body, Fn fn) {
    const double mdx = map.x - map.last.x, mdy = map.y - map.last.y;
    ScratchLease scratch;
    auto& cells = scratch->cells;
    map.forEachSolidCell(sweptBox(body), [&](int c, int r, int) {
        cells.emplace_back(c, r);
        return true;
    });
    if (cells.empty()) return false;
    // One tile object per nesting level, reused: callbacks see it only while
    // they run (one a callback destroyed is replaced).
    if (scratch->tile->destroyed()) scratch->tile = std::make_shared<Tile>();
    const std::shared_ptr<Tile> tile = scratch->tile;
    tile->map = &map;
    tile->alive = true;
    bool any = false;
    for (auto [c, r] : cells) {
        if (!body.exists || !map.exists) break;
        const int idx = map.getTile(c, r);
        if (idx < map.collideIndex()) continue;  // changed by an earlier callback
        tile->index = idx;
        tile->column = c;
        tile->row = r;
        tile->x = map.x + double(c) * map.tileWidth();
        tile->y = map.y + double(r) * map.tileHeight();
        tile->width = map.tileWidth();
        tile->height = map.tileHeight();
        tile->last = {tile->x - mdx, tile->y - mdy};
        tile->velocity = map.velocity;
        tile->touching = side::NONE;
        tile->exists = true;
        if (!tile->hitbox().overlaps(sweptBox(body))) continue;
        if (fn(*tile)) any = true;
        if (!fn.keepGoing()) break;
    }
    return any;
}

struct PairRunner {
    const NotifyCallback& notify;
    const ProcessCallback& process;
    bool flip;  // the tile is a's side
    Object* body;
    bool operator()(Tile& tile) {
        Object& x = flip ? static_cast<Object&>(tile) : *body;
        Object& y = flip ? *body : static_cast<Object&>(tile);
        if (process && !process(x, y)) return false;
        if (notify) notify(x, y);
        return true;
    }
    bool keepGoing() const { return body->exists; }
};

}  // namespace

bool overlap(Basic& a, Basic& b, const NotifyCallback& notify, const ProcessCallback& process) {
    ScratchLease scratch;
    if (!gatherBoth(a, b, *scratch)) return false;
    auto& as = scratch->as;
    auto& bs = scratch->bs;
    bool result = false;
    for (auto& xc : as) {
        const std::shared_ptr<Object>& x = xc.object;
        for (auto& yc : bs) {
            const std::shared_ptr<Object>& y = yc.object;
            if (!x->exists) break;
            if (!y->exists || x == y) continue;
            Tilemap* xm = xc.map;
            Tilemap* ym = yc.map;
            if (xm && ym) continue;
            if (xm || ym) {
                Tilemap& map = xm ? *xm : *ym;
                Object& body = xm ? *y : *x;
                if (forEachTileUnder(map, body, PairRunner{notify, process, xm != nullptr, &body})) result = true;
                continue;
            }
            if (!x->hitbox().overlaps(y->hitbox())) continue;
            if (process && !process(*x, *y)) continue;
            result = true;
            if (notify) notify(*x, *y);
        }
    }
    return result;
}

namespace {

// Two movable bodies that meet trade their momentum on one axis (va and vb
// are the speeds before), each keeping its own share of bounce.
void exchangeVelocities(const Object& a, const Object& b, double va, double vb, double& outA, double& outB) {
    const double ma = a.mass > 0 ? a.mass : 1, mb = b.mass > 0 ? b.mass : 1;
    double na = std::sqrt(vb * vb * mb / ma) * (vb > 0 ? 1 : -1);
    double nb = std::sqrt(va * va * ma / mb) * (va > 0 ? 1 : -1);
    const double avg = (na + nb) * 0.5;
    na -= avg;
    nb -= avg;
    outA = avg + na * a.elasticity;
    outB = avg + nb * b.elasticity;
}

// One axis of separation. moveIt false only updates the touching flags.
bool solveX(Object& a, Object& b, bool moveIt) {
    if (a.immovable && b.immovable) return false;
    const double da = a.x - a.last.x, db = b.x - b.last.x;
    if (da == db) return false;
    const Rect ra{a.x - std::max(da, 0.0), a.last.y, a.width + std::fabs(da), a.height};
    const Rect rb{b.x - std::max(db, 0.0), b.last.y, b.width + std::fabs(db), b.height};
    if (!ra.overlaps(rb)) return false;
    const double maxOverlap = std::fabs(da) + std::fabs(db) + 4;
    double ov;
    bool ok;
    if (da > db) {
        ov = a.x + a.width - b.x;
        ok = ov <= maxOverlap && (a.allowCollisions & side::RIGHT) && (b.allowCollisions & side::LEFT);
        if (ok) {
            a.touching |= side::RIGHT;
            b.touching |= side::LEFT;
        }
    } else {
        ov = a.x - b.width - b.x;
        ok = -ov <= maxOverlap && (a.allowCollisions & side::LEFT) && (b.allowCollisions & side::RIGHT);
        if (ok) {
            a.touching |= side::LEFT;
            b.touching |= side::RIGHT;
        }
    }
    if (!moveIt) return ok;
    if (!ok || ov == 0) return false;
    const double va = a.velocity.x, vb = b.velocity.x;
    if (b.immovable) {
        a.x -= ov;
        a.velocity.x = vb - va * a.elasticity;
    } else if (a.immovable) {
        b.x += ov;
        b.velocity.x = va - vb * b.elasticity;
    } else {
        ov *= 0.5;
        a.x -= ov;
        b.x += ov;
        exchangeVelocities(a, b, va, vb, a.velocity.x, b.velocity.x);
    }
    return true;
}

bool solveY(Object& a, Object& b, bool moveIt) {
    if (a.immovable && b.immovable) return false;
    const double da = a.y - a.last.y, db = b.y - b.last.y;
    if (da == db) return false;
    const Rect ra{a.x, a.y - std::max(da, 0.0), a.width, a.height + std::fabs(da)};
    const Rect rb{b.x, b.y - std::max(db, 0.0), b.width, b.height + std::fabs(db)};
    if (!ra.overlaps(rb)) return false;
    const double maxOverlap = std::fabs(da) + std::fabs(db) + 4;
    double ov;
    bool ok;
    if (da > db) {
        ov = a.y + a.height - b.y;
        ok = ov <= maxOverlap && (a.allowCollisions & side::DOWN) && (b.allowCollisions & side::UP);
        if (ok) {
            a.touching |= side::DOWN;
            b.touching |= side::UP;
        }
    } else {
        ov = a.y - b.height - b.y;
        ok = -ov <= maxOverlap && (a.allowCollisions & side::UP) && (b.allowCollisions & side::DOWN);
        if (ok) {
            a.touching |= side::UP;
            b.touching |= side::DOWN;
        }
    }
    if (!moveIt) return ok;
    if (!ok || ov == 0) return false;
    const double va = a.velocity.y, vb = b.velocity.y;
    if (!a.immovable && b.immovable) {
        a.y -= ov;
        a.velocity.y = vb - va * a.elasticity;
        // A rider on a moving platform goes along with it.
        if (b.active && b.moves && da > db) a.x += b.x - b.last.x;
    } else if (a.immovable && !b.immovable) {
        b.y += ov;
        b.velocity.y = va - vb * b.elasticity;
        if (a.active && a.moves && da < db) b.x += a.x - a.last.x;
    } else {
        ov *= 0.5;
        a.y -= ov;
        b.y += ov;
        exchangeVelocities(a, b, va, vb, a.velocity.y, b.velocity.y);
    }
    return true;
}

// Runs fn(body, tile) or fn(tile, body) over the map's cells when one side is
// a tilemap; false when neither is.
template <class Fn>
bool throughTiles(Object& a, Object& b, bool& result, Fn fn) {
    Tilemap* am = a.asTilemap();
    Tilemap* bm = b.asTilemap();
    if (!am && !bm) return false;
    result = false;
    if (am && bm) return true;
    Tilemap& map = am ? *am : *bm;
    Object& body = am ? b : a;
    struct Runner {
        Fn& fn;
        bool flip;
        Object* body;
        bool operator()(Tile& t) { return flip ? fn(t, *body) : fn(*body, t); }
        bool keepGoing() const { return body->exists; }
    };
    result = forEachTileUnder(map, body, Runner{fn, am != nullptr, &body});
    return true;
}

}  // namespace

bool separateX(Object& a, Object& b) {
    bool r;
    if (throughTiles(a, b, r, [](Object& x, Object& y) { return solveX(x, y, true); })) return r;
    return solveX(a, b, true);
}

bool separateY(Object& a, Object& b) {
    bool r;
    if (throughTiles(a, b, r, [](Object& x, Object& y) { return solveY(x, y, true); })) return r;
    return solveY(a, b, true);
}

bool separate(Object& a, Object& b) {
    bool r;
    if (throughTiles(a, b, r, [](Object& x, Object& y) {
            const bool sx = solveX(x, y, true);
            const bool sy = solveY(x, y, true);
            return sx || sy;
        }))
        return r;
    const bool sx = solveX(a, b, true);
    const bool sy = solveY(a, b, true);
    return sx || sy;
}

namespace {

// One pass of collide: every partner of the body on one axis. Returns
// whether anything moved; `moved` notes the pairs it moved (a tile by its
// cell) and notify runs for each pair the first time a pass moves it.
struct AxisPass {
    bool (*solve)(Object&, Object&, bool);
    const NotifyCallback& notify;
    std::vector<std::pair<const Object*, std::pair<int, int>>>& moved;

    bool seen(const Object* partner, int c, int r) const {
        return std::find(moved.begin(), moved.end(), std::make_pair(partner, std::make_pair(c, r))) != moved.end();
    }
    void note(Object& x, Object& y, const Object* partner, int c, int r) {
        if (seen(partner, c, r)) return;
        moved.emplace_back(partner, std::make_pair(c, r));
        if (notify) notify(x, y);
    }
    // x against y (either may be a tilemap; a body is always on one side).
    bool run(Object& x, Tilemap* xm, Object& y, Tilemap* ym) {
        if (xm && ym) return false;
        if (xm || ym) {
            Tilemap& map = xm ? *xm : *ym;
            Object& body = xm ? y : x;
            struct Runner {
                AxisPass& pass;
                Object* body;
                bool flip;
                Tilemap* map;
                bool operator()(Tile& t) {
                    Object& p = flip ? static_cast<Object&>(t) : *body;
                    Object& q = flip ? *body : static_cast<Object&>(t);
                    if (!pass.solve(p, q, true)) return false;
                    pass.note(p, q, map, t.column, t.row);
                    return true;
                }
                bool keepGoing() const { return body->exists; }
            };
            return forEachTileUnder(map, body, Runner{*this, &body, xm != nullptr, &map});
        }
        if (!x.exists || !y.exists || !x.hitbox().overlaps(y.hitbox())) return false;
        if (!solve(x, y, true)) return false;
        note(x, y, &y, 0, 0);
        return true;
    }
};

}  // namespace

bool collide(Basic& a, Basic& b, const NotifyCallback& notify) {
    ScratchLease scratch;
    if (!gatherBoth(a, b, *scratch)) return false;
    auto& as = scratch->as;
    auto& bs = scratch->bs;
    bool result = false;
    std::vector<std::pair<const Object*, std::pair<int, int>>> moved;
    AxisPass px{solveX, notify, moved}, py{solveY, notify, moved};
    for (auto& xc : as) {
        Object& x = *xc.object;
        moved.clear();
        // Every partner on x first, then every partner on y: a body pressed
        // into a wall while it rises or falls is pushed out of the wall
        // before its vertical motion is tested, so the next wall cell above
        // or below never passes for a ceiling or a floor.
        for (auto* pass : {&px, &py})
            for (auto& yc : bs) {
                if (!x.exists) break;
                if (!yc.object->exists || xc.object == yc.object) continue;
                if (pass->run(x, xc.map, *yc.object, yc.map)) result = true;
            }
    }
    return result;
}

bool updateTouchingFlags(Object& a, Object& b) {
    bool r;
    if (throughTiles(a, b, r, [](Object& x, Object& y) {
            const bool tx = solveX(x, y, false);
            const bool ty = solveY(x, y, false);
            return tx || ty;
        }))
        return r;
    const bool tx = solveX(a, b, false);
    const bool ty = solveY(a, b, false);
    return tx || ty;
}

}  // namespace engine
