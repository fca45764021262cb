// The base of every menu screen and overlay: the title and the map, the
// options, bindings and medals, the cut-scenes and credits (states), and the
// pause, victory, boss-rush and unlock messages (sub-states).
//
// What every screen shares, so none of them writes it again:
// - The frame order: the volume keys first (unless hearsVolumeKeys says
//   no), then the menu cursor when the screen handed it buttons, then the
//   screen's own step, then the members. The story screens (the splash, the
//   intro, the mid-game cut-scene) read no volume keys, so the credits alone
//   among them hear them, in their last phase; a capture of a binding takes
//   every key, the volume keys too. The title and map alone keep an order
//   of their own (MenuState::update says why).
// - The cursor: attachButtons hands the buttons to UIControl in navigation
//   order (for a sub-state the cursor joins the sub-state). Before any state
//   switch, sub-state open or close the screen lets go of it (UIControl::
//   unload); the switch and close helpers below do so, and the engine's
//   destroy of a state detaches a forgotten cursor as well.
// - The one-shot guard of a leaving action: the first of several actions
//   that leave the screen (a click and a key in the same frame, a second
//   click during the fade) wins, the others do nothing.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/state.hpp"
#include "shell/GameFontButton.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

template <class Base>
class Screen : public Base {
    static_assert(std::is_base_of_v<engine::State, Base>, "a screen is a state or a sub-state");

public:
    using Base::Base;

    void update(double elapsed) override {
        if (hearsVolumeKeys()) Globals::checkSoundKeys(elapsed);
        if (hasButtons_) UIControl::checkControls(elapsed);
        step(elapsed);
        Base::update(elapsed);
    }

    // True once a leaving action has begun.
    bool leaving() const { return leaving_; }

protected:
    // Whether the volume keys act at the start of this frame.
    virtual bool hearsVolumeKeys() const { return true; }
    // The screen's own work of the frame, before its members update.
    virtual void step(double elapsed) { (void)elapsed; }

    static constexpr bool IS_SUB_STATE = std::is_base_of_v<engine::SubState, Base>;

    // The cursor walks these buttons in this order; the group (optional)
    // scrolls with the selection.
    void attachButtons(const std::vector<std::shared_ptr<GameFontButton>>& buttons,
                       const std::shared_ptr<engine::SpriteGroup>& group = nullptr) {
        UIControl::unload();
        UIControl::init(buttons, IS_SUB_STATE ? this : nullptr, group);
        hasButtons_ = true;
    }

    // The first call answers true and marks the screen as leaving; every
    // later call answers false.
    bool beginLeaving() {
        if (leaving_) return false;
        leaving_ = true;
        return true;
    }

    // State changes, each after letting go of the cursor.
    void switchTo(std::shared_ptr<engine::State> next) {
        releaseCursor();
        engine::G::switchState(std::move(next));
    }
    void openScreen(std::shared_ptr<engine::SubState> sub) {
        releaseCursor();
        this->openSubState(std::move(sub));
    }
    void closeScreen()
        requires std::is_base_of_v<engine::SubState, Base>
    {
        releaseCursor();
        this->close();
    }

    // Lets go of the cursor; the screen's update stops driving it until
    // attachButtons is called again.
    void releaseCursor() {
        UIControl::unload();
        hasButtons_ = false;
    }

private:
    bool hasButtons_ = false;
    bool leaving_ = false;
};

using ScreenState = Screen<engine::State>;
using ScreenSubState = Screen<engine::SubState>;
