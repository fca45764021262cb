// The message that announces newly unlocked content over the world map: the
// melee agent, the boss rush or hard mode. A dark panel with a text and a
// picture fades in over 0.5 s (input, volume keys too, is ignored until it
// is fully shown), then "Continue" pulses and a release of jump, shoot or
// pause closes it. The mouse never closes it.
#pragma once

#include <functional>
#include <memory>

#include "engine/sprite.hpp"
#include "engine/tween.hpp"
#include "screens/Screen.hpp"
#include "shell/GameFont.hpp"

class GameClearMessage : public ScreenSubState {
public:
    static constexpr int STING = 0;
    static constexpr int BOSSRUSH = 1;
    static constexpr int HARDMODE = 2;

    static constexpr engine::Color BACKGROUND = 0x33001122;
    static constexpr double FADE_IN = 0.5;
    static constexpr double PULSE = 0.5;
    static constexpr double PULSE_LOW = 0.2;
    // Where the picture stands below the panel's top, unless it would cover text.
    static constexpr int PICTURE_TOP = 32;

    // The text of a kind ("" for an unknown kind).
    static const char* textOf(int kind);

    GameClearMessage(int kind, std::function<void()> closeCallback);

    void create() override;
    // Nothing reaches the message before it is fully shown.
    bool hearsVolumeKeys() const override { return alpha == 1; }
    void step(double elapsed) override;

    std::shared_ptr<engine::Sprite> back;
    std::shared_ptr<GameFont> msg;
    std::shared_ptr<GameFont> btn;
    std::shared_ptr<engine::Sprite> fakeSting;
    // The shared opacity; exactly 1 once the fade-in has completed.
    double alpha = 0;
    int whichMessage;

protected:
    void onDestroy() override;

private:
    void makePicture();
    void placePicture();
    void setAlphas(double value);
    std::shared_ptr<engine::NumTween> fade_, pulse_;
};
