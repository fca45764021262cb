/*
 * Lays out the pause overlay and turns a click into the way it closes. create builds both buttons
 * and hands them to the menu cursor, resume first, so the cursor walks them from top to bottom.
 * Both click handlers meet in leaveWith, where beginLeaving lets one choice through.
 */
#include "screens/PauseSubState.hpp"

#include <memory>
#include <vector>

#include "screens/ImageButton.hpp"
#include "shell/GameFont.hpp"

PauseSubState::PauseSubState(std::function<void()> menuCallback, std::function<void()> continueCallback)
    : ScreenSubState(BACKGROUND), menuCallback(std::move(menuCallback)), continueCallback(std::move(continueCallback)) {}

std::shared_ptr<GameFontButton> PauseSubState::imageButton(double y, const char* image,
                                                           std::function<void()> onClick) {
    auto button = makeImageButton(image, BUTTON_WIDTH, BUTTON_HEIGHT, 0, y, std::move(onClick));
    // Centres across the view only, so the y passed in stands and the x of 0 above is just a start
    // value.
    button->screenCenter(1);
    add(button);
    return button;
}

void PauseSubState::create() {
    std::vector<std::shared_ptr<GameFontButton>> controls;
    controls.push_back(imageButton(RESUME_Y, RESUME_IMAGE, [this] { clickContinue(); }));
    controls.push_back(imageButton(QUIT_Y, QUIT_IMAGE, [this] { clickMenu(); }));

    auto caption = std::make_shared<GameFont>(CAPTION);
    caption->setY(CAPTION_Y);
    caption->scrollFactor = {0, 0};
    caption->screenCenter(1);
    add(caption);

    attachButtons(controls);
    ScreenSubState::create();
}

void PauseSubState::clickContinue() { leaveWith(continueCallback); }

void PauseSubState::clickMenu() { leaveWith(menuCallback); }

void PauseSubState::leaveWith(const std::function<void()>& callback) {
    if (!beginLeaving()) return;
    // Must be set before closeScreen, so that the overlay already carries the chosen action when
    // it closes.
    closeCallback = callback;
    closeScreen();
}
