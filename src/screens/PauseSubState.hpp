// The pause overlay laid over a running level: the level shows faintly
// through, a caption and two buttons (resume, quit) picked with the mouse or
// the menu cursor. It decides nothing itself: the chosen button's callback
// becomes the close callback and runs once the overlay has closed.
#pragma once

#include <functional>

#include "engine/state.hpp"

class PauseSubState : public engine::SubState {
public:
    static constexpr engine::Color BACKGROUND = 0xCC001122;
    static constexpr const char* CAPTION = "* * PAUSED * * ";
    static constexpr const char* RESUME_IMAGE = "assets/images/resume_button.png";
    static constexpr const char* QUIT_IMAGE = "assets/images/quit_button.png";

    // The menu callback first, then the continue callback.
    PauseSubState(std::function<void()> menuCallback, std::function<void()> continueCallback);

    std::function<void()> menuCallback;
    std::function<void()> continueCallback;

    void create() override;
    void update(double elapsed) override;

    void clickContinue();
    void clickMenu();
};
