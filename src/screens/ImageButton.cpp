/*
 * Makes a button without a caption from a sheet of equally sized frames and hands it the click
 * handler by move.
 */
#include "screens/ImageButton.hpp"

std::shared_ptr<GameFontButton> makeImageButton(const char* image, int frameWidth, int frameHeight, double x,
                                                double y, std::function<void()> onClick) {
    auto button = std::make_shared<GameFontButton>(x, y, std::nullopt, std::move(onClick), -1);
    button->loadGraphic(image, true, frameWidth, frameHeight);
    button->scrollFactor = {0, 0};
    return button;
}
