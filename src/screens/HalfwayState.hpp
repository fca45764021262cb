// The story's turn after the third level. The cut-scene comes with the
// story screens; until then this screen says where the story stands, plays
// the ending music and goes back to the menu when jump is pressed.
#pragma once

#include "engine/state.hpp"

class HalfwayState : public engine::State {
public:
    static constexpr const char* CAPTION = "HALFWAY THERE";

    void create() override;
    void update(double elapsed) override;

private:
    bool leaving_ = false;
};
