// The bursts a boss throws: sparks when it dies (80 sparks that fly out and
// drift down over 5 s), and the same kind of burst of any other picture, such
// as the tile debris of a wall a boss breaks through. Made idle in the
// level's emitter layer when the boss is built; the boss places and starts
// them.
#pragma once

#include <memory>

namespace engine {
class Emitter;
}

// Where the particles of a burst fly: x and y speeds drawn between these.
struct BurstSpeeds {
    double minX = -90, minY = -140, maxX = 90, maxY = 70;
};

// accelerationX: the sideways pull on the sparks (0: they fall straight).
std::shared_ptr<engine::Emitter> makeDeathSparks(double accelerationX);
// The tile debris of a wall broken through, bursting as the sparks do.
std::shared_ptr<engine::Emitter> makeDebris(BurstSpeeds speeds = {});
// A burst of the image's frames (square frames of its height), each particle
// showing one of them, falling as the sparks do.
std::shared_ptr<engine::Emitter> makeBurst(const char* image, BurstSpeeds speeds = {}, double accelerationX = 0);
