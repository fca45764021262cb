// The key and gamepad binding lists over the options: capturing a key or a
// pad button for a row, what the capture screens ignore and cancel, the
// reset questions, the scroll limits, and what reaches the disk.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"
#include "options_fixture.hpp"
#include "screens/BtnConfig.hpp"
#include "screens/ConfirmScreen.hpp"
#include "screens/KeyConfig.hpp"

using namespace options_fixture;
namespace key = engine::key;
namespace pad = engine::pad;

namespace {
constexpr int KEY_LIST_BUTTON = 6, PAD_LIST_BUTTON = 5;
// Row index of each control on both lists.
constexpr int ROW_UP = 0, ROW_RIGHT = 3, ROW_JUMP = 4;
}  // namespace

class Bindings : public OptionsTest {
protected:
    // The options, then a list; `prepare` runs before the list is built.
    template <class List>
    List& openList(int button, const std::function<void()>& prepare = {}) {
        ConfigState& options = openOptions();
        if (prepare) prepare();
        clickOn(*options.buttons()[static_cast<size_t>(button)]);
        step();
        List* list = overlay<List>();
        EXPECT_NE(list, nullptr);
        return *list;
    }
    KeyConfig& openKeys(const std::function<void()>& prepare = {}) { return openList<KeyConfig>(KEY_LIST_BUTTON, prepare); }
    BtnConfig& openPads(const std::function<void()>& prepare = {}) { return openList<BtnConfig>(PAD_LIST_BUTTON, prepare); }

    std::string caption(const BindingList& list, int control) {
        return list.arrBtns()[static_cast<size_t>(control)]->label()->text();
    }
    void padTap(int device, int raw) {
        platform().padButton(device, raw, true);
        step();
        platform().padButton(device, raw, false);
        step();
    }
};

TEST_F(Bindings, UpBoundToWWithTheKeyboardCursor) {
    KeyConfig& keys = openKeys();
    ASSERT_EQ(caption(keys, Globals::KEY_UP), "UP");
    tap(Globals::DEFAULT_KEYS_JUMP);  // the cursor comes on, on the first row
    tap(Globals::DEFAULT_KEYS_JUMP);  // and chooses it
    step();
    auto* pick = overlay<PickKey>(&keys);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->rowName, "UP");
    // The release that chose the row is not taken for the new key.
    step(5);
    EXPECT_EQ(overlay<PickKey>(&keys), pick);
    EXPECT_EQ(Globals::keyBind(Globals::KEY_UP), key::UP);

    tap(key::W);
    step();
    EXPECT_EQ(overlay<PickKey>(&keys), nullptr);
    EXPECT_EQ(Globals::keyBind(Globals::KEY_UP), key::W);
    EXPECT_EQ(caption(keys, Globals::KEY_UP), "W");
    // On disk at once, with the other keys as they were.
    const Value saved = onDisk().get("keys");
    EXPECT_EQ(saved.get("up"), Value(87));
    EXPECT_EQ(saved.get("jump"), Value(Globals::DEFAULT_KEYS_JUMP));
    // The cursor is back on the list.
    EXPECT_EQ(UIControl::controls.size(), 12u);
}

