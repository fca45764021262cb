// One ball of fire of an explosion (the title screen's emitters): plays the
// flame once from its launch and disappears when it ends.
#pragma once

#include "engine/emitter.hpp"

class ExplosionPart : public engine::Particle {
public:
    static constexpr const char* GRAPHIC = "assets/images/rocket-fire.png";

    ExplosionPart();

    void onEmit() override;
    // Killed once the flame has finished (or was never started).
    void update(double elapsed) override;
};
