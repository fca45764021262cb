// The two binding lists the options open over themselves, the keyboard's
// (KeyConfig) and the pad's (BtnConfig), built alike: a title, one row per
// control (its name and a button showing what it is bound to), "Reset" and
// "Back", in a scrolling column with a scroll bar.
//
// Choosing a row opens the list's capture screen; "Reset" opens its Yes/No
// question. Both come back to returnFromPick, which gives the cursor back,
// shows every binding again and saves the list's bindings (so a capture, a
// cancelled capture and either answer to the question are all on disk at
// once). "Back" closes the list and saves nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/Screen.hpp"
#include "screens/ScrollingList.hpp"

class BindingList : public ScreenSubState {
public:
    static constexpr engine::Color BACKGROUND = 0xFF001122;
    static constexpr double TITLE_Y = 5;
    static constexpr double FIRST_ROW_Y = 30;
    static constexpr double ROW_STEP = 18;
    static constexpr double LABEL_X = 15;
    static constexpr double BUTTON_X = LABEL_X + 45;
    static constexpr double END_BUTTON_STEP = 22;

    struct Row {
        const char* name;
        int control;  // Globals::KEY_JUMP ... KEY_RIGHT
    };
    using Done = std::function<void()>;
    // What makes the keyboard's list and the pad's list differ.
    struct Kind {
        const char* title;
        std::vector<Row> rows;
        // What a row button shows for a control.
        std::string (*bindingName)(int control);
        std::function<std::shared_ptr<engine::SubState>(const std::string& name, int control, Done)> capture;
        std::function<std::shared_ptr<engine::SubState>(Done)> resetQuestion;
        // Writes the list's bindings into the save and flushes it.
        void (*save)();
    };

    void create() override;
    void update(double elapsed) override;

    // One row of the list at yPos.
    void addKey(const std::string& name, int id);
    // Opens the capture screen for a control.
    void changeBinding(const std::string& name, int id);
    void resetBindings();
    void returnFromPick();
    void goBack();

    // The row button of each control, by control id (null for a control
    // without a row).
    const std::vector<std::shared_ptr<GameFontButton>>& arrBtns() const { return arrBtns_; }
    // Navigation order: the rows, then Reset, then Back.
    const std::vector<std::shared_ptr<GameFontButton>>& btnArr() const { return btnArr_; }
    // The layout cursor; after create, the full height of the list.
    double yPos() const { return yPos_; }
    const ScrollingList& list() const { return list_; }

protected:
    BindingList(const Kind& kind, Done closeCallback);

private:
    const Kind& kind_;
    ScrollingList list_;
    std::vector<std::shared_ptr<GameFontButton>> arrBtns_;
    std::vector<std::shared_ptr<GameFontButton>> btnArr_;
    double yPos_ = 0;
};

// The capture screens: a prompt with the row's name; the first binding
// released after the screen opened is stored for the control and the screen
// closes. The release that chose the row came before it opened (opening a
// sub-state releases every input), so it never counts. No volume keys, no
// menu cursor here: every input is a candidate.
class BindingCapture : public ScreenSubState {
public:
    // What `released` answers for nothing released this frame, or for a cancel.
    static constexpr int NOTHING = -1, CANCEL = -2;

    const std::string rowName;
    const int control;

    void create() override;

protected:
    // Every key released is a binding, the volume keys too.
    bool hearsVolumeKeys() const override { return false; }
    void step(double elapsed) override;
    BindingCapture(const char* prompt, std::string rowName, int control, std::vector<int>& binds,
                   std::function<void()> closeCallback);
    // The binding released this frame, NOTHING or CANCEL.
    virtual int released() = 0;

private:
    const char* prompt_;
    std::vector<int>& binds_;
};