TEST_F(Bindings, AnyKeyReleasedIsTakenForTheRow) {
    struct Case {
        const char* name;
        int row, control;
        const char* member;
        int code;
        const char* caption;
    };
    const Case cases[] = {
        {"Escape can be bound", ROW_UP, Globals::KEY_UP, "up", key::ESCAPE, "ESCAPE"},
        {"a volume key is taken, not acted on", ROW_RIGHT, Globals::KEY_RIGHT, "right", key::NUMPADMINUS, "NUMPADMINUS"},
        {"shoot's key for jump too", ROW_JUMP, Globals::KEY_JUMP, "jump", key::C, "C"},
        {"a key without a name shows its number", ROW_UP, Globals::KEY_UP, "up", 300, "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyConfig& keys = openKeys();
        clickOn(*keys.btnArr()[static_cast<size_t>(c.row)]);
        step();
        ASSERT_NE(overlay<PickKey>(&keys), nullptr);
        tap(c.code);
        step();
        EXPECT_EQ(overlay<PickKey>(&keys), nullptr);
        EXPECT_EQ(Globals::keyBind(c.control), c.code);
        EXPECT_EQ(caption(keys, c.control), c.caption);
        EXPECT_EQ(onDisk().get("keys").get(c.member), Value(c.code));
        EXPECT_EQ(Globals::volumeFX, 1.0);
        if (c.code == key::C) {
            // Both controls answer to the key.
            key(key::C, true);
            step();
            EXPECT_TRUE(UIControl::isPressed({Globals::KEY_JUMP}));
            EXPECT_TRUE(UIControl::isPressed({Globals::KEY_SHOOT}));
            key(key::C, false);
            step();
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Bindings, ResetAsksAndSavesEitherWay) {
    struct Case {
        const char* name;
        bool list;  // false: keys, true: pads
        bool yes;
        int key, btn;  // jump's key and pad button afterwards
    };
    // Jump starts on Z and on Y.
    const Case cases[] = {
        {"keys, Yes", false, true, key::X, pad::Y},
        {"keys, No", false, false, key::Z, pad::Y},
        {"pad, Yes: the keyboard keeps its keys", true, true, key::Z, pad::A},
        {"pad, No", true, false, key::Z, pad::Y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto jumpOnZAndY = [] {
            Globals::KEY_BINDS[Globals::KEY_JUMP] = key::Z;
            Globals::BTN_BINDS[Globals::KEY_JUMP] = pad::Y;
        };
        BindingList& list = c.list ? static_cast<BindingList&>(openPads(jumpOnZAndY)) : openKeys(jumpOnZAndY);
        ASSERT_EQ(caption(list, Globals::KEY_JUMP), c.list ? "Y" : "Z");
        list.resetBindings();
        step();
        ConfirmScreen* question = c.list ? static_cast<ConfirmScreen*>(overlay<ConfirmResetBtns>(&list))
                                         : overlay<ConfirmResetKeys>(&list);
        ASSERT_NE(question, nullptr);
        step(SETTLE);
        click(c.yes ? 100 : 40, 70);
        step();
        EXPECT_EQ(list.subState(), nullptr);
        EXPECT_EQ(Globals::keyBind(Globals::KEY_JUMP), c.key);
        EXPECT_EQ(Globals::btnBind(Globals::KEY_JUMP), c.btn);
        const int control = Globals::KEY_JUMP;
        EXPECT_EQ(caption(list, control), c.list ? pad::name(c.btn) : key::name(c.key));
        // The list's own bindings are saved after either answer.
        EXPECT_EQ(onDisk().get(c.list ? "btns" : "keys").get("jump"), Value(c.list ? c.btn : c.key));
        TearDown();
        SetUp();
    }
}

TEST_F(Bindings, TheResetQuestionsSayWhatTheyReset) {
    EXPECT_EQ(std::string(ConfirmResetKeys::QUESTION), "Are you sure you want to\nReset all Key Bindings?");
    EXPECT_EQ(std::string(ConfirmResetBtns::QUESTION), "Are you sure you want to\nReset all Gamepad Bindings?");
}

TEST_F(Bindings, APadButtonReleasedIsTakenForTheRow) {
    struct Case {
        const char* name;
        bool connect;
        std::vector<int> raws;  // pad buttons pressed and released, in order
        bool stillOpen;         // after them
        int btn;                // jump's pad button at the end
    };
    const Case cases[] = {
        {"Y binds", true, {pad::raw::Y}, false, pad::Y},
        {"a button up already uses", true, {pad::raw::DPAD_UP}, false, pad::DPAD_UP},
        {"GUIDE binds nothing", true, {pad::raw::GUIDE}, true, pad::A},
        {"no pad: it waits", false, {}, true, pad::A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int device = -1;
        BtnConfig& pads = openPads([&] {
            if (c.connect) device = platform().connectPad();
        });
        clickOn(*pads.btnArr()[ROW_JUMP]);
        step();
        auto* pick = overlay<PickBtn>(&pads);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->rowName, "JUMP");
        for (int raw : c.raws) padTap(device, raw);
        step(30);
        EXPECT_EQ(overlay<PickBtn>(&pads) != nullptr, c.stillOpen);
        // Escape closes it, changing nothing more.
        tap(key::ESCAPE);
        step();
        EXPECT_EQ(overlay<PickBtn>(&pads), nullptr);
        EXPECT_EQ(Globals::btnBind(Globals::KEY_JUMP), c.btn);
        EXPECT_EQ(caption(pads, Globals::KEY_JUMP), pad::name(c.btn));
        EXPECT_EQ(onDisk().get("btns").get("jump"), Value(c.btn));
        // Escape binds nothing on the keyboard either.
        EXPECT_EQ(Globals::keyBind(Globals::KEY_JUMP), Globals::DEFAULT_KEYS_JUMP);
        TearDown();
        SetUp();
    }
}

TEST_F(Bindings, TheListsScrollWithinTheirLimits) {
    struct Case {
        const char* name;
        bool pads;
        double height, bottom, handle;
    };
    const Case cases[] = {
        {"keys", false, 254, -134, 56},
        {"pads", true, 200, -80, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BindingList& list = c.pads ? static_cast<BindingList&>(openPads()) : openKeys();
        const engine::SpriteGroup& group = *list.list().group;
        const engine::Slider& bar = *list.list().scrollBar();
        EXPECT_EQ(list.yPos(), c.height);
        EXPECT_EQ(bar.handleLength(), c.handle);
        EXPECT_EQ(bar.x, 150);
        EXPECT_EQ(bar.height, 120);

        // The bar dragged from top to bottom and back.
        pointAt(155, 2);
        step();
        game().handleEvent({engine::InputEvent::MOUSE_DOWN, 0, 0, 155.5, 2.5});
        step();
        EXPECT_EQ(group.y, 0);
        pointAt(155, 119);
        step(2);
        EXPECT_EQ(group.y, c.bottom);
        EXPECT_EQ(bar.handlePosition(), 120 - c.handle);
        pointAt(155, 60);
        step(2);
        EXPECT_GT(group.y, c.bottom);
        EXPECT_LT(group.y, 0);
        game().handleEvent({engine::InputEvent::MOUSE_UP, 0, 0, 155.5, 60.5});
        step();

        // Pushed past either end, it is put back.
        for (double y : {50.0, -500.0}) {
            list.list().group->setY(y);
            step();
            EXPECT_EQ(group.y, y > 0 ? 0 : c.bottom);
        }

        // The cursor on Back (up from the first row wraps to it) scrolls the
        // list to its bottom and no further.
        list.list().group->setY(0);
        tap(Globals::DEFAULT_KEYS_JUMP);
        tap(Globals::DEFAULT_KEYS_UP);
        ASSERT_EQ(UIControl::getCurrentControl(), list.btnArr().back());
        step(120);
        EXPECT_EQ(group.y, c.bottom);
        const GameFontButton& back = *list.btnArr().back();
        EXPECT_LE(back.y + back.height, 120);
        TearDown();
        SetUp();
    }
}

TEST_F(Bindings, BackClosesTheListOnceAndSavesNothing) {
    KeyConfig& keys = openKeys();
    ConfigState* options = dynamic_cast<ConfigState*>(game().state());
    const Value before = onDisk();
    Globals::KEY_BINDS[Globals::KEY_JUMP] = key::Z;
    keys.goBack();
    keys.goBack();
    step();
    EXPECT_EQ(options->subState(), nullptr);
    EXPECT_FALSE(options->listOpen());
    EXPECT_EQ(onDisk(), before);
}

TEST_F(Bindings, BindingsWithoutANameShowTheirNumber) {
    struct Case {
        const char* name;
        bool pads;
        int binding;
        const char* caption;
    };
    const Case cases[] = {
        {"a key code outside the keyboard", false, 999, "999"},
        {"a negative key code", false, -5, "-5"},
        {"a pad id outside the pad", true, 99, "99"},
        {"no pad button", true, -1, "NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto damaged = [&] {
            (c.pads ? Globals::BTN_BINDS : Globals::KEY_BINDS)[Globals::KEY_JUMP] = c.binding;
        };
        BindingList& list = c.pads ? static_cast<BindingList&>(openPads(damaged)) : openKeys(damaged);
        EXPECT_EQ(caption(list, Globals::KEY_JUMP), c.caption);
        // Every label is shown anew when the list comes back into view, an
        // unbound pad control's too, so a label never names a button the
        // control no longer has. The binding changes behind the list's back;
        // a capture of another row brings the list back.
        (c.pads ? Globals::BTN_BINDS : Globals::KEY_BINDS)[Globals::KEY_RIGHT] = c.binding;
        clickOn(*list.btnArr()[ROW_UP]);
        step();
        // The pad's capture is cancelled by Escape; the keyboard's takes up's own key again.
        tap(c.pads ? key::ESCAPE : Globals::DEFAULT_KEYS_UP);
        step();
        ASSERT_EQ(list.subState(), nullptr);
        EXPECT_EQ(caption(list, Globals::KEY_RIGHT), c.caption);
        EXPECT_EQ(caption(list, Globals::KEY_JUMP), c.caption);
        TearDown();
        SetUp();
    }
}
