/*
 * Builds a panel, a text, a picture and a prompt, and shows them through two tweens. create() lays
 * out the text first, because the picture is placed by the empty lines found in it. The fade-in
 * tween then writes one shared opacity to all four pieces, and its completion starts the prompt's
 * endless pulse. step() takes that shared opacity as its gate for input, and onDestroy() stops
 * both tweens, whose callbacks reach into this object.
 */
#include "screens/GameClearMessage.hpp"

#include <algorithm>

#include "engine/game.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

namespace {
constexpr const char* STING_TEXT = "You've unlocked a new Agent!\n\n\n\n\nCodename: Sting\nMartial Arts Expert";
constexpr const char* BOSSRUSH_TEXT =
    "You've unlocked the\nBoss Rush Challenge!\n\n\n\nTest your Skill against\nevery boss, back-to-back!";
constexpr const char* HARDMODE_TEXT =
    "You've unlocked\nHard Mode!\n\n\n\n\nEnemies will be\nmuch smarter and\nstronger!";
}  // namespace

const char* GameClearMessage::textOf(int kind) {
    switch (kind) {
        case STING: return STING_TEXT;
        case BOSSRUSH: return BOSSRUSH_TEXT;
        case HARDMODE: return HARDMODE_TEXT;
        default: return "";
    }
}

GameClearMessage::GameClearMessage(int kind, std::function<void()> closeCallback)
    : ScreenSubState(BACKGROUND), whichMessage(kind) {
    // The parameter hides the inherited member of the same name, so this-> is needed to store the
    // callback where the base class keeps it.
    this->closeCallback = std::move(closeCallback);
}

void GameClearMessage::makePicture() {
    fakeSting = std::make_shared<engine::Sprite>(0, 0);
    switch (whichMessage) {
        case STING:
            fakeSting->loadGraphic("assets/images/sting.png", true, 12, 12);
            {
                // A still pose held, then the kata loop four times and once more.
                std::vector<int> frames(11, 0);
                // The list has 11 + 4 * 4 + 3 = 30 entries, a loop of 3 seconds at 10 frames per
                // second. The last round leaves out its closing 0 because the loop starts again
                // with the held 0.
                for (int i = 0; i < 4; ++i) frames.insert(frames.end(), {1, 2, 3, 0});
                frames.insert(frames.end(), {1, 2, 3});
                fakeSting->animation.add("normal", frames, 10, true);
            }
            fakeSting->animation.play("normal");
            break;
        case BOSSRUSH:
            fakeSting->loadGraphic("assets/images/boss_rush_button.png", true, 16, 16);
            fakeSting->setFrame(0);
            break;
        case HARDMODE:
            // Square frames as tall as the sheet: the second shows the dial's
            // last column of "easy" and most of "hard".
            fakeSting->loadGraphic("assets/images/diff_display.png", true);
            fakeSting->setFrame(1);
            break;
        default: break;
    }
    fakeSting->screenCenter(1);
    fakeSting->scrollFactor = {0, 0};
}

// Needs the text already set and positioned and the picture already loaded, since it reads the
// heights of both.
void GameClearMessage::placePicture() {
    // The empty lines of the text are the picture's room. Where the usual
    // place would cover a line of text, the picture is centred in that room.
    double y = back->y + PICTURE_TOP;
    const auto& lines = msg->lines();
    int first = -1, count = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (!lines[static_cast<size_t>(i)].empty()) {
            if (first >= 0) break;
            continue;
        }
        // Only the first run of empty lines counts; the loop above breaks at the first filled line
        // after it.
        if (first < 0) first = i;
        ++count;
    }
    if (first >= 0 && !lines.empty()) {
        const double lineH = msg->height / double(lines.size());
        const double top = msg->y + first * lineH, room = count * lineH;
        if (y < top || y + fakeSting->height > top + room)
            y = top + std::max(0.0, double(engine::toInt((room - fakeSting->height) / 2)));
    }
    fakeSting->setY(y);
}

void GameClearMessage::create() {
    engine::Game& game = engine::G::game();
    back = std::make_shared<engine::Sprite>(2, 2);
    back->makeGraphic(game.width() - 4, game.height() - 4, Globals::OUR_BLACK);
    back->scrollFactor = {0, 0};
    back->setAlpha(0);

    msg = std::make_shared<GameFont>("", GameFont::FONT_ZEPTO);
    msg->setAlignment(engine::TextAlign::CENTER);
    msg->setAutoSize(false);
    msg->setFieldWidth(engine::toInt(back->width - 4));
    msg->setText(textOf(whichMessage));
    msg->setPosition(back->x + 2, back->y + 2);
    msg->screenCenter(1);
    msg->scrollFactor = {0, 0};
    msg->setAlpha(0);

    makePicture();
    placePicture();

    btn = std::make_shared<GameFont>("Continue");
    btn->screenCenter(1);
    btn->setY(back->y + back->height - 2 - btn->height);
    btn->setAlpha(0);
    btn->scrollFactor = {0, 0};
    btn->active = false;

    add(back);
    add(msg);
    add(fakeSting);
    add(btn);

    engine::TweenOptions in;
    in.ease = engine::ease::circIn;
    in.onComplete = [this](engine::Tween&) {
        // step() compares with exactly 1, so the end value is set here and does not depend on the
        // last tween step.
        alpha = 1;
        setAlphas(1);
        engine::TweenOptions pulse;
        pulse.type = engine::TweenType::PINGPONG;
        pulse.ease = engine::ease::circInOut;
        pulse.owner = btn;
        // The pulse changes the prompt's own opacity and leaves the shared one at 1, so input
        // still counts while the prompt is dim.
        pulse_ = engine::G::tweens().num(PULSE_LOW, 1, PULSE, pulse, [this](double v) { btn->setAlpha(v); });
    };
    in.owner = back;
    fade_ = engine::G::tweens().num(0, 1, FADE_IN, in, [this](double v) {
        alpha = v;
        setAlphas(v);
    });
}

void GameClearMessage::setAlphas(double value) {
    fakeSting->setAlpha(value);
    btn->setAlpha(value);
    msg->setAlpha(value);
    back->setAlpha(value);
}

void GameClearMessage::step(double elapsed) {
    (void)elapsed;
    // beginLeaving() comes last in the condition, so it is called only on a frame that saw a
    // release after the fade-in.
    if (alpha == 1 && UIControl::wasJustReleased({Globals::KEY_JUMP, Globals::KEY_SHOOT, Globals::KEY_PAUSE}) &&
        beginLeaving())
        closeScreen();
}

void GameClearMessage::onDestroy() {
    // The pulse runs without end: it must not touch the text once it is gone.
    if (pulse_) pulse_->cancel();
    // Its callbacks write to all four pieces and can start the pulse, so it is cancelled before
    // the base class tears down.
    if (fade_) fade_->cancel();
    ScreenSubState::onDestroy();
}
