// The burst of sparks a boss throws when it dies: 80 sparks that fly out
// and drift down over 5 s. Made idle in the level's emitter layer when the
// boss is built; the boss places it and starts it in its death.
#pragma once

#include <memory>

namespace engine {
class Emitter;
}

// accelerationX: the sideways pull on the sparks (0: they fall straight).
std::shared_ptr<engine::Emitter> makeDeathSparks(double accelerationX);
