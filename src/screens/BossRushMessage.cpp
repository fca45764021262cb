/*
 * Builds a text banner with an optional icon and animates it through tweens on the whole group.
 * The constructor leaves it dead; spawn measures the members, revives and places the group, then
 * starts a fade and a delayed slide together. The done flag is false from the start of a move
 * until its slide completes, and fadeOut ends in kill.
 */
#include "screens/BossRushMessage.hpp"

#include <algorithm>
#include <limits>

#include "engine/game.hpp"
#include "engine/tween.hpp"
#include "shell/GameFont.hpp"

BossRushMessage::BossRushMessage(const std::string& Text, int IconNo) : RushBanner(0, 0) {
    scrollFactor = {0, 0};

    txt = std::make_shared<GameFont>(Text);
    txt->scrollFactor = {0, 0};
    // Centres the text on y = 4, the middle of the 8-pixel icon at y = 0: a text 10 high goes to y
    // = -1.
    txt->setPosition(0, 4 - txt->height / 2);

    if (IconNo != -1) {
        iconNo = IconNo;
        icon = std::make_shared<engine::Sprite>(12, 0);
        icon->loadGraphic(IconNo == 3 ? HEART_IMAGE : GUN_IMAGE, true, 8, 8);
        icon->scrollFactor = {0, 0};
        // Every icon knows all four pictures; on the heart sheet the gun
        // frames do not exist and those animations are simply left out.
        icon->animation.add("0", {0, 1, 2}, 5, true);
        // The animation names are the icon numbers as text, because spawn picks one with
        // std::to_string(iconNo).
        icon->animation.add("1", {3, 4, 5}, 5, true);
        icon->animation.add("2", {6, 7, 8}, 5, true);
        icon->animation.add("3", {0, 1, 2}, 6, true);
        add(icon);
    }
    add(txt);
    kill();
}

// Needs a shared_ptr that already owns the banner, so it cannot be used from the constructor.
std::shared_ptr<engine::Object> BossRushMessage::self() {
    return std::static_pointer_cast<engine::Object>(shared_from_this());
}

double BossRushMessage::extentWidth() const {
    // The limits start inverted, so a group without objects leaves hi below lo and gives 0. It has
    // to be lowest(), since min() is the smallest positive double.
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (const auto& m : group.members)
        if (auto o = std::dynamic_pointer_cast<engine::Object>(m)) {
            lo = std::min(lo, o->x);
            hi = std::max(hi, o->x + o->width);
        }
    return hi > lo ? hi - lo : 0;
}

double BossRushMessage::extentHeight() const {
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (const auto& m : group.members)
        if (auto o = std::dynamic_pointer_cast<engine::Object>(m)) {
            lo = std::min(lo, o->y);
            hi = std::max(hi, o->y + o->height);
        }
    return hi > lo ? hi - lo : 0;
}

void BossRushMessage::spawn() {
    engine::Game& game = engine::G::game();
    // Measured before the icon moves next to the text, as the banner stands.
    const double w = extentWidth(), h = extentHeight();
    revive();
    setPosition(game.width() - (w + 4), game.height() - (h + 4));
    if (icon) {
        icon->setX(txt->x + txt->width + 4);
        icon->animation.play(std::to_string(iconNo));
    }
    setAlpha(0.01);
    done = false;
    fadeIn();
    moveUp();
}

void BossRushMessage::fadeIn() {
    engine::TweenProperties to;
    to.alpha = 1;
    engine::TweenOptions options;
    options.ease = engine::ease::quadOut;
    engine::G::tweens().tween(self(), to, ENTRANCE_TIME, options);
}

void BossRushMessage::moveUp() {
    done = false;
    engine::TweenProperties to;
    // The target is fixed from y at the call: a line at 100 goes to 88. A call in mid-slide would
    // aim from the halfway position, so wait for done.
    to.y = y - LINE_STEP;
    engine::TweenOptions options;
    options.ease = engine::ease::circInOut;
    // The delay equals the fade-in time, so after spawn the slide starts as the fade ends and done
    // comes after about 0.66 seconds.
    options.startDelay = ENTRANCE_TIME;
    options.onComplete = [this](engine::Tween&) { done = true; };
    engine::G::tweens().tween(self(), to, ENTRANCE_TIME, options);
}

void BossRushMessage::fadeOut() {
    engine::TweenProperties to;
    to.alpha = 0;
    engine::TweenOptions options;
    options.ease = engine::ease::quadIn;
    options.onComplete = [this](engine::Tween&) { kill(); };
    engine::G::tweens().tween(self(), to, FADE_OUT_TIME, options);
}
