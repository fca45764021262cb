// The button of every menu: a typed text button in one of eight styles,
// with a zepto caption centred on it, opaque in every status and moved down
// one pixel while pressed. While `locked` (the menu cursor is in control) it
// ignores the mouse.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/button.hpp"
#include "shell/GameFont.hpp"

class GameFontButton : public engine::TypedButton<GameFont> {
public:
    static constexpr int STYLE_TINY_BLUE = 0;    // 12x12
    static constexpr int STYLE_BIG_CYAN = 1;     // 120x14
    static constexpr int STYLE_BIG_RED = 2;      // 120x14
    static constexpr int STYLE_MED_GREEN = 3;    // 80x14
    static constexpr int STYLE_SMALL_GREEN = 4;  // 56x14
    static constexpr int STYLE_SMALL_RED = 5;    // 56x14
    static constexpr int STYLE_BIG_GREEN = 6;    // 120x14
    static constexpr int STYLE_MED_CYAN = 7;     // 80x14

    struct StyleInfo {
        const char* image;  // three frames stacked: normal, highlight, pressed
        int frameWidth, frameHeight;
    };
    // The style's image and frame size; nothing for a number outside 0-7.
    static const StyleInfo* styleInfo(int style);

    // No text: no caption at all; an empty text: a caption with no text.
    // A style outside 0-7 keeps the plain 80x20 button look.
    GameFontButton(double X = 0, double Y = 0, std::optional<std::string> Text = std::nullopt,
                   std::function<void()> OnClick = nullptr, int Style = STYLE_TINY_BLUE);

    bool locked = false;

    // A new caption text, centred again (nothing for a button without a caption).
    void setCaption(const std::string& text);

    // Nothing while locked: the stage's mouse up still fires the click of a
    // pressed button, and a status set from outside still shows.
    void updateButton() override;

private:
    void centreLabel();
};
