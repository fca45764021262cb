// Overlap search, collision and separation of bodies.
//
// overlap(a, b, notify, process): a and b are objects, (nested) groups,
// sprite groups or tilemaps.
// - Candidates are gathered once, when the call starts, over the groups'
//   lengths at that moment (members appended by callbacks are not searched):
//   they exist (and so do the groups holding them), have allowCollisions
//   other than NONE, and strictly overlap worldBounds(). `alive` is not
//   checked: handlers test it.
// - Pairs (x from a, y from b, x != y) are taken in a fixed order: a's
//   candidates in slot order, each against b's in slot order. A pair counts
//   when the two hit boxes overlap strictly (touching edges do not), tested
//   with the positions of that moment, so a pair separated earlier in the
//   same call is seen where it now is. Then process(x, y) runs if given, and
//   notify(x, y) when there is no process or it answered true. Arguments are
//   always (member of a, member of b).
// - An object that stopped existing during a callback takes part in no later
//   pair of the same call.
// - A tilemap operand stands for its solid cells (index >= its collide
//   index): each is an immovable 8x8 tile object (a Tile) handed to the
//   callbacks. For a body, the cells under its box widened by its motion
//   since `last` are visited row by row from the top, columns from the left,
//   and a cell counts when it strictly overlaps that widened box, so a fast
//   body does not pass through a corner between two steps. Two tilemaps never
//   make pairs.
// The result is true when any pair counted (process answered true or there
// was no process).
//
// collide(a, b): the overlap search's candidates and pairs, each body of a
// separated from everything in b on x first (every partner, and every solid
// cell of a tilemap under its swept box), then on y on the positions the x
// pass left. Separating pair by pair, x then y, would let a body that rises
// or falls while it presses into a wall meet the next wall cell on the y
// test before the x test of its own cell had pushed it out: a ceiling or a
// floor at every seam of the wall (a swimmer holding jump along a pool's
// side would stop at each one). notify(x, y) runs once for
// each pair that either pass moved, when it first moves it; the result is
// true when anything moved.
//
// separate(a, b) = separateX, then separateY on the positions the first pass
// left; true if either moved anything. Per axis (x shown; y is the same with
// UP = CEILING and DOWN = FLOOR, its swept boxes using the current x):
// - nothing when both are immovable or both moved by the same amount
//   (da = x - last.x, db likewise);
// - the boxes swept over the motion of this axis (with last.y on the other
//   axis, so a body sliding along a floor never snags on a seam between two
//   floor tiles) must overlap strictly;
// - the overlap (a's right edge minus b's left edge when a moves more to the
//   right, a's left edge minus b's right edge otherwise) is resolved only
//   when it is at most |da| + |db| + 4 and the sides allow it: a body that is
//   deep inside a wall is left alone;
// - the touching flags are set on both; an immovable side does not move, the
//   other takes the whole overlap and the velocity v_other - v * elasticity;
//   two movable bodies share the overlap half and half and exchange
//   velocities by their masses, each keeping its elasticity share.
// A body resting on top of a moving immovable object is carried along by
// that object's x motion.
//
// updateTouchingFlags(a, b): the same tests and flag updates, moving
// nothing; true if any flag was set.
#pragma once

#include <functional>
#include <memory>

#include "engine/core.hpp"
#include "engine/object.hpp"

namespace engine {

class Basic;

// The region of the world where overlaps are searched. Starts as the view
// with a 10-pixel margin, (-10, -10, 180, 140); the game keeps it around the
// camera.
Rect& worldBounds();

using NotifyCallback = std::function<void(Object&, Object&)>;
using ProcessCallback = std::function<bool(Object&, Object&)>;

bool overlap(Basic& a, Basic& b, const NotifyCallback& notify = {}, const ProcessCallback& process = {});
bool collide(Basic& a, Basic& b, const NotifyCallback& notify = {});

// Either may be a tilemap: then the body is separated from its solid cells.
bool separate(Object& a, Object& b);
bool separateX(Object& a, Object& b);
bool separateY(Object& a, Object& b);
bool updateTouchingFlags(Object& a, Object& b);

}  // namespace engine
