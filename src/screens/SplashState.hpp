// The first screen: the maker's mark, about nine seconds long. The mascot
// swims up through a burst of bubbles, a white disc grows from the centre
// and reveals the maker's logo and address (black art, invisible until the
// disc is behind it), a black disc grows over everything, the view fades to
// black and the menu takes over. It also runs the one-time set-up of the
// bindings and sounds. It reads no input at all, the volume keys included:
// nothing the player does shortens or changes it.
//
// Timeline from entry (three number tweens drive it):
//   0.66 s   the mascot starts rising from y 140 (quintic out) with the
//            bubble burst and its sound; it is above the view at 5.66 s
//   2.5-4.5 s  the white disc grows (opaque once its scale passes 0.2)
//   7-9 s    the black disc grows over everything
//   9 s      0.2 s fade to black, then the menu switch
#pragma once

#include <memory>

#include "engine/emitter.hpp"
#include "engine/shape.hpp"
#include "engine/sprite.hpp"
#include "engine/truetype_text.hpp"
#include "engine/tween.hpp"
#include "screens/Screen.hpp"

class SplashState : public ScreenState {
public:
    static constexpr const char* LOGO = "assets/images/vemo-logo-99x67.png";
    static constexpr const char* MASCOT = "assets/images/vemo.png";
    static constexpr const char* ADDRESS_FONT = "assets/fonts/Raleway-Bold.ttf";
    static constexpr int ADDRESS_SIZE = 14;
    static constexpr int LOGO_GAP = 10;
    static constexpr int BUBBLES = 50;

    // The mascot's rise.
    static constexpr double RISE_DELAY = 0.66, RISE_TIME = 5, RISE_TO = -50;
    // The white disc, the black disc.
    static constexpr double DISC_DELAY = 2.5, CLOSE_DELAY = 7, DISC_TIME = 2;
    static constexpr double DISC_FROM = 0.01;
    static constexpr double FADE_TIME = 0.2;

    void create() override;
    // The maker's splash reads no input at all: only its tweens run.
    bool hearsVolumeKeys() const override { return false; }

    // Tween callbacks.
    void moveVemo(double value);
    void updateScale(double value);
    void updateScale2(double value);
    void finishSplash();

    std::shared_ptr<engine::ShapeCircle> c;
    std::shared_ptr<engine::ShapeCircle> c2;
    std::shared_ptr<engine::Sprite> _vemo;
    std::shared_ptr<engine::Emitter> _bubbles;
    std::shared_ptr<engine::Sprite> _logo;
    std::shared_ptr<engine::TrueTypeText> _address;

private:
    std::shared_ptr<engine::ShapeCircle> makeDisc(engine::Color fill);
    static void scaleDisc(engine::ShapeCircle& disc, double value);
};
