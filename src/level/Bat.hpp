// A background bat: crosses the view horizontally behind the room's tiles on
// a half-speed (parallax) layer and dies once it is 48 pixels past the
// room's far edge, to be reused by its emitter.
#pragma once

#include <cstdint>

#include "engine/sprite.hpp"

class Bat : public engine::Sprite {
public:
    static constexpr const char* GRAPHIC = "assets/images/bat.png";

    // (X, Y): the bat's place on the screen; FaceRight: its direction.
    Bat(std::int32_t X, std::int32_t Y, bool FaceRight = true);

    // true: "normal" (fast, 30 px/s); false: "small" (slow, 10 px/s).
    bool type = false;

    void update(double elapsed) override;
    // The same as the constructor, for a bat being reused.
    void respawn(std::int32_t X, std::int32_t Y, bool FaceRight = true);

private:
    // Turns the screen place just set into a room place on the half-speed
    // layer.
    void toParallax();
    void fly(int dir);
};
