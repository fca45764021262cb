/*
 * Answers control queries from keys, pad buttons and the stick, and drives one menu's selection
 * with them. All state is static, so a single menu is attached at a time, and checkControls does
 * nothing until init has run. Each frame it counts the timers down, scrolls, refreshes the pad and
 * reads the directions, then handles confirm before movement. A confirm has two stages: holding it
 * marks the selected button PRESSED, and letting go fires the click.
 */
#include "shell/UIControl.hpp"

#include "engine/core.hpp"
#include "engine/game.hpp"
#include "shell/GameFontButton.hpp"
#include "shell/Globals.hpp"

bool UIControl::hasGamepad = false;
engine::WeakRef<engine::Gamepad> UIControl::gamepad;
std::array<bool, 4> UIControl::analogPressed{};

std::vector<engine::WeakRef<GameFontButton>> UIControl::controls;
int UIControl::currentControl = -1;
engine::WeakRef<engine::Sprite> UIControl::finger;
double UIControl::keyDelay = 0;
bool UIControl::mouseless = false;
double UIControl::triggered = UIControl::START_BLOCK;
engine::WeakRef<engine::SpriteGroup> UIControl::_group;
bool UIControl::initialized = false;
engine::Point UIControl::mousePos;
const engine::Basic* UIControl::owner_ = nullptr;

void UIControl::staticInit() {
    hasGamepad = false;
    gamepad.reset();
    analogPressed = {false, false, false, false};
    controls.clear();
    currentControl = -1;
    finger.reset();
    keyDelay = 0;
    mouseless = false;
    // Confirms on a selected button are ignored until checkControls has counted this down, which
    // happens only while a menu is attached.
    triggered = START_BLOCK;
    _group.reset();
    initialized = false;
    mousePos = {};
    owner_ = nullptr;
    // A menu whose state or sub-state goes away is detached, even when it
    // forgot to call unload.
    static const int listener = engine::State::addDestroyListener([](engine::State& s) {
        // The static local registers this listener once, however often staticInit runs. Comparing
        // the owner lets other states be destroyed without detaching the menu.
        if (initialized && owner_ == &s) unload();
    });
    (void)listener;
}

// ---- Input ----

bool UIControl::query(const std::vector<int>& ids, engine::KeyState state) {
    const auto& keyBinds = Globals::KEY_BINDS;
    const auto& btnBinds = Globals::BTN_BINDS;
    if (engine::G::hasGame()) {
        engine::Keyboard& keys = engine::G::keys();
        for (int id : ids)
            if (id >= 0 && id < static_cast<int>(keyBinds.size()) &&
                keys.checkStatus(keyBinds[static_cast<size_t>(id)], state))
                return true;
    }
    // A pad works as soon as it is used, on every screen and in play: no
    // menu has to pick it up first. An unplugged one is dropped and the next
    // pad in use is taken at once.
    if (engine::G::hasGame() && !gamepad.get()) {
        checkGamepad();
        // When the chosen pad has gone, the first call only drops it; this second one searches for
        // a replacement within the same query.
        if (!hasGamepad) checkGamepad();
    }
    if (!hasGamepad) return false;
    std::shared_ptr<engine::Gamepad> pad = gamepad.get();
    if (!pad) return false;

    // A stick hit is remembered instead of returned, so the ids after it still update their
    // latches. A bound key or pad button does return at once.
    bool remembered = false;
    for (int id : ids) {
        // A stored pad binding may be anything: the mapping answers -1 for
        // whatever is not an input id, and -1 has no raw button.
        if (id >= 0 && id < static_cast<int>(btnBinds.size())) {
            const int raw = pad->mapping.getRawID(btnBinds[static_cast<size_t>(id)]);
            if (raw >= 0 && pad->checkStatusRaw(raw, state)) return true;
        }
        if (id < Globals::KEY_UP || id > Globals::KEY_RIGHT) continue;
        // The direction ids must stay consecutive in the order up, down, left, right, because k
        // picks both the axis test and the latch.
        const int k = id - Globals::KEY_UP;
        const double d = pad->deadZone;
        const double x = pad->getAnalogXAxisValue(), y = pad->getAnalogYAxisValue();
        // Up is negative y, and the threshold itself counts as held: with a dead zone of 0.25, x =
        // -0.25 is left while x = -0.2 is nothing.
        const bool held = k == 0 ? y <= -d : k == 1 ? y >= d : k == 2 ? x <= -d : x >= d;
        bool& latch = analogPressed[static_cast<size_t>(k)];
        switch (state) {
            case engine::PRESSED:
                if (held) {
                    // Asking for held also sets the latch, so a later just-pressed query no longer
                    // sees this push as new.
                    latch = true;
                    remembered = true;
                }
                break;
            case engine::JUST_PRESSED:
                if (held) {
                    if (!latch) remembered = true;
                    latch = true;
                }
                break;
            // Within the queries only this case clears a latch, and only for the directions asked
            // about.
            case engine::JUST_RELEASED:
                if (!held) {
                    if (latch) remembered = true;
                    latch = false;
                }
                break;
            default: break;
        }
    }
    return remembered;
}

