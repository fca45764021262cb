#include "enemies/DeathSparks.hpp"

#include "engine/emitter.hpp"
#include "engine/group.hpp"
#include "level/PlayState.hpp"

namespace {

constexpr const char* SPARKS = "assets/images/sparks.png";
constexpr int SPARK_COUNT = 80;
constexpr double LIFE = 5;
constexpr double FALL = 80;
constexpr double DRAG = 20;

}  // namespace

std::shared_ptr<engine::Emitter> makeDeathSparks(double accelerationX) {
    auto sparks = std::make_shared<engine::Emitter>(0, 0);
    sparks->loadParticles(SPARKS, SPARK_COUNT, 16, true);
    sparks->lifespan.set(LIFE);
    sparks->launchMode = engine::LaunchMode::SQUARE;
    sparks->velocity.set(-90, -140, 90, 70);
    sparks->angle.set(0, 0);
    sparks->acceleration.set(accelerationX, FALL, accelerationX, FALL);
    sparks->drag.set(DRAG, DRAG, DRAG, DRAG);
    if (PlayState::lyrEmitters) PlayState::lyrEmitters->add(sparks);
    return sparks;
}
