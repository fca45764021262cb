// The heads-up display's texts read in every room of the game: each of their
// pixels stands at least 4.5:1 (the usual contrast rule for small text) from
// every pixel around it that is not text, measured on the view as drawn at 1x
// a moment after entering the room, with its own backdrop, walls and
// effects behind the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <utility>

#include "engine/camera.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/image.hpp"
#include "level/PlayState.hpp"
#include "level/RoomDef.hpp"
#include "level/RoomTable.hpp"
#include "level_fixture.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"

namespace {

double channel(unsigned v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(engine::Color c) {
    return 0.2126 * channel((c >> 16) & 255) + 0.7152 * channel((c >> 8) & 255) + 0.0722 * channel(c & 255);
}

double contrast(engine::Color a, engine::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double LEAST_CONTRAST = 4.5;

// The worst pixel pair of one text over the view, described for a failure.
struct Worst {
    double ratio = 1e9;
    std::string where;
};

// The text's own pixels are the opaque white ones of its rendered image (its
// glyphs; an edge baked into the font is part of what lies around them).
void measure(const engine::Image& view, GameFont& text, const std::string& name, Worst& worst) {
    if (!text.visible || !text.exists) return;
    auto img = text.renderedImage();
    const int ox = static_cast<int>(std::floor(text.x)), oy = static_cast<int>(std::floor(text.y));
    std::set<std::pair<int, int>> core;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x)
            if (img->get(x, y) == 0xFFFFFFFFu) core.insert({ox + x, oy + y});
    ASSERT_FALSE(core.empty()) << name << " draws nothing";
    for (const auto& [x, y] : core) {
        if (x < 0 || y < 0 || x >= view.width() || y >= view.height()) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= view.width() || ny >= view.height() || core.count({nx, ny})) continue;
                const double r = contrast(view.get(x, y), view.get(nx, ny));
                if (r < worst.ratio) {
                    std::ostringstream out;
                    out << name << " pixel (" << x << ", " << y << ") " << std::hex << view.get(x, y) << " beside ("
                        << std::dec << nx << ", " << ny << ") " << std::hex << view.get(nx, ny);
                    worst = {r, out.str()};
                }
            }
    }
}

class HudContrast : public level_fixture::LevelTest, public ::testing::WithParamInterface<int> {
protected:
    HudContrast() { startLevel_ = GetParam(); }
};

}  // namespace

TEST_P(HudContrast, TheTextsReadOverEveryRoomOfTheLevel) {
    const roomtable::Range range = roomtable::levelRooms(GetParam());
    ASSERT_LE(range.first, range.last);
    for (int room = range.first; room <= range.last; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        ASSERT_LT(static_cast<std::size_t>(room), PlayState::rooms.size());
        ASSERT_TRUE(PlayState::rooms[static_cast<std::size_t>(room)]);
        const RoomDef& def = *PlayState::rooms[static_cast<std::size_t>(room)];
        if (def.pStartX >= 0 && def.pStartY >= 0)
            state->SwitchRooms(room, -1);
        else
            state->SwitchRooms(room, 0);
        Globals::PFreeze = false;
        steps(2);
        // Counters part-way through the level: more glyphs than a fresh "0%".
        state->_kills_text->setText("100");
        state->_treasure_text->setText("58%");
        // A boss's entrance shakes the whole view, the display with it: the
        // room is measured as it stands.
        engine::G::camera().stopFX();
        game().render();
        auto view = headless().platform().renderer().readView();
        ASSERT_EQ(view->width(), 160);
        Worst worst;
        if (GetParam() < 6) {
            measure(*view, *state->_kills_text, "kills", worst);
            measure(*view, *state->_treasure_text, "treasure", worst);
        } else {
            measure(*view, *state->_time_text, "time", worst);
        }
        EXPECT_GE(worst.ratio, LEAST_CONTRAST) << worst.where;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAndTheRush, HudContrast, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 6 ? std::string("BossRush") : "Level" + std::to_string(p.param + 1);
                         });
