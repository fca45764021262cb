/*
 * Answers what size a room's grids must have and which codes may stand in them, by looking the
 * global room number up in one fixed table. The table is built on the first lookup and then kept
 * unchanged, so callers share its entries by pointer. While it is built, small helpers assemble
 * the code sets, one call per room fills an entry, one entry is then corrected, and the boss-rush
 * rooms are copied last from finished ones. That order matters, because a copy takes whatever its
 * source holds at that moment.
 */
#include "rules.hpp"

#include <map>

namespace mapcheck {
namespace {

// Both ends are included: span(1, 4) gives {1, 2, 3, 4}. With a greater than b the set is empty.
std::set<int> span(int a, int b) {
    std::set<int> s;
    for (int i = a; i <= b; ++i) s.insert(i);
    return s;
}
// A union, so codes named in two parts merge: join({span(1, 4), {7, 8, 10}}) holds seven codes.
std::set<int> join(std::initializer_list<std::set<int>> parts) {
    std::set<int> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
}

const std::map<int, RoomRules>& table() {
    static const std::map<int, RoomRules> t = [] {
        std::map<int, RoomRules> m;
        // Arguments run columns, rows, then the codes for treas, enemy, brk and water; rooms that
        // leave water out allow no water codes. The Wall grid gets the room's own width here, so a
        // room that differs must be changed after its add. Adding a number twice replaces the
        // first entry.
        auto add = [&](int room, int cols, int rows, std::set<int> treas, std::set<int> enemy, std::set<int> brk,
                       std::set<int> water = {}) {
            m[room] = RoomRules{cols, rows, cols, std::move(treas), std::move(enemy), std::move(brk),
                                std::move(water)};
        };
        // Level 1: the snowy mountain and its ice cave.
        add(0, 140, 24, {1, 2, 5, 7, 10, 11}, {1, 4, 10}, {});
        add(1, 100, 40, {1, 4}, span(1, 4), span(1, 3));
        add(2, 80, 60, {1, 5, 6}, join({span(1, 4), {7, 8, 10}}), join({span(1, 4), span(6, 8)}));
        add(3, 50, 30, {1, 3, 5}, {1, 4, 10}, {});
        add(4, 40, 20, {1, 6}, {1}, {});
        add(5, 21, 16, {}, {}, {});
        // Level 2: the jungle cave.
        add(6, 40, 60, {1, 3, 5}, {1, 3, 4, 5, 7, 10}, {});
        add(7, 60, 20, {1, 5}, {1, 5, 7, 8, 9, 10}, {});
        add(8, 40, 20, {1, 4, 5}, {10, 17}, {});
        add(9, 48, 48, {1, 5, 6}, join({{1, 12}, span(3, 8)}), span(1, 3));
        add(10, 40, 40, {1, 5}, join({span(1, 4), {6, 7}}), {3, 4});
        add(11, 28, 28, {5}, {}, {});
        // Level 3: the volcano lair.
        add(12, 60, 30, {1, 2, 5}, join({{1, 3, 4, 11, 12}, span(6, 9)}), {3, 4});
        add(13, 80, 20, {1}, join({{1, 3, 4}, span(6, 9)}), {});
        add(14, 24, 24, {1, 3, 5}, {1, 2, 7, 9, 11, 12}, {});
        add(15, 60, 60, {1, 4, 5, 6}, join({span(1, 4), span(6, 9), {12, 15, 17}}), {5});
        add(16, 120, 16, {1}, {1, 4, 7, 8, 9, 11, 12, 15}, {});
        add(17, 25, 16, {}, {15}, {});
        // The final chase: a lift and a ledge of blocks by the mech's head.
        add(18, 25, 28, {5}, {}, {10});
        // Must follow add(18, ...), which sets wallCols to 25, and come before the rush copies, so
        // that room 38 gets 26 too.
        m[18].wallCols = 26;
        // Level 4: the rocket.
        add(19, 48, 200, {1, 2, 5, 6}, join({span(1, 4), span(7, 9)}), {});
        add(20, 48, 115, {1, 4, 5}, join({{1, 2, 4}, span(7, 10)}), {});
        // The eye's chamber: lifts up to the catwalks at the eye's height.
        add(21, 21, 16, {5}, {}, {});
        // Level 5: the moon's surface.
        add(22, 200, 15, {1, 4, 5, 6}, join({span(1, 4), span(6, 10), {17}}), {1, 5});
        add(23, 64, 32, {1, 2, 5}, join({span(1, 4), {7, 9, 18, 19}}), {1, 2, 4}, {1, 2});
        add(24, 64, 32, {1, 5}, join({span(1, 4), span(7, 10), {18}}), {}, {1, 2});
        add(25, 200, 20, {1, 5}, {3, 4, 7, 8, 10, 17, 18, 19}, {}, {1, 2});
        add(26, 21, 31, {}, {}, {}, {1, 2});
        // Level 6: the moon base.
        add(27, 30, 60, {1, 2, 5}, join({span(1, 4), span(8, 12), {14, 15, 17, 19}}), {});
        add(28, 30, 32, {1, 5}, {1, 2, 3, 9, 11, 12, 14, 15, 17}, {});
        add(29, 60, 15, {1}, {1, 2, 11, 12, 14, 15, 18, 19}, {}, {1, 2});
        add(30, 40, 45, {1, 4}, {10, 18, 19}, {}, {1, 2});
        add(31, 60, 60, {1, 3, 5}, join({span(1, 4), span(7, 9), {11, 12, 14, 17, 19}}), {});
        add(32, 30, 25, {1, 4, 6}, {4, 10, 18}, {1, 4, 5, 6}, {1, 2});
        add(33, 60, 15, {1}, join({span(1, 9), {19}}), {});
        add(34, 30, 20, {}, {10, 12}, {});
        // The boss rush reuses the boss rooms' grids.
        const std::pair<int, int> rush[] = {{35, 5}, {36, 11}, {37, 17}, {38, 18}, {39, 21}, {40, 26}, {41, 34}};
        // Copies the whole entry, so every source room has to be in the map by now: m[boss] for an
        // absent number would quietly create an empty 0 by 0 rule.
        for (auto [r, boss] : rush) m[r] = m[boss];
        return m;
    }();
    return t;
}

}  // namespace

// Uses find, since the table is const and an unknown number must not add an entry. The pointer
// stays valid until the program ends; 42 or -1 gives nullptr.
const RoomRules* rulesFor(int room) {
    auto it = table().find(room);
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace mapcheck
