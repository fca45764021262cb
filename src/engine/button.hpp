// A clickable sprite with three status frames (normal, highlight, pressed),
// a caption drawn over it, mouse handling and four events. The click is the
// up event: it fires last, when the mouse button goes up over a pressed
// button, so its callback may switch the state and destroy the button.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/mouse.hpp"
#include "engine/sprite.hpp"

namespace engine {

// A callback and an optional sound (any action that plays one).
struct ButtonEvent {
    std::function<void()> callback;
    std::function<void()> sound;
    // Runs the callback, then the sound. Both are copied first: the callback
    // may destroy the button that owns this event.
    void fire() const;
    void clear() {
        callback = nullptr;
        sound = nullptr;
    }
};

// The pressed/released state of one input, with the four key states.
class InputFlag {
public:
    void press() { state_ = (state_ == PRESSED || state_ == JUST_PRESSED) ? PRESSED : JUST_PRESSED; }
    void release() { state_ = (state_ == PRESSED || state_ == JUST_PRESSED) ? JUST_RELEASED : RELEASED; }
    void update() {
        if (state_ == JUST_PRESSED) state_ = PRESSED;
        else if (state_ == JUST_RELEASED) state_ = RELEASED;
    }
    void reset() { state_ = RELEASED; }
    bool justReleased() const { return state_ == JUST_RELEASED; }
    bool released() const { return state_ == RELEASED || state_ == JUST_RELEASED; }
    bool pressed() const { return state_ == PRESSED || state_ == JUST_PRESSED; }
    bool justPressed() const { return state_ == JUST_PRESSED; }

private:
    KeyState state_ = RELEASED;
};

class ButtonBase : public Sprite {
public:
    static constexpr int NORMAL = 0, HIGHLIGHT = 1, PRESSED = 2;
    // Three 80x20 frames stacked: the look of a button without an image of its own.
    static constexpr const char* DEFAULT_GRAPHIC = "flixel/images/ui/button.png";

    ButtonBase(double x = 0, double y = 0, std::function<void()> onClick = nullptr);
    ~ButtonBase() override;

    // Caption position relative to the button and caption alpha factor, by status.
    std::array<Point, 3> labelOffsets{Point{0, 0}, Point{0, 0}, Point{0, 1}};
    std::array<double, 3> labelAlphas{0.8, 1.0, 0.5};
    std::array<std::string, 3> statusAnimations{"normal", "highlight", "pressed"};
    // A mouse button already held when the pointer comes over presses the button.
    bool allowSwiping = true;
    // Pointer travel after a press beyond which the press is dropped.
    double maxInputMovement = std::numeric_limits<double>::infinity();
    // The caption follows whole pixels of the button's position.
    bool pixelPerfectPosition = true;

    ButtonEvent onUp, onDown, onOver, onOut;

    int status() const { return status_; }
    // Shows the caption alpha of the status at once; the status frame and the
    // caption offset follow at the next update.
    virtual void setStatus(int value);
    int lastStatus() const { return lastStatus_; }

    // The button's own pressed state.
    const InputFlag& input() const { return input_; }
    bool justReleased() const { return input_.justReleased(); }
    bool released() const { return input_.released(); }
    bool pressed() const { return input_.pressed(); }
    bool justPressed() const { return input_.justPressed(); }

    // The caption as a sprite (nullptr when there is none).
    const std::shared_ptr<Sprite>& spriteLabel() const { return spriteLabel_; }

    void setX(double v) override;
    void setY(double v) override;
    void setAlpha(double a) override;
    void updateLabelPosition();
    void updateLabelAlpha();

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;

    // The mouse step of an update; a subclass may switch it off.
    virtual void updateButton();

protected:
    void setSpriteLabel(std::shared_ptr<Sprite> label);
    void graphicLoaded() override;
    void onDestroy() override;

    bool checkMouseOverlap();
    void updateStatus();
    void onDownHandler();
    void onOverHandler();
    void onOutHandler();
    void onUpHandler();
    // The stage's "mouse up", wherever the pointer is.
    void onUpEventListener();

private:
    void stopListening();

    int status_ = NORMAL;
    int lastStatus_ = -1;
    InputFlag input_;
    // The left mouse button pressed this button and has not been released.
    bool currentInput_ = false;
    std::shared_ptr<Sprite> spriteLabel_;
    Mouse::ListenerId upListener_ = 0;
};

// A button whose caption is of type Label (a sprite).
template <class Label>
class TypedButton : public ButtonBase {
public:
    using ButtonBase::ButtonBase;

    const std::shared_ptr<Label>& label() const { return label_; }
    void setLabel(std::shared_ptr<Label> value) {
        label_ = value;
        setSpriteLabel(std::move(value));
    }

protected:
    void onDestroy() override {
        label_.reset();
        ButtonBase::onDestroy();
    }

private:
    std::shared_ptr<Label> label_;
};

}  // namespace engine
