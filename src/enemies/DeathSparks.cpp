/*
 * Builds the one-shot particle bursts of the enemies: both public makers differ only in picture,
 * speeds and sideways pull, and share one setup that registers the emitter with the level and
 * returns it still at (0, 0), neither placed nor launched here.
 */
#include "enemies/DeathSparks.hpp"

#include "engine/emitter.hpp"
#include "engine/group.hpp"
#include "level/Level.hpp"

namespace {

constexpr const char* SPARKS = "assets/images/sparks.png";
constexpr const char* DEBRIS = "assets/images/tiles_explode.png";
constexpr int PARTICLE_COUNT = 80;
constexpr double LIFE = 5;
constexpr double FALL = 80;
constexpr double DRAG = 20;

}  // namespace

std::shared_ptr<engine::Emitter> makeBurst(const char* image, BurstSpeeds speeds, double accelerationX) {
    auto burst = std::make_shared<engine::Emitter>(0, 0);
    burst->loadParticles(image, PARTICLE_COUNT, 16, true);
    burst->lifespan.set(LIFE);
    // The particles fly out in every direction (the emitter's circle
    // launch); the velocity range is kept with the emitter but shapes nothing.
    burst->velocity.set(speeds.minX, speeds.minY, speeds.maxX, speeds.maxY);
    burst->angle.set(0, 0);
    // Minimum and maximum are the same pair, so the pull does not vary between particles:
    // accelerationX sideways and 80 vertically.
    burst->acceleration.set(accelerationX, FALL, accelerationX, FALL);
    burst->drag.set(DRAG, DRAG, DRAG, DRAG);
    // Without an emitter layer the burst is still returned, but no group here holds it.
    if (Level::lyrEmitters) Level::lyrEmitters->add(burst);
    return burst;
}

std::shared_ptr<engine::Emitter> makeDeathSparks(double accelerationX) { return makeBurst(SPARKS, {}, accelerationX); }

// accelerationX is left to its declared default.
std::shared_ptr<engine::Emitter> makeDebris(BurstSpeeds speeds) { return makeBurst(DEBRIS, speeds); }
