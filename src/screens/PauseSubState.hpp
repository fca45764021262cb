// The pause overlay laid over a running level: the level shows faintly
// through, a caption and two buttons (resume, quit) picked with the mouse or
// the menu cursor. It decides nothing itself: the chosen button's callback
// becomes the close callback, which the level runs on its next frame, once
// the overlay has closed. The pause control does nothing while it is open.
#pragma once

#include <functional>

#include "screens/Screen.hpp"

class PauseSubState : public ScreenSubState {
public:
    static constexpr engine::Color BACKGROUND = 0xCC001122;
    static constexpr const char* CAPTION = "* * PAUSED * * ";
    static constexpr const char* RESUME_IMAGE = "assets/images/resume_button.png";
    static constexpr const char* QUIT_IMAGE = "assets/images/quit_button.png";
    static constexpr int BUTTON_WIDTH = 31, BUTTON_HEIGHT = 14;
    static constexpr double CAPTION_Y = 20, RESUME_Y = 40, QUIT_Y = 60;

    // The menu callback first, then the continue callback.
    PauseSubState(std::function<void()> menuCallback, std::function<void()> continueCallback);

    const std::function<void()> menuCallback;
    const std::function<void()> continueCallback;

    void create() override;

    // The buttons' handlers: the first of them (or of a second click) wins.
    void clickContinue();
    void clickMenu();

private:
    std::shared_ptr<GameFontButton> imageButton(double y, const char* image, std::function<void()> onClick);
    void leaveWith(const std::function<void()>& callback);
};