bool UIControl::isPressed(const std::vector<int>& ids) { return query(ids, engine::PRESSED); }
bool UIControl::wasJustPressed(const std::vector<int>& ids) { return query(ids, engine::JUST_PRESSED); }
bool UIControl::wasJustReleased(const std::vector<int>& ids) { return query(ids, engine::JUST_RELEASED); }

bool UIControl::checkGamepad() {
    if (!engine::G::hasGame()) return hasGamepad;
    engine::Gamepads& pads = engine::G::gamepads();
    if (hasGamepad) {
        std::shared_ptr<engine::Gamepad> pad = gamepad.get();
        if (pad && pads.get(pad->id)) return true;
        // Losing the pad ends this call with false; the search below waits for the next call.
        gamepad.reset();
        hasGamepad = false;
        return false;
    }
    for (auto& pad : pads.getActiveGamepads()) {
        if (pad->anyInput()) {
            gamepad = pad;
            hasGamepad = true;
            return true;
        }
    }
    return false;
}

// ---- The menu cursor ----

bool UIControl::eligible(const std::shared_ptr<GameFontButton>& b) {
    return b && b->visible && b->active && b->alive && b->exists;
}

// Null for an index out of range, including the -1 that means no selection, and for a button that
// has been destroyed.
std::shared_ptr<GameFontButton> UIControl::controlAt(int index) {
    if (index < 0 || index >= static_cast<int>(controls.size())) return nullptr;
    return controls[static_cast<size_t>(index)].get();
}

void UIControl::hideCursor() {
    if (auto f = finger.get()) f->visible = false;
}

void UIControl::init(const std::vector<std::shared_ptr<GameFontButton>>& buttons, engine::State* subState,
                     const std::shared_ptr<engine::SpriteGroup>& group) {
    // A menu that wants to replace its list must call unload first, or the new buttons are
    // ignored.
    if (initialized) return;
    controls.clear();
    for (auto& b : buttons) controls.emplace_back(b);
    _group = group;
    std::shared_ptr<engine::Sprite> f = finger.get();
    // A cursor that still exists is used again; otherwise a new one is built.
    if (!f) {
        f = std::make_shared<engine::Sprite>(0, 0);
        f->loadGraphic(CURSOR_IMAGE, true, 5, 7);
        f->animation.add("blink", {0, 1}, 5, true);
        f->animation.play("blink");
        // Drawn pointing right; facing left mirrors it.
        f->setFacingFlip(engine::side::LEFT, true, false);
        f->setFacingFlip(engine::side::RIGHT, false, false);
        f->scrollFactor = {0, 0};
        finger = f;
    }
    f->visible = false;
    engine::State* current = engine::G::hasGame() ? engine::G::game().state() : nullptr;
    // finger is only a weak reference, so the cursor outlives this function through the container
    // that takes it.
    if (group)
        group->add(f);
    else if (subState)
        subState->add(f);
    else if (current)
        current->add(f);
    owner_ = subState ? subState : engine::G::hasGame() ? engine::G::game().activeState() : nullptr;

    analogPressed = {false, false, false, false};
    keyDelay = 0;
    currentControl = -1;
    if (mouseless) {
        // The mode carried over from the last menu would make a plain call return early; force
        // makes it lock the new buttons and select one.
        if (!controls.empty()) startMouselessControls(true);
    } else if (engine::G::hasGame()) {
        engine::G::mouse().show();
    }
    initialized = true;
}

