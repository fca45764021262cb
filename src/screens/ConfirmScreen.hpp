// A Yes/No question laid over a screen: a few lines of text above "No"
// (green) and "Yes" (red), picked with the mouse or the menu cursor. Yes
// runs the screen's action first; either answer then closes the question,
// which runs the close callback of the screen that opened it. The volume
// keys and the menu controls work while it is open.
#pragma once

#include <functional>
#include <string>

#include "screens/Screen.hpp"

class ConfirmScreen : public ScreenSubState {
public:
    static constexpr engine::Color BACKGROUND = 0xFF001122;

    ConfirmScreen(std::string question, std::function<void()> onYes, std::function<void()> closeCallback);

    void create() override;
    // true: Yes, false: No. Only the first answer counts.
    void clickedChoice(bool choice);

private:
    std::string question_;
    std::function<void()> onYes_;
};

// "Clear Saved Data": Yes erases the save slot and restarts the game.
class ConfirmResetSaves : public ConfirmScreen {
public:
    static constexpr const char* QUESTION = "Are you sure you want to\nReset all Saved Data?\n(This will reset your game)";
    explicit ConfirmResetSaves(std::function<void()> closeCallback);
};

// The key list's "Reset": Yes puts the default keys back (saved by the list).
class ConfirmResetKeys : public ConfirmScreen {
public:
    static constexpr const char* QUESTION = "Are you sure you want to\nReset all Key Bindings?";
    explicit ConfirmResetKeys(std::function<void()> closeCallback);
};

// The pad list's "Reset": Yes puts the default pad buttons back (saved by
// the list); the keyboard keeps its keys.
class ConfirmResetBtns : public ConfirmScreen {
public:
    static constexpr const char* QUESTION = "Are you sure you want to\nReset all Gamepad Bindings?";
    explicit ConfirmResetBtns(std::function<void()> closeCallback);
};
