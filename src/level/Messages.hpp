// The boss rush's overlay in the HUD layer: a full-view black sheet that the
// rush fades through between boss rooms, and a queue of reward banners shown
// one after another in the bottom-right corner, held for a while and faded
// out together.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "engine/tween.hpp"

class RushBanner;

class Messages : public engine::Group {
public:
    static constexpr double FADE_TIME = 1.0;
    // How long the whole list stays once its last line is in.
    static constexpr double HOLD_TIME = 3.0;
    // tmr's mark that the fade-out has started.
    static constexpr double FADING = 1000;

    Messages();

    // A banner sequence is running.
    bool showing = false;
    // Index of the banner shown last.
    int msgNo = -1;
    std::vector<std::shared_ptr<RushBanner>> msgs;
    // Seconds the last banner has been held.
    double tmr = 0;
    // The black sheet, the group's first member so the banners draw over it.
    std::shared_ptr<engine::Sprite> fade;

    // The sheet clears (fadeIn) or covers the view (fadeOut) over a second,
    // then calls back; the full second is waited even when the sheet is
    // already where it is going.
    void fadeIn(std::function<void()> callback);
    void fadeOut(std::function<void()> callback);
    // The rewards of a beaten boss: a heart, then for the gun agent the three
    // gun upgrades and the power named by id, for the melee agent a second
    // heart. Replaces a list still showing.
    void showMessages(int id);

    void update(double elapsed) override;

private:
    void fadeTo(double alpha, engine::EaseFunction ease, std::function<void()> callback);
    void dropList();
};
