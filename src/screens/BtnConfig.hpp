// The gamepad bindings: the list of the seven controls a pad drives (the
// volume controls have no row) with their pad buttons, the capture screen
// that binds the next pad button released (Escape cancels it), and the
// reset question (ConfirmResetBtns), which puts the default pad buttons back
// and leaves the keyboard as it is.
#pragma once

#include <functional>
#include <string>

#include "screens/BindingList.hpp"

class BtnConfig : public BindingList {
public:
    explicit BtnConfig(Done closeCallback);
};

// "Press Any Button to Bind to" a control: the first pad button released on
// the pad in use becomes the control's button. The GUIDE button and buttons
// without an input id bind nothing; a release of Escape closes it unchanged.
// With no pad it waits for Escape.
class PickBtn : public BindingCapture {
public:
    static constexpr const char* PROMPT = "Press Any Button to Bind to\n";
    PickBtn(std::string btnName, int btnID, std::function<void()> closeCallback);

protected:
    int released() override;
};
