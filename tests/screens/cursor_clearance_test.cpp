// The menu cursor stands in the gap beside the button it points at: it
// covers no label, no badge and no other button, even where a label ends two
// pixels before its button ("Effects" and its "-") or two buttons touch
// ("No" and "Yes"). And a chosen medal row lights up, not just the cursor.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/image.hpp"
#include "options_fixture.hpp"
#include "screens/ConfirmScreen.hpp"

using namespace options_fixture;

namespace {
enum OptionsButton { FX_DOWN, FX_UP, MUSIC_DOWN, MUSIC_UP, FULLSCREEN, PAD_LIST, KEY_LIST, CLEAR, BACK };
}  // namespace

class CursorClearance : public OptionsTest {
protected:
    engine::Image view() {
        game().render();
        return *platform().renderer().readView();
    }
    // Every pixel that the cursor draws (those that change when it is
    // hidden) has only the screen's empty background under it.
    void expectCursorOnBackground(const std::string& what) {
        auto finger = UIControl::finger.get();
        ASSERT_TRUE(finger && finger->visible) << what;
        const engine::Image shown = view();
        finger->visible = false;
        const engine::Image hidden = view();
        finger->visible = true;
        int drawn = 0;
        std::ostringstream covered;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.get(x, y) == hidden.get(x, y)) continue;
                ++drawn;
                if (hidden.get(x, y) != Globals::OUR_BLACK) covered << " (" << x << ", " << y << ")";
            }
        EXPECT_GT(drawn, 0) << what;
        EXPECT_EQ(covered.str(), "") << what << ": the cursor covers what lies at";
    }
};

TEST_F(CursorClearance, BesideTheEffectsVolumeAndTheYesOfAQuestion) {
    ConfigState& options = openOptions(menu_fixture::ALL_UNLOCKED);
    tap(Globals::DEFAULT_KEYS_JUMP);
    ASSERT_EQ(UIControl::currentControl, FX_DOWN);
    expectCursorOnBackground("the effects' -");

    clickOn(*options.buttons()[CLEAR]);
    step();
    ASSERT_NE(overlay<ConfirmResetSaves>(), nullptr);
    step(SETTLE);
    tap(Globals::DEFAULT_KEYS_JUMP);
    tap(Globals::DEFAULT_KEYS_RIGHT);
    ASSERT_EQ(UIControl::currentControl, 1);  // Yes
    expectCursorOnBackground("Yes");
    tap(Globals::DEFAULT_KEYS_LEFT);
    ASSERT_EQ(UIControl::currentControl, 0);  // No
    expectCursorOnBackground("No");
}

TEST_F(CursorClearance, BesideAMedalsBadgeAndTheChosenRowLightsUp) {
    MedalsState& medals = openMedals(menu_fixture::ALL_UNLOCKED);
    const engine::Image idle = view();
    tap(Globals::DEFAULT_KEYS_JUMP);
    tap(Globals::DEFAULT_KEYS_DOWN);
    ASSERT_EQ(UIControl::currentControl, 1);
    expectCursorOnBackground("the second medal's row");

    // The chosen row's right edge is lit; the rows around it stay as they were.
    const engine::Image chosen = view();
    const GameFontButton& row = *medals.arrBtns()[1];
    const int right = static_cast<int>(row.x + row.width) - 1, middle = static_cast<int>(row.y + row.height / 2);
    EXPECT_NE(chosen.get(right, middle), idle.get(right, middle));
    EXPECT_EQ(chosen.get(right, middle - 18), idle.get(right, middle - 18));
    EXPECT_EQ(chosen.get(right, middle + 18), idle.get(right, middle + 18));
    // Its badge is left as it is (right of the cursor, which stands over the
    // badge frame's empty left columns).
    const auto& badge = *medals.badges()[1];
    for (int y = static_cast<int>(badge.y) + 1; y < static_cast<int>(badge.y + badge.height) - 1; ++y)
        for (int x = static_cast<int>(badge.x) + 3; x < static_cast<int>(badge.x + badge.width); ++x)
            ASSERT_EQ(chosen.get(x, y), idle.get(x, y)) << x << ", " << y;
}
