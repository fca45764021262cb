// The caves' far walls stay behind what the player stands on: in each cave
// (ice, jungle, volcano) the backdrop, with the darkening of its layers and
// the level's tint, is darker and flatter than the rock the player walks on,
// and the back-wall tiles are darker than that rock too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/core.hpp"
#include "engine/image.hpp"
#include "level/BackDef.hpp"
#include "level/PlayState.hpp"
#include "level/RoomDef.hpp"
#include "shell/DefaultAssetLibrary.hpp"

namespace {

std::shared_ptr<engine::Image> builtImage(const std::string& id) {
    std::ifstream f(std::string(KORVENAL_BINARY_DIR) + "/content/" + id, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    return engine::decodeImage(bytes, id);
}

// Relative luminance, 0 to 255, of a colour scaled per channel.
double luminance(engine::Color c, double r = 1, double g = 1, double b = 1) {
    auto ch = [](int v, double k) { return std::clamp(v * k, 0.0, 255.0); };
    return 0.2126 * ch((c >> 16) & 255, r) + 0.7152 * ch((c >> 8) & 255, g) + 0.0722 * ch(c & 255, b);
}

struct Stats {
    double mean = 0, spread = 0, max = 0;  // spread: standard deviation
};
Stats statsOf(const std::vector<double>& v) {
    Stats s;
    for (double x : v) s.mean += x, s.max = std::max(s.max, x);
    s.mean /= double(v.size());
    for (double x : v) s.spread += (x - s.mean) * (x - s.mean);
    s.spread = std::sqrt(s.spread / double(v.size()));
    return s;
}

// The opaque pixels of some 8x8 tiles of the cave tileset.
std::vector<double> tilePixels(const engine::Image& tiles, std::vector<int> ids) {
    std::vector<double> out;
    for (int id : ids)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const engine::Color c = tiles.get(id * 8 + x, y);
                if (engine::alphaOf(c) == 255) out.push_back(luminance(c));
            }
    return out;
}

std::vector<int> range(int from, int to, std::vector<int> more = {}) {
    for (int i = from; i <= to; ++i) more.push_back(i);
    return more;
}

struct Cave {
    int level, room;              // a cave room of the level
    std::vector<int> rock, back;  // its solid tiles, its back-wall tiles
};

}  // namespace

TEST(CaveBackdrop, StaysDarkerAndFlatterThanTheRockInEveryCave) {
    auto previous = engine::Assets::library("default");
    engine::Assets::registerLibrary("default", std::make_shared<DefaultAssetLibrary>());
    const auto tiles = builtImage("assets/images/tiles.png");
    const auto stones = builtImage("assets/images/CaveBacks.jpg");
    const Cave caves[] = {
        {0, 3, range(37, 52, {85, 86}), range(1, 6)},
        {1, 8, range(53, 68, {87, 88}), range(7, 12)},
        {2, 13, range(69, 84, {89, 90}), range(13, 18, {33})},
    };
    for (const Cave& cave : caves) {
        SCOPED_TRACE("level " + std::to_string(cave.level));
        PlayState::staticInit();
        PlayState::_current_level = cave.level;
        PlayState().DefineRooms();
        const auto& bg = PlayState::rooms.at(std::size_t(cave.room))->bg;
        ASSERT_TRUE(bg);
        std::vector<double> far;
        const int n = int(bg->size());
        for (int k = 1; k <= n; ++k) {
            const BackDef& layer = (*bg)[std::size_t(k - 1)];
            ASSERT_EQ(layer.ImgSet.value_or(""), "assets/images/CaveBacks.jpg");
            const double dim = double(k) / n - 0.2;
            for (const engine::Color c : stones->pixels())
                far.push_back(luminance(c, dim * layer.tint[0], dim * layer.tint[1], dim * layer.tint[2]));
        }
        const Stats backdrop = statsOf(far), rock = statsOf(tilePixels(*tiles, cave.rock)),
                    back = statsOf(tilePixels(*tiles, cave.back));
        // Its brightest stone is darker than the rock on average, and it
        // varies less than the rock does.
        EXPECT_LT(backdrop.max, rock.mean);
        EXPECT_LT(backdrop.spread, rock.spread);
        // What is solid reads as solid against the back wall.
        EXPECT_LT(back.mean, 0.6 * rock.mean);
        // Under the lair's red fog hue tells nothing apart: every rock tile,
        // the deep middle of a mass too, is far brighter than the wall.
        if (cave.level == 2) {
            for (int id : cave.rock) EXPECT_GT(statsOf(tilePixels(*tiles, {id})).mean, 2 * back.mean) << "tile " << id;
        }
    }
    PlayState::staticInit();
    if (previous) engine::Assets::registerLibrary("default", previous);
    else engine::Assets::unregisterLibrary("default");
}
