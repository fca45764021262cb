// A menu button whose word is part of its own picture: no caption and no
// built-in style, the image holds the normal, highlighted and pressed looks
// as three frames stacked. Fixed on screen (scroll factor 0).
#pragma once

#include <functional>
#include <memory>

#include "shell/GameFontButton.hpp"

std::shared_ptr<GameFontButton> makeImageButton(const char* image, int frameWidth, int frameHeight, double x,
                                                double y, std::function<void()> onClick);
