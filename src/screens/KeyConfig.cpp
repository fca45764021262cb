/*
 * Supplies the keyboard's part of a binding screen: a table of controls and callbacks for
 * BindingList, and a capture class that tells BindingCapture which key was released.
 */
#include "screens/KeyConfig.hpp"

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "screens/ConfirmScreen.hpp"

namespace {
const BindingList::Kind KEYS = {
    "Key Bindings",
    {
        {"UP", Globals::KEY_UP},         {"DOWN", Globals::KEY_DOWN},         {"LEFT", Globals::KEY_LEFT},
        {"RIGHT", Globals::KEY_RIGHT},   {"JUMP", Globals::KEY_JUMP},         {"SHOOT", Globals::KEY_SHOOT},
        {"PAUSE", Globals::KEY_PAUSE},   {"VOL UP", Globals::KEY_VOL_UP},     {"VOL DOWN", Globals::KEY_VOL_DOWN},
        {"MUTE", Globals::KEY_VOL_MUTE},
    },
    [](int control) { return engine::key::name(Globals::keyBind(control)); },
    [](const std::string& name, int control, BindingList::Done done) {
        // The finish callback is moved into the capture screen, which is then the one to report
        // back to the list.
        return std::make_shared<PickKey>(name, control, std::move(done));
    },
    [](BindingList::Done done) { return std::make_shared<ConfirmResetKeys>(std::move(done)); },
    Globals::saveKeys,
};
}  // namespace

KeyConfig::KeyConfig(Done closeCallback) : BindingList(KEYS, std::move(closeCallback)) {}

PickKey::PickKey(std::string keyName, int keyID, std::function<void()> closeCallback)
    : BindingCapture(PROMPT, std::move(keyName), keyID, Globals::KEY_BINDS, std::move(closeCallback)) {}

int PickKey::released() {
    const int code = engine::G::keys().firstJustReleased();
    // Code 0 still counts as a key; only a negative result is turned into NOTHING, which stands
    // for no release on this frame.
    return code > -1 ? code : NOTHING;
}
