// The player's controls by control id (Globals::KEY_JUMP ... KEY_RIGHT) and
// the mouseless menu cursor. Static only; never instantiated.
//
// Input: the three queries answer for the bound keys at once, and for the
// bound pad buttons and the left stick of the chosen pad. With no pad chosen
// (or the chosen one unplugged) a query first chooses the pad in use, so a
// pad works from its first press wherever it is used. The stick has one
// latch per direction, shared by the queries.
//
// Cursor: a menu hands its buttons to init in navigation order, calls
// checkControls once per frame and unload before it switches state or
// closes. Without the mouse, a blinking pointer stands beside the selected
// button; directions move it, jump or shoot press it. Moving the mouse ends
// the mode. Nothing here keeps a button, the cursor, a group or a pad alive:
// they are weak references that read as gone once destroyed, and a menu's
// state or sub-state being destroyed detaches it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/basic.hpp"
#include "engine/gamepad.hpp"
#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"

class GameFontButton;

class UIControl {
public:
    UIControl() = delete;

    // ---- Input ----
    // A pad has been chosen and is still connected.
    static bool hasGamepad;
    // The chosen pad (the binding screens read it after checkGamepad).
    static engine::WeakRef<engine::Gamepad> gamepad;
    // Stick latches: 0 up, 1 down, 2 left, 3 right.
    static std::array<bool, 4> analogPressed;

    // Any listed control held (a key from its first step, a pad button from
    // its second), went down this step, or went up this step.
    static bool isPressed(const std::vector<int>& ids);
    static bool wasJustPressed(const std::vector<int>& ids);
    static bool wasJustReleased(const std::vector<int>& ids);
    // Keeps the chosen pad while its slot is occupied, or chooses the first
    // pad with any input; answers hasGamepad.
    static bool checkGamepad();

    // ---- The menu cursor ----
    static constexpr const char* CURSOR_IMAGE = "assets/images/ui_cursor.png";
    static constexpr double KEY_DELAY_FIRST = 0.5;    // a held direction waits this long once,
    static constexpr double KEY_DELAY_REPEAT = 0.05;  // then moves this often
    static constexpr double TRIGGER_BLOCK = 0.05;     // after a press fires
    static constexpr double START_BLOCK = 0.66;       // from start-up

    static std::vector<engine::WeakRef<GameFontButton>> controls;
    static int currentControl;
    static engine::WeakRef<engine::Sprite> finger;
    static double keyDelay;
    // Cursor mode; outlives init and unload, so the next menu opens in the same mode.
    static bool mouseless;
    static double triggered;
    static engine::WeakRef<engine::SpriteGroup> _group;
    static bool initialized;
    static engine::Point mousePos;

    // Attaches a menu (nothing when one is attached). The cursor joins the
    // group when one is given, else the sub-state, else the current state.
    static void init(const std::vector<std::shared_ptr<GameFontButton>>& buttons, engine::State* subState = nullptr,
                     const std::shared_ptr<engine::SpriteGroup>& group = nullptr);
    static void checkControls(double elapsed);
    static void unload();
    static std::shared_ptr<GameFontButton> getCurrentControl();
    static void clearControl();

    static void startMouselessControls(bool force = false);
    static void stopMouselessControls();
    static void selectControl(int index);
    static void deselectControl();
    static void nextControl();
    static void previousControl();
    static void pressButton();
    static void triggerControl();
    static void fixButtonStates();
    static void scroll();

    // Start-up values; also run by tests between games.
    static void staticInit();

private:
    static bool query(const std::vector<int>& ids, engine::KeyState state);
    static bool eligible(const std::shared_ptr<GameFontButton>& b);
    static std::shared_ptr<GameFontButton> controlAt(int index);
    static void step(bool forward);
    static void hideCursor();
    // The state or sub-state the attached menu lives in (compared, never used).
    static const engine::Basic* owner_;
};