void UIControl::unload() {
    if (!initialized) return;
    // A menu that rebuilds its list keeps its buttons: none may stay lit
    // for a selection that no longer exists.
    deselectControl();
    controls.clear();
    currentControl = -1;
    if (auto f = finger.get()) {
        f->visible = false;
        f->destroy();
    }
    finger.reset();
    owner_ = nullptr;
    initialized = false;
}

std::shared_ptr<GameFontButton> UIControl::getCurrentControl() {
    if (!initialized) return nullptr;
    return controlAt(currentControl);
}

// Unlike deselectControl, this forgets the selection without changing the button's status.
void UIControl::clearControl() {
    currentControl = -1;
    hideCursor();
}

void UIControl::startMouselessControls(bool force) {
    if (mouseless && !force) return;
    for (auto& ref : controls)
        if (auto b = ref.get()) b->locked = true;
    // The reference point for checkControls, which ends the mode as soon as the mouse is anywhere
    // else.
    if (engine::G::hasGame()) mousePos = {double(engine::G::mouse().x), double(engine::G::mouse().y)};
    mouseless = true;
    // With nothing selected, this lands on the first eligible button.
    nextControl();
    if (engine::G::hasGame()) engine::G::mouse().hide();
}

void UIControl::stopMouselessControls() {
    if (!mouseless) return;
    for (auto& ref : controls)
        if (auto b = ref.get()) b->locked = false;
    mouseless = false;
    deselectControl();
    if (engine::G::hasGame()) engine::G::mouse().show();
}

void UIControl::deselectControl() {
    if (auto b = controlAt(currentControl)) b->setStatus(GameFontButton::NORMAL);
    currentControl = -1;
    hideCursor();
}

void UIControl::selectControl(int index) {
    deselectControl();
    // The old selection is already cleared here, so an index out of range works as a plain
    // deselect.
    if (index < 0 || index >= static_cast<int>(controls.size())) return;
    std::shared_ptr<GameFontButton> b = controlAt(index);
    if (!b) {
        hideCursor();
        currentControl = -1;
        return;
    }
    if (auto f = finger.get()) {
        if (b->x < 10) {
            // A button at the screen's left edge: the cursor stands right of it, pointing back.
            f->setFacing(engine::side::LEFT);
            f->setX(engine::toInt(b->x + b->width + 1));
        } else {
            f->setFacing(engine::side::RIGHT);
            // Leaves a one-pixel gap: a button at x 40 and a cursor 5 wide put the cursor at 34.
            f->setX(engine::toInt(b->x - f->width - 1));
        }
        f->setY(engine::toInt(b->y + b->height / 2 - f->height / 2));
        f->visible = true;
    }
    // pressButton accepts only a button in this status.
    b->setStatus(GameFontButton::HIGHLIGHT);
    currentControl = index;
}

void UIControl::step(bool forward) {
    const int n = static_cast<int>(controls.size());
    if (n == 0) {
        currentControl = -1;
        hideCursor();
        return;
    }
    // A stale index counts as no selection.
    const int s = currentControl >= 0 && currentControl < n ? currentControl : -1;
    int i = s;
    // At most one pass over the list, also when nothing is selected.
    for (int k = 0; k < n; ++k) {
        // Wraps at both ends: with three buttons, forward from 2 gives 0. From no selection (-1),
        // forward starts at 0 and backward at 2.
        i = forward ? (i + 1 >= n ? 0 : i + 1) : (i - 1 < 0 ? n - 1 : i - 1);
        // Coming full circle selects the starting button again, eligible or not, so the selection
        // holds when no other button can take it.
        if (i == s || eligible(controlAt(i))) {
            selectControl(i);
            return;
        }
    }
    // Nothing was selected and no button can be.
    deselectControl();
}

void UIControl::nextControl() { step(true); }
void UIControl::previousControl() { step(false); }

void UIControl::pressButton() {
    // While the block from start-up or the last click runs, a press is dropped; a confirm still
    // held afterwards gets through on a later frame.
    if (currentControl == -1 || triggered > 0) return;
    std::shared_ptr<GameFontButton> b = controlAt(currentControl);
    if (b && b->status() == GameFontButton::HIGHLIGHT && eligible(b)) b->setStatus(GameFontButton::PRESSED);
}

