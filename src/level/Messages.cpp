/*
 * Runs the rush's overlay as a group that owns its sheet and its banners. Fades are handed to the
 * tween manager, while the banner queue is stepped by update: each banner must report done before
 * the next is spawned. Starting a new list first removes the old one, so two lists never mix.
 */
#include "level/Messages.hpp"

#include "engine/game.hpp"
#include "engine/tween.hpp"
#include "level/LevelScreens.hpp"
#include "level/RushBanner.hpp"
#include "shell/Globals.hpp"

Messages::Messages() {
    engine::Game& game = engine::G::game();
    fade = std::make_shared<engine::Sprite>(0, 0);
    fade->makeGraphic(game.width(), game.height(), Globals::OUR_BLACK);
    // The sheet stays put on the view while the camera moves.
    fade->scrollFactor = {0, 0};
    fade->setAlpha(0);
    add(fade);
}

void Messages::fadeTo(double alpha, engine::EaseFunction ease, std::function<void()> callback) {
    engine::TweenProperties to;
    to.alpha = alpha;
    engine::TweenOptions options;
    options.ease = ease;
    // The wrapper accepts an empty callback, so a fade can be run with nothing to follow it.
    options.onComplete = [callback = std::move(callback)](engine::Tween&) {
        if (callback) callback();
    };
    engine::G::tweens().tween(fade, to, FADE_TIME, options);
}

void Messages::fadeIn(std::function<void()> callback) { fadeTo(0, engine::ease::quadIn, std::move(callback)); }

void Messages::fadeOut(std::function<void()> callback) { fadeTo(1, engine::ease::quadOut, std::move(callback)); }

void Messages::dropList() {
    for (auto& m : msgs) {
        // Taken out of the group before it is destroyed, so the group keeps no dead member.
        remove(m.get());
        m->destroy();
    }
    msgs.clear();
}

void Messages::showMessages(int id) {
    dropList();
    auto banner = [this](const std::string& text, int icon) {
        // A null banner is left out, so the list may be shorter than the calls below suggest.
        if (auto b = LevelScreens::rushBanner(text, icon)) msgs.push_back(b);
    };
    banner("+", 3);
    if (Globals::playingAs == Globals::PLAYER_AGENT) {
        banner("+", 0);
        banner("+", 1);
        banner("+", 2);
        banner("+ " + Globals::getMedalName(id), -1);
    } else {
        banner("+", 3);
    }
    // With no banners, showing stays as it was and update has nothing to index.
    if (msgs.empty()) return;
    for (auto& m : msgs) add(m);
    msgNo = 0;
    msgs[0]->spawn();
    tmr = 0;
    showing = true;
}

void Messages::update(double elapsed) {
    if (showing && msgNo >= 0 && static_cast<std::size_t>(msgNo) < msgs.size() && msgs[msgNo]->done) {
        if (static_cast<std::size_t>(msgNo) + 1 < msgs.size()) {
            // The lines shown so far climb one step and the next comes in under them.
            for (int i = 0; i <= msgNo; ++i) msgs[i]->moveUp();
            ++msgNo;
            msgs[msgNo]->spawn();
            tmr = 0;
        } else if (tmr < HOLD_TIME) {
            tmr += elapsed;
        } else if (tmr < FADING) {
            tmr = FADING;
            for (int i = 0; i <= msgNo; ++i) msgs[i]->fadeOut();
        } else {
            bool anyAlive = false;
            for (auto& m : msgs) anyAlive = anyAlive || m->alive;
            if (!anyAlive) {
                showing = false;
                dropList();
            }
        }
    }
    // Runs after the queue's changes, so dropList above never removes members while the group is
    // walking them.
    engine::Group::update(elapsed);
}
