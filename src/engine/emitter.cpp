/*
 * Emits particles from a group that acts as a pool. loadParticles fills the pool, start arms the
 * emitter, and update then either releases one burst or emits on a timer. Each particle ages,
 * fades and scales by itself and is killed at the end of its lifespan. Once the requested quantity
 * is out, the emitter waits for its particles and then kills itself. Load before starting a burst,
 * because its size is capped by the group's length.
 */
#include "engine/emitter.hpp"

#include <cmath>

#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"

namespace engine {

namespace {
constexpr double DEG = 3.14159265358979323846 / 180.0;
// Sums of 1/60 s steps round a little short of whole lifespans.
constexpr double TOLERANCE = 1e-9;
}  // namespace

// ---------------------------------------------------------------- Particle

Particle::Particle() { exists = false; }

// A lifespan of 0 or less neither ages nor expires the particle. Otherwise the ramps follow age /
// lifespan: at age 0.5 of 2 the fraction is 0.25, so alpha going from 1 to 0 stands at 0.75. The
// step that kills the particle skips the ramps.
void Particle::update(double elapsed) {
    if (age < lifespan) age += elapsed;
    if (lifespan > 0 && age >= lifespan - TOLERANCE) {
        kill();
    } else if (lifespan > 0) {
        const double f = std::clamp(age / lifespan, 0.0, 1.0);
        if (alphaRange.active) setAlpha(alphaRange.start + (alphaRange.end - alphaRange.start) * f);
        if (scaleRange.active) {
            const double s = scaleRange.start + (scaleRange.end - scaleRange.start) * f;
            scale = {s, s};
        }
    }
    Sprite::update(elapsed);
}

// A recycled particle carries its old age; without clearing it, it would expire early or at once.
void Particle::reset(double nx, double ny) {
    Sprite::reset(nx, ny);
    age = 0;
    visible = true;
}

// ---------------------------------------------------------------- Emitter

Emitter::Emitter(double nx, double ny, int size) : Group(size), x(nx), y(ny) {
    particleFactory = [] { return std::make_shared<Particle>(); };
}

// An emitter's own generator comes first, then the game's; without either, emitters share one
// static fallback.
Random& Emitter::rng() {
    if (random) return *random;
    if (G::hasGame()) return G::random();
    static Random fallback;
    return fallback;
}

// Equal bounds use up no random number, so turning a fixed value into a range shifts all later
// draws of a seeded run.
double Emitter::draw(double a, double b) { return a == b ? a : rng().floatIn(a, b); }
double Emitter::draw(const ValueRange& r) { return draw(r.min, r.max); }

Emitter& Emitter::loadParticles(const std::string& imageId, int quantity, int bakedRotations, bool multipleFrames) {
    return loadParticles(Graphics::get(imageId), quantity, bakedRotations, multipleFrames);
}

Emitter& Emitter::loadParticles(std::shared_ptr<Image> image, int quantity, int bakedRotations,
                                bool multipleFrames) {
    (void)bakedRotations;  // rotation happens when drawing
    quantity = std::max(0, quantity);
    maxSize = quantity;
    for (int i = 0; i < quantity; ++i) {
        auto p = particleFactory ? particleFactory() : std::make_shared<Particle>();
        if (!p) continue;
        p->loadImage(image, multipleFrames);
        if (multipleFrames) p->setFrame(rng().intIn(0, p->numFrames() - 1));
        addBasic(p);
    }
    return *this;
}

// Quantities add up until they are used: starting with 5 and again with 3 before the next update
// asks for 8. Clearing waitForKill_ cancels a pending shutdown.
Emitter& Emitter::start(bool explode, double freq, int quantity) {
    exists = true;
    visible = true;
    emitting = true;
    explode_ = explode;
    frequency = freq;
    quantity_ += std::max(0, quantity);
    counter_ = 0;
    timer_ = 0;
    waitForKill_ = false;
    return *this;
}

// The order of the draws is part of a seeded run's result, so moving these lines changes the
// particles. The lifespan must be set before the scale and alpha ranges, which are active only for
// a positive lifespan and differing ends.
std::shared_ptr<Particle> Emitter::emitParticle() {
    auto make = [this]() -> std::shared_ptr<Particle> {
        return particleFactory ? particleFactory() : std::make_shared<Particle>();
    };
    std::shared_ptr<Particle> p = recycle<Particle>(make);
    if (!p) return nullptr;
    p->reset(0, 0);
    p->blend = blend;
    p->allowCollisions = allowCollisions;
    p->lifespan = draw(lifespan);
    if (launchMode == LaunchMode::CIRCLE) {
        // Angle and speed become a vector: 90 degrees at speed 100 gives about (0, 100).
        const double a = draw(launchAngle) * DEG;
        const double s = draw(speed);
        p->velocity = {std::cos(a) * s, std::sin(a) * s};
    } else {
        p->velocity.x = draw(velocity.min.x, velocity.max.x);
        p->velocity.y = draw(velocity.min.y, velocity.max.y);
    }
    p->angularVelocity = draw(angularVelocity);
    p->angle = draw(angle);
    const double s0 = draw(scale.start), s1 = draw(scale.end);
    p->scale = {s0, s0};
    p->scaleRange = {p->lifespan > 0 && s0 != s1, s0, s1};
    const double a0 = draw(alpha.start), a1 = draw(alpha.end);
    p->setAlpha(a0);
    p->alphaRange = {p->lifespan > 0 && a0 != a1, a0, a1};
    p->drag.x = draw(drag.min.x, drag.max.x);
    p->drag.y = draw(drag.min.y, drag.max.y);
    p->acceleration.x = draw(acceleration.min.x, acceleration.max.x);
    p->acceleration.y = draw(acceleration.min.y, acceleration.max.y);
    // The drawn point is the particle's centre, hence the half size taken off.
    p->x = draw(x, x + width) - p->width / 2;
    p->y = draw(y, y + height) - p->height / 2;
    // Matches last to the new position, so the jump from reset(0, 0) leaves no difference between
    // them.
    p->last = {p->x, p->y};
    p->onEmit();
    return p;
}

void Emitter::explode() {
    int amount = quantity_;
    // A quantity of 0 means the whole group: with 10 members, 0 and 15 both release 10, while 4
    // releases 4.
    if (amount <= 0 || amount > length()) amount = length();
    for (int i = 0; i < amount; ++i) emitParticle();
    emitting = false;
    waitForKill_ = true;
    quantity_ = 0;
}

void Emitter::update(double elapsed) {
    if (emitting) {
        if (explode_) {
            explode();
        } else {
            auto once = [this] {
                emitParticle();
                ++counter_;
                // A quantity of 0 never meets this test, so the stream goes on until something
                // else stops it.
                if (quantity_ > 0 && counter_ >= quantity_) {
                    emitting = false;
                    waitForKill_ = true;
                    quantity_ = 0;
                }
            };
            if (frequency <= 0) {
                once();
            } else {
                timer_ += elapsed;
                // Leftover time is kept: a frequency of 0.1 and a step of 0.25 emit twice and
                // leave 0.05. emitting is tested again because once may clear it mid-loop.
                while (emitting && timer_ > frequency) {
                    timer_ -= frequency;
                    once();
                }
            }
        }
    } else if (waitForKill_) {
        timer_ += elapsed;
        // A longest lifespan of 0 sets no time limit; the emitter then ends only when no particle
        // is living.
        if (lifespan.max > 0 && timer_ > lifespan.max) {
            kill();
            return;
        }
    }
    Group::update(elapsed);
    // Particles that end early (an explosion ball that finished its
    // animation) need not keep a spent emitter alive for the whole lifespan.
    if (waitForKill_ && !emitting && countLiving() <= 0) kill();
}

// Both flags are cleared so a later update neither emits nor waits; start sets the emitter going
// again.
void Emitter::kill() {
    emitting = false;
    waitForKill_ = false;
    Group::kill();
}

}  // namespace engine
