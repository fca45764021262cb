// The key bindings: the list of the ten controls with their keys, the
// capture screen that binds the next key released, and the reset question
// (ConfirmResetKeys).
#pragma once

#include <functional>
#include <string>

#include "screens/BindingList.hpp"

class KeyConfig : public BindingList {
public:
    explicit KeyConfig(Done closeCallback);
};

// "Press Any Key to Bind to" a control: the first key released becomes the
// control's key, whatever it is (Escape and the volume keys included:
// nothing here cancels).
class PickKey : public BindingCapture {
public:
    static constexpr const char* PROMPT = "Press Any Key to Bind to\n";
    PickKey(std::string keyName, int keyID, std::function<void()> closeCallback);

protected:
    int released() override;
};