void UIControl::triggerControl() {
    if (currentControl == -1 || triggered > 0) return;
    // Held here: the click may unload the menu and destroy the button.
    std::shared_ptr<GameFontButton> b = controlAt(currentControl);
    if (b && b->status() == GameFontButton::PRESSED && eligible(b)) {
        // Put back before the click fires, as the handler may unload the menu or change the
        // selection.
        b->setStatus(GameFontButton::HIGHLIGHT);
        b->onUp.fire();
        // init does not reset this, so a menu opened by the click also ignores confirms until the
        // block has run down.
        triggered = TRIGGER_BLOCK;
    }
}

// checkControls comes here only when no confirm is held or just released, so a button still
// PRESSED belongs to no current press.
void UIControl::fixButtonStates() {
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        std::shared_ptr<GameFontButton> b = controlAt(i);
        if (b && b->status() == GameFontButton::PRESSED)
            b->setStatus(i == currentControl ? GameFontButton::HIGHLIGHT : GameFontButton::NORMAL);
    }
}

void UIControl::scroll() {
    std::shared_ptr<engine::SpriteGroup> g = _group.get();
    std::shared_ptr<GameFontButton> b = controlAt(currentControl);
    if (!g || !b) return;
    const double h = engine::G::hasGame() ? engine::G::game().height() : 120;
    // Moves two pixels per call, whatever the elapsed time. In a view 120 high, a button in the
    // group with its bottom at 112 goes to 110, 108 and then 106, where it stops. The bottom edge
    // is tested first.
    if (b->y + b->height >= h - 12)
        g->setY(g->y - 2);
    else if (b->y <= 12)
        g->setY(g->y + 2);
}

void UIControl::checkControls(double elapsed) {
    if (!initialized) return;
    if (keyDelay > 0) keyDelay -= elapsed;
    if (triggered > 0) triggered -= elapsed;
    scroll();
    checkGamepad();
    if (mouseless && engine::G::hasGame()) {
        const engine::Mouse& m = engine::G::mouse();
        // Done before the input is read, so a confirm or direction in the same frame can switch
        // the mode on again.
        if (m.x != mousePos.x || m.y != mousePos.y) stopMouselessControls();
    }

    // The just-pressed queries must come before the held ones, which set the stick latches and
    // would hide a new push.
    const bool prevJust = wasJustPressed({Globals::KEY_LEFT, Globals::KEY_UP});
    const bool nextJust = wasJustPressed({Globals::KEY_RIGHT, Globals::KEY_DOWN});
    const bool prevHeld = isPressed({Globals::KEY_LEFT, Globals::KEY_UP});
    const bool nextHeld = isPressed({Globals::KEY_RIGHT, Globals::KEY_DOWN});

    // The first confirm or direction in mouse mode only switches the cursor on.
    if (isPressed({Globals::KEY_SHOOT, Globals::KEY_JUMP})) {
        // Runs on each frame of the hold, but once the button is PRESSED further calls change
        // nothing.
        if (mouseless)
            pressButton();
        else
            startMouselessControls();
        // Directions do not move the selection while a confirm is held.
        return;
    }
    if (wasJustReleased({Globals::KEY_SHOOT, Globals::KEY_JUMP})) {
        if (mouseless)
            triggerControl();
        else
            startMouselessControls();
        return;
    }
    if (!controls.empty() && mouseless) fixButtonStates();

    auto move = [](bool forward) {
        if (!mouseless)
            startMouselessControls();
        else if (forward)
            nextControl();
        else
            previousControl();
    };
    if (prevHeld || prevJust) {
        if (nextHeld || nextJust) {
            // Opposite directions cancel out: in cursor mode nothing moves, and in mouse mode the
            // cursor is still switched on.
            startMouselessControls();
            return;
        }
        if (prevJust) {
            move(false);
            // A new press moves at once and restarts the long wait, so quick taps are never held
            // back. A direction kept down moves at 0, then at about 0.5, 0.55 and 0.6. Both
            // directions share this timer.
            keyDelay = KEY_DELAY_FIRST;
        } else if (keyDelay <= 0) {
            move(false);
            keyDelay = KEY_DELAY_REPEAT;
        }
        return;
    }
    if (nextJust) {
        move(true);
        keyDelay = KEY_DELAY_FIRST;
    } else if (nextHeld && keyDelay <= 0) {
        // Reached only when no backward direction is active, since that branch has returned.
        move(true);
        keyDelay = KEY_DELAY_REPEAT;
    }
}
