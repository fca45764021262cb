// The slider: where its handle stands for a value (ranges that run up, run
// down, or have no width), the value the mouse sets while it drags, and how
// it is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/game.hpp"
#include "engine/slider.hpp"
#include "test_support.hpp"

using engine::Slider;
using Orientation = engine::Slider::Orientation;

namespace {
struct Shape {
    Orientation orientation;
    double x, y, length, thickness, handle, min, max;
};
// The volume sliders and the key list's scroll bar as the screens make them.
const Shape VOLUME{Orientation::HORIZONTAL, 60, 14, 70, 8, 3, 0, 1};
const Shape SCROLL_BAR{Orientation::VERTICAL, 150, 0, 120, 10, 56, 0, -134};
// A list no taller than the view: a range of no width, a handle as long as the list.
const Shape SHORT_LIST{Orientation::VERTICAL, 150, 0, 120, 10, 200, 0, 0};

struct Bound {
    double value = 0;
    int sets = 0;
};

std::shared_ptr<Slider> make(const Shape& s, Bound& b) {
    return std::make_shared<Slider>(
        s.x, s.y, s.orientation, s.length, s.thickness, s.handle, [&b] { return b.value; },
        [&b](double v) {
            b.value = v;
            ++b.sets;
        },
        s.min, s.max, Slider::Style{0xFF333333, 0xFFFFFFFF, 0.8});
}
}  // namespace

TEST(Slider, TheHandleStandsForTheValue) {
    struct Case {
        const char* name;
        Shape shape;
        double value, handleAt, handleLength;
    };
    const Case cases[] = {
        {"volume 0", VOLUME, 0, 60, 3},
        {"volume 1", VOLUME, 1, 127, 3},
        {"volume 0.5", VOLUME, 0.5, 93.5, 3},
        {"volume beyond the range", VOLUME, 2, 127, 3},
        {"volume not a number", VOLUME, NAN, 60, 3},
        {"list at its top", SCROLL_BAR, 0, 0, 56},
        {"list at its bottom", SCROLL_BAR, -134, 64, 56},
        {"list half way", SCROLL_BAR, -67, 32, 56},
        {"list pushed above its top", SCROLL_BAR, 30, 0, 56},
        {"short list", SHORT_LIST, 0, 0, 120},
        {"short list moved", SHORT_LIST, -20, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bound b{c.value};
        auto slider = make(c.shape, b);
        slider->update(1.0 / 60);
        EXPECT_DOUBLE_EQ(slider->handlePosition(), c.handleAt);
        EXPECT_EQ(slider->handleLength(), c.handleLength);
        EXPECT_EQ(b.sets, 0);
    }
}

TEST(Slider, TheMouseDragsTheValueAlong) {
    struct Case {
        const char* name;
        Shape shape;
        int pressX, pressY;  // view pixel where the button goes down
        int moveX, moveY;    // and where the pointer goes while it is held
        double value;        // afterwards (the bound value starts at 0.25)
        bool set;
    };
    const Case cases[] = {
        {"volume to its first pixel", VOLUME, 100, 18, 60, 18, 0, true},
        {"volume to its last pixel", VOLUME, 100, 18, 129, 18, 1, true},
        // Pixel 98's centre is 37 of the 67 pixels the handle travels.
        {"volume near 0.55", VOLUME, 70, 18, 98, 18, 37.0 / 67, true},
        {"list to its bottom", SCROLL_BAR, 155, 10, 155, 119, -134, true},
        {"list to its top", SCROLL_BAR, 155, 100, 155, 0, 0, true},
        {"list in between", SCROLL_BAR, 155, 100, 155, 59, -134 * (59.5 - 28) / 64, true},
        {"a press beside the slider sets nothing", VOLUME, 100, 30, 100, 30, 0.25, false},
        {"a short list never moves", SHORT_LIST, 155, 10, 155, 100, 0.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bound b{0.25};
        std::shared_ptr<Slider> slider;
        testing_support::HeadlessGame h([&] {
            auto s = std::make_shared<engine::State>();
            slider = make(c.shape, b);
            s->add(slider);
            return s;
        });
        h.steps(1);
        h.mouseMove(c.pressX + 0.5, c.pressY + 0.5);
        h.steps(1);
        h.mouseButton(true);
        h.steps(1);
        h.mouseMove(c.moveX + 0.5, c.moveY + 0.5);
        h.steps(1);
        EXPECT_NEAR(b.value, c.value, 1e-9);
        EXPECT_EQ(b.sets > 0, c.set);
        EXPECT_EQ(slider->dragging(), c.set);
        // Let go: the value stays where it was left, the pointer moves freely.
        h.mouseButton(false);
        h.steps(1);
        const double left = b.value;
        h.mouseMove(c.pressX + 0.5, c.pressY + 0.5);
        h.steps(1);
        EXPECT_EQ(b.value, left);
        EXPECT_FALSE(slider->dragging());
    }
}

TEST(Slider, DrawsTheBodyAndTheHandleAtItsAlpha) {
    Bound b{0};
    testing_support::HeadlessGame h([&] {
        auto s = std::make_shared<engine::State>();
        s->add(make(VOLUME, b));
        return s;
    });
    h.steps(1, true);
    auto view = h.platform().renderer().readView();
    // The body's grey at 80 % over the black view, the handle's white at 80 % over the body.
    const engine::Color body = view->get(100, 18), handle = view->get(61, 18), outside = view->get(100, 30);
    const double grey = 0x33 * 0.8;
    EXPECT_NEAR(engine::redOf(body), grey, 2);
    EXPECT_NEAR(engine::redOf(handle), 0xFF * 0.8 + grey * 0.2, 2);
    EXPECT_EQ(engine::redOf(outside), 0);
}
