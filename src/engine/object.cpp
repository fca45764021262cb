/*
 * Moves a body one step and keeps the records that collision handling compares. update saves the
 * old position in last, integrates velocity, adds the carried offset and shifts touching into
 * wasTouching, so contacts for a step must be recorded after it.
 */
#include "engine/object.hpp"

#include "engine/camera.hpp"

namespace engine {

Object::Object(double nx, double ny, double w, double h) : x(nx), y(ny), width(w), height(h) {
    last = {x, y};
}

double Object::computeVelocity(double v, double a, double d, double m, double elapsed) {
    if (a != 0) {
        v += a * elapsed;
    } else if (d != 0) {
        const double k = d * elapsed;
        // Drag pulls towards zero from either side and stops there: with k 5, v 3 becomes 0 and v
        // -8 becomes -3.
        if (v - k > 0)
            v -= k;
        else if (v + k < 0)
            v += k;
        else
            v = 0;
    }
    if (v != 0 && m != 0) {
        if (v > m)
            v = m;
        else if (v < -m)
            v = -m;
    }
    return v;
}

// Half the velocity change before the move and half after: the positions
// this gives decide jump heights, so the order matters.
void Object::updateMotion(double elapsed) {
    double half = (computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
                   angularVelocity) / 2;
    angularVelocity += half;
    angle += angularVelocity * elapsed;
    angularVelocity += half;

    // From rest with acceleration 100 and elapsed 0.1, velocity goes 0, 5, 10 and x advances by
    // 0.5, exact for constant acceleration.
    half = (computeVelocity(velocity.x, acceleration.x, drag.x, maxVelocity.x, elapsed) - velocity.x) / 2;
    velocity.x += half;
    x += velocity.x * elapsed;
    velocity.x += half;

    half = (computeVelocity(velocity.y, acceleration.y, drag.y, maxVelocity.y, elapsed) - velocity.y) / 2;
    velocity.y += half;
    y += velocity.y * elapsed;
    velocity.y += half;
}

void Object::update(double elapsed) {
    last = {x, y};
    if (moves) updateMotion(elapsed);
    x += carried_.x;
    y += carried_.y;
    carried_ = {0, 0};
    wasTouching = touching;
    touching = side::NONE;
}

void Object::reset(double nx, double ny) {
    revive();
    touching = side::NONE;
    wasTouching = side::NONE;
    // Goes through the overridable setters, then last is read back from x and y so the jump does
    // not count as motion.
    setPosition(nx, ny);
    last = {x, y};
    velocity = {0, 0};
    carried_ = {0, 0};
}

void Object::hurt(double damage) {
    health -= damage;
    if (health <= 0) kill();
}

Point Object::screenPosition(const Camera& camera) const {
    return {x - camera.scroll.x * scrollFactor.x, y - camera.scroll.y * scrollFactor.y};
}

bool Object::isOnScreen(const Camera& camera) const {
    Point p = screenPosition(camera);
    return p.x + width > 0 && p.x < camera.width && p.y + height > 0 && p.y < camera.height;
}

}  // namespace engine
