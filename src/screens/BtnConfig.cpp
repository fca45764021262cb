/*
 * Supplies the gamepad side of the shared binding list and capture screens. BUTTONS holds the
 * title, the rows and the callbacks that name, capture, reset and save a binding; BtnConfig hands
 * this table to BindingList. A chosen row opens PickBtn, whose released() reports the outcome to
 * BindingCapture.
 */
#include "screens/BtnConfig.hpp"

#include "engine/game.hpp"
#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"
#include "screens/ConfirmScreen.hpp"

namespace {
const BindingList::Kind BUTTONS = {
    "Gamepad Bindings",
    {
        {"UP", Globals::KEY_UP},       {"DOWN", Globals::KEY_DOWN},   {"LEFT", Globals::KEY_LEFT},
        {"RIGHT", Globals::KEY_RIGHT}, {"JUMP", Globals::KEY_JUMP},   {"SHOOT", Globals::KEY_SHOOT},
        {"PAUSE", Globals::KEY_PAUSE},
    },
    [](int control) { return engine::pad::name(Globals::btnBind(control)); },
    [](const std::string& name, int control, BindingList::Done done) {
        return std::make_shared<PickBtn>(name, control, std::move(done));
    },
    [](BindingList::Done done) { return std::make_shared<ConfirmResetBtns>(std::move(done)); },
    Globals::saveBtns,
};
}  // namespace

BtnConfig::BtnConfig(Done closeCallback) : BindingList(BUTTONS, std::move(closeCallback)) {}

PickBtn::PickBtn(std::string btnName, int btnID, std::function<void()> closeCallback)
    : BindingCapture(PROMPT, std::move(btnName), btnID, Globals::BTN_BINDS, std::move(closeCallback)) {}

// The pad is asked first. NONE or GUIDE does not return but falls through to the Escape test, so
// the keyboard can cancel with or without a pad.
int PickBtn::released() {
    if (UIControl::checkGamepad()) {
        if (std::shared_ptr<engine::Gamepad> pad = UIControl::gamepad.get()) {
            const int input = pad->mapping.getInputID(pad->firstJustReleasedRawID());
            if (input != engine::pad::NONE && input != engine::pad::GUIDE) return input;
        }
    }
    return engine::G::keys().justReleased(engine::key::ESCAPE) ? CANCEL : NOTHING;
}
