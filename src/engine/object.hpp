// A positioned body with a hit box, motion and collision flags.
#pragma once

#include "engine/basic.hpp"
#include "engine/core.hpp"

namespace engine {

class Object : public Basic {
public:
    Object(double x = 0, double y = 0, double width = 0, double height = 0);

    // Position is the top-left of the hit box.
    double x = 0, y = 0;
    double width = 0, height = 0;
    Point last;  // position at the start of the last update

    Point velocity, acceleration, drag;
    Point maxVelocity{10000, 10000};
    double angle = 0, angularVelocity = 0, angularAcceleration = 0, angularDrag = 0;
    double maxAngular = 10000;
    bool moves = true;
    bool immovable = false;
    double elasticity = 0;
    double mass = 1;
    int allowCollisions = side::ANY;
    int touching = side::NONE;
    int wasTouching = side::NONE;
    double health = 1;
    Point scrollFactor{1, 1};

    // Overridable setters: a button moves its caption with itself through them.
    virtual void setX(double v) { x = v; }
    virtual void setY(double v) { y = v; }
    void setPosition(double nx, double ny) {
        setX(nx);
        setY(ny);
    }

    void update(double elapsed) override;
    Object* asObject() override { return this; }

    // Revive, move to (x, y), reset last and velocity, clear touching flags.
    virtual void reset(double nx, double ny);
    // Moves the body by (dx, dy) from outside (a conveyor under it). The move
    // is made in the body's next update, after `last` is taken, so the
    // separation that follows sees it as motion and a wall stops it; a body
    // moved straight by x and y before its update would come to rest inside
    // the wall with no motion for the separation to undo.
    void carry(double dx, double dy) {
        carried_.x += dx;
        carried_.y += dy;
    }
    // What carry has asked for and the next update will move.
    Point carried() const { return carried_; }
    // Health minus damage; kill at zero or less.
    virtual void hurt(double damage);
    // What the game's contact tables take this body for: a number the game
    // gives each kind of body it handles contacts of (0: none of them), so a
    // contact finds its handler without asking the bodies' classes.
    virtual int contactKind() const { return 0; }

    bool isTouching(int dir) const { return (touching & dir) != 0; }
    bool justTouched(int dir) const { return (touching & dir) != 0 && (wasTouching & dir) == 0; }

    Rect hitbox() const { return {x, y, width, height}; }
    Point getMidpoint() const { return {x + width / 2, y + height / 2}; }
    // Strict overlap of the two hit boxes.
    bool overlaps(const Object& other) const { return hitbox().overlaps(other.hitbox()); }

    // Screen position (view pixels) of the hit box for this camera.
    Point screenPosition(const Camera& camera) const;
    // True when the hit box is at least partly inside the camera's view.
    // Sprites answer for their drawn frame, and the draw asks them.
    virtual bool isOnScreen(const Camera& camera) const;

    // The integration rule of one axis (velocity, acceleration, drag, max).
    static double computeVelocity(double v, double a, double d, double m, double elapsed);

protected:
    void updateMotion(double elapsed);

private:
    Point carried_;
};

}  // namespace engine
