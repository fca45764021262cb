// Buttons and the mouse: the event sequences of a click, a press dragged
// off, a swipe, an invisible or locked button and a click that destroys its
// own button; the styles, frames and centred captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.hpp"
#include "ui_fixture.hpp"

using ui_fixture::UiGame;
using B = GameFontButton;

namespace {
// Records every event of a button with the status it left.
struct Recorder {
    std::vector<std::string> events;
    void attach(B& b) {
        b.onOver.callback = [this] { events.push_back("over"); };
        b.onDown.callback = [this] { events.push_back("down"); };
        b.onOut.callback = [this] { events.push_back("out"); };
        b.onUp.callback = [this] { events.push_back("up"); };
    }
    std::vector<std::string> take() {
        auto e = std::move(events);
        events.clear();
        return e;
    }
};
using Events = std::vector<std::string>;
}  // namespace

TEST(ButtonMouse, AClickIsTheUpEventAndTheButtonLightsUpAgain) {
    UiGame g;
    auto b = g.button(20, 30);  // 80x14
    Recorder r;
    r.attach(*b);
    g.mouseMove(25, 35);
    g.step();
    EXPECT_EQ(r.take(), Events{"over"});
    EXPECT_EQ(b->status(), B::HIGHLIGHT);
    g.mouseButton(true);
    g.step();
    EXPECT_EQ(r.take(), Events{"down"});
    EXPECT_EQ(b->status(), B::PRESSED);
    EXPECT_TRUE(b->justPressed());
    g.step(3);
    EXPECT_TRUE(r.take().empty());
    EXPECT_TRUE(b->pressed());
    g.mouseButton(false);
    g.step();
    // The click arrives between frames; the update after it finds the pointer still over the button.
    EXPECT_EQ(r.take(), (Events{"up", "over"}));
    EXPECT_EQ(b->status(), B::HIGHLIGHT);
    EXPECT_TRUE(b->released());
    g.step();
    EXPECT_EQ(b->frame(), 1);
}

TEST(ButtonMouse, PressMoveOffReleaseFiresNoClick) {
    UiGame g;
    auto b = g.button(20, 30);
    Recorder r;
    r.attach(*b);
    g.mouseMove(25, 35);
    g.mouseButton(true);
    g.step();
    EXPECT_EQ(r.take(), (Events{"down"}));
    g.mouseMove(101, 35);  // the right edge is outside
    g.step();
    EXPECT_EQ(r.take(), Events{"out"});
    EXPECT_EQ(b->status(), B::NORMAL);
    g.mouseButton(false);
    g.step(2);
    EXPECT_TRUE(r.take().empty());
}

TEST(ButtonMouse, ASwipeWithTheButtonHeldPressesAndReleasingClicks) {
    UiGame g;
    auto b = g.button(20, 30);
    Recorder r;
    r.attach(*b);
    g.mouseMove(5, 5);
    g.mouseButton(true);
    g.step(2);
    g.mouseMove(99, 43);  // the bottom-right pixel is inside
    g.step();
    EXPECT_EQ(r.take(), Events{"down"});
    EXPECT_EQ(b->status(), B::PRESSED);
    g.mouseButton(false);
    g.step();
    EXPECT_EQ(r.take(), (Events{"up", "over"}));
    // Without swiping, the held button only lights it up.
    auto c = g.button(20, 60);
    c->allowSwiping = false;
    r.attach(*c);
    g.mouseMove(5, 5);
    g.mouseButton(true);
    g.step();
    g.mouseMove(30, 65);
    g.step();
    EXPECT_EQ(r.take(), (Events{"out", "over"}));  // b lost the pointer, c got it
    EXPECT_EQ(c->status(), B::HIGHLIGHT);
}

TEST(ButtonMouse, AnInvisibleButtonIgnoresTheMouseAndShowsItsStatusOnceVisible) {
    UiGame g;
    auto b = g.button(20, 30);
    Recorder r;
    r.attach(*b);
    b->visible = false;
    g.mouseMove(25, 35);
    g.mouseButton(true);
    g.step();
    g.mouseButton(false);
    g.step();
    EXPECT_TRUE(r.take().empty());
    EXPECT_EQ(b->status(), B::NORMAL);
    // Even a pressed invisible button gets no click from the stage's mouse up.
    b->setStatus(B::PRESSED);
    g.mouseButton(true);
    g.step();
    g.mouseButton(false);
    g.step();
    EXPECT_TRUE(r.take().empty());
    EXPECT_EQ(b->frame(), 0);  // not animated while invisible
    b->visible = true;
    g.step();
    EXPECT_EQ(b->frame(), 2);
}

TEST(ButtonMouse, ALockedButtonIgnoresThePointerButStillClicksWhenPressed) {
    UiGame g;
    auto b = g.button(20, 30);
    Recorder r;
    r.attach(*b);
    b->locked = true;
    g.mouseMove(25, 35);
    g.mouseButton(true);
    g.step(2);
    EXPECT_TRUE(r.take().empty());
    EXPECT_EQ(b->status(), B::NORMAL);
    g.mouseButton(false);
    g.step();
    // The cursor presses it; the stage's mouse up still fires the click.
    b->setStatus(B::PRESSED);
    g.mouseButton(true);
    g.step();
    g.mouseButton(false);
    g.step();
    EXPECT_EQ(r.take(), Events{"up"});
    b->locked = false;
    g.step();
    EXPECT_EQ(r.take(), Events{"over"});
}

