// After the last level: the credits. The cut-scene comes with the story screens;
// until then this screen says where the story stands, plays the ending
// music and goes back to the menu when jump is pressed.
#pragma once

#include "engine/state.hpp"

class CreditState : public engine::State {
public:
    static constexpr const char* CAPTION = "THE END";

    void create() override;
    void update(double elapsed) override;

private:
    bool leaving_ = false;
};
