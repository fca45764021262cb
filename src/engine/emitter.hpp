// Particles and particle emitters.
//
// Particle: a sprite with a lifespan (seconds; 0 = none) and an age. Each
// update the age grows by elapsed while it is below the lifespan; once it
// reaches the lifespan the particle is killed. While a particle with a
// lifespan lives, its alpha and scale move linearly from their start to their
// end values over its life (when the emitter gave it different ones). A new
// particle does not exist until it is emitted or reset; reset(x, y) revives
// it, places it, zeroes its velocity and age and makes it visible. A particle
// used only as a sprite keeps lifespan 0, so nothing of this changes it.
//
// Emitter: a group of particles at a point (x, y) with an emitting area of
// width x height (default 0 x 0: the point itself).
// - loadParticles(image, quantity, bakedRotations, multipleFrames) makes
//   `quantity` particles from the particle factory, each showing the image
//   (with multipleFrames: square frames of the image height, one picked at
//   random per particle); the group's size limit becomes quantity, so
//   emitting hands the particles out in turn. Rotation is done when drawing,
//   so bakedRotations only exists for the callers' sake.
// - start(explode = true, frequency = 0.1, quantity = 0): explode emits
//   `quantity` particles (0 or more than there are: all of them) at once in
//   the emitter's next update; otherwise one particle every `frequency`
//   seconds (every update when 0), stopping after `quantity` when that is
//   above 0. When emission ends the emitter waits; once lifespan.max seconds
//   have passed, or sooner once none of its particles is alive, it kills
//   itself (and its particles), so a layer's recycle hands it out again.
// - Emitting a particle: it is recycled from the group and reset at (0, 0),
//   then given, drawing from the game's generator in this order: lifespan;
//   velocity (CIRCLE: a direction uniform in launchAngle, degrees, 0 to the
//   right and 90 down, and a speed uniform in `speed`; SQUARE: x and y
//   uniform in the velocity ranges); angular velocity; angle; scale start
//   and end (square); alpha start and end; drag x, y; acceleration x, y;
//   then its place, a uniform point of the area minus half its size; last
//   its onEmit(). A range whose bounds are equal gives its value without a
//   draw. The particle takes the emitter's blend and allowCollisions.
// - The defaults are those of the classic framework: CIRCLE, launchAngle
//   -180..180, speed 0..100, velocity -100..100 on both axes (used by SQUARE
//   only), lifespan 3, alpha and scale 1, no drag, no acceleration, no
//   rotation. Emitters and their particles collide with nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/group.hpp"
#include "engine/sprite.hpp"

namespace engine {

class Random;

struct ValueRange {
    double min = 0, max = 0;
    void set(double a, double b) {
        min = a;
        max = b;
    }
    void set(double v) { min = max = v; }
};

// A start range and an end range (for values that change over a life).
struct StartEndRange {
    ValueRange start, end;
    void set(double startMin, double startMax, double endMin, double endMax) {
        start.set(startMin, startMax);
        end.set(endMin, endMax);
    }
    void set(double startMin, double startMax) { set(startMin, startMax, startMin, startMax); }
};

struct PointRange {
    Point min, max;
    void set(double minX, double minY, double maxX, double maxY) {
        min = {minX, minY};
        max = {maxX, maxY};
    }
};

class Particle : public Sprite {
public:
    Particle();

    double lifespan = 0;
    double age = 0;
    struct Interpolation {
        bool active = false;
        double start = 0, end = 0;
    };
    Interpolation alphaRange, scaleRange;

    // Called by the emitter once the particle is launched.
    virtual void onEmit() {}

    void update(double elapsed) override;
    void reset(double x, double y) override;
};

enum class LaunchMode { CIRCLE, SQUARE };

class Emitter : public Group {
public:
    explicit Emitter(double x = 0, double y = 0, int size = 0);

    double x, y;
    double width = 0, height = 0;
    LaunchMode launchMode = LaunchMode::CIRCLE;
    ValueRange launchAngle{-180, 180};
    ValueRange speed{0, 100};
    PointRange velocity{{-100, -100}, {100, 100}};
    ValueRange lifespan{3, 3};
    ValueRange angle{0, 0};
    ValueRange angularVelocity{0, 0};
    StartEndRange alpha{{1, 1}, {1, 1}};
    StartEndRange scale{{1, 1}, {1, 1}};
    PointRange drag;
    PointRange acceleration;
    BlendMode blend = BlendMode::NORMAL;
    int allowCollisions = side::NONE;
    double frequency = 0.1;
    bool emitting = false;
    // Makes the particles of loadParticles and new ones when none is free.
    std::function<std::shared_ptr<Particle>()> particleFactory;
    // nullptr: the game's generator.
    Random* random = nullptr;

    Emitter& loadParticles(const std::string& imageId, int quantity = 50, int bakedRotations = 16,
                           bool multipleFrames = false);
    Emitter& loadParticles(std::shared_ptr<Image> image, int quantity = 50, int bakedRotations = 16,
                           bool multipleFrames = false);
    Emitter& start(bool explode = true, double frequency = 0.1, int quantity = 0);
    std::shared_ptr<Particle> emitParticle();
    void setPosition(double nx, double ny) {
        x = nx;
        y = ny;
    }
    void setSize(double w, double h) {
        width = w;
        height = h;
    }
    // True between an explosion (or the end of emission) and the kill.
    bool waitingForKill() const { return waitForKill_; }

    void update(double elapsed) override;
    void kill() override;

private:
    Random& rng();
    double draw(const ValueRange& r);
    double draw(double a, double b);
    void explode();

    bool explode_ = true;
    int quantity_ = 0;
    int counter_ = 0;
    double timer_ = 0;
    bool waitForKill_ = false;
};

}  // namespace engine