TEST(ButtonMouse, AClickMayDestroyItsOwnButtonAndSwitchTheState) {
    UiGame g;
    std::weak_ptr<B> weak;
    int clicks = 0;
    {
        auto b = g.button(20, 30, "ab", [&] {
            ++clicks;
            auto self = weak.lock();
            g.state().remove(self.get(), true);
            self->destroy();
            g.game().switchState(std::make_shared<ui_fixture::MenuState>());
        });
        weak = b;
        b->onUp.sound = [&] { ++clicks; };  // the sound plays after the callback
        // Another button listening to the same mouse up.
        g.button(20, 60);
    }
    g.mouseMove(25, 35);
    g.mouseButton(true);
    g.step();
    g.mouseButton(false);
    g.step(3);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(weak.expired());
}

TEST(ButtonStyles, ImagesFramesAndCentredCaptions) {
    UiGame g;
    const struct {
        int style;
        double w, h;
    } rows[] = {{B::STYLE_TINY_BLUE, 12, 12},  {B::STYLE_BIG_CYAN, 120, 14},   {B::STYLE_BIG_RED, 120, 14},
                {B::STYLE_MED_GREEN, 80, 14},  {B::STYLE_SMALL_GREEN, 56, 14}, {B::STYLE_SMALL_RED, 56, 14},
                {B::STYLE_BIG_GREEN, 120, 14}, {B::STYLE_MED_CYAN, 80, 14},    {8, 80, 20},
                {-1, 80, 20}};
    for (auto& r : rows) {
        B b(0, 0, "ab", nullptr, r.style);
        EXPECT_EQ(b.width, r.w) << r.style;
        EXPECT_EQ(b.height, r.h) << r.style;
        EXPECT_EQ(b.numFrames(), 3) << r.style;
        ASSERT_NE(b.label(), nullptr);
        EXPECT_EQ(b.labelOffsets[0].x, r.w / 2 - 4) << r.style;  // "ab" is 8x8
        EXPECT_EQ(b.labelOffsets[0].y, r.h / 2 - 4) << r.style;
    }
    B plain;
    EXPECT_EQ(plain.width, 12);
    EXPECT_EQ(plain.height, 12);
    EXPECT_EQ(plain.label(), nullptr);  // no text, no caption
    B empty(0, 0, "");
    ASSERT_NE(empty.label(), nullptr);
    EXPECT_EQ(empty.label()->text(), "");
}

TEST(ButtonStyles, CaptionOffsetsKeepTheirHalvesAndDropOnePixelWhenPressed) {
    UiGame g;
    auto b = g.button(10, 50, "W", nullptr, B::STYLE_BIG_CYAN);  // a 37x8 caption on 120x14
    ASSERT_EQ(b->label()->frameWidth(), 37);
    EXPECT_EQ(b->labelOffsets[0], (engine::Point{41.5, 3}));
    EXPECT_EQ(b->labelOffsets[1], (engine::Point{41.5, 3}));
    EXPECT_EQ(b->labelOffsets[2], (engine::Point{41.5, 4}));
    EXPECT_EQ(b->label()->x, 51.5);
    EXPECT_EQ(b->label()->y, 53);
    for (int s : {B::NORMAL, B::HIGHLIGHT, B::PRESSED}) {
        b->setStatus(s);
        EXPECT_EQ(b->label()->alpha(), 1.0) << s;  // opaque in every status
    }
    g.mouseMove(15, 55);
    g.mouseButton(true);
    g.step();
    EXPECT_EQ(b->label()->y, 54);
    // Moving the button moves the caption; a fractional position is floored first.
    b->setPosition(20.75, 60);
    EXPECT_EQ(b->label()->x, 61.5);
}

TEST(ButtonStyles, ATypedButtonDimsItsCaptionByStatusAndOneFrameServesAllStatuses) {
    UiGame g;
    auto one = std::make_shared<engine::Image>(10, 10, 0xFF00FF00);
    g.assets().addImage("one.png", one);
    auto b = std::make_shared<engine::TypedButton<GameFont>>(0, 0);
    EXPECT_EQ(b->width, 80);  // the plain look
    EXPECT_EQ(b->height, 20);
    b->setLabel(std::make_shared<GameFont>("a"));
    b->setAlpha(0.5);
    const double expected[3] = {0.4, 0.5, 0.25};
    for (int s = 0; s < 3; ++s) {
        b->setStatus(s);
        EXPECT_DOUBLE_EQ(b->label()->alpha(), expected[s]) << s;
    }
    b->loadGraphic("one.png");
    g.state().add(b);
    g.mouseMove(5, 5);
    for (int s : {B::HIGHLIGHT, B::PRESSED}) {
        b->setStatus(s);
        g.step();
        EXPECT_EQ(b->frame(), 0) << s;
    }
}
