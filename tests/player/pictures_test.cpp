// The agents as they are drawn: standing, running, jumping and swimming in a
// dressed lab room. Each pose must draw its figure over the hit box (frame at
// x - 4, y - 1); the poses of both agents are written to
// build*/review/player-poses.png for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/image.hpp"
#include "lab.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

using movement::Lab;
using movement::Rows;

// A floor at row 12, a pool (surface row 7) in columns 12-17 with its floor at row 13.
Rows scene() {
    Rows rows(15, std::string(20, '.'));
    for (int r = 12; r < 15; ++r) rows[static_cast<std::size_t>(r)] = std::string(20, '#');
    for (int c = 12; c < 18; ++c) {
        rows[7][static_cast<std::size_t>(c)] = '~';
        for (int r = 8; r < 14; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '=';
    }
    for (int c = 11; c < 19; ++c)
        if (c == 11 || c == 18)
            for (int r = 7; r < 15; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
    for (int c = 12; c < 18; ++c) rows[14][static_cast<std::size_t>(c)] = '#';
    return rows;
}

struct Bounds {
    int left = 1000, top = 1000, right = -1, bottom = -1;
};

// Where two views differ: the pixels the player and its gun drew.
Bounds drawn(const engine::Image& with, const engine::Image& without) {
    Bounds b;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.get(x, y) != without.get(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

struct Pose {
    const char* name;
    std::function<void(Lab&)> act;
};

TEST(PlayerPictures, EveryPoseDrawsOverTheHitBox) {
    const Pose poses[] = {
        {"standing", [](Lab& lab) { lab.stand(3, 11); lab.settle(); lab.step(5); }},
        {"running", [](Lab& lab) { lab.stand(1, 11); lab.settle(); lab.hold({Globals::KEY_RIGHT}); lab.step(21); }},
        {"jumping", [](Lab& lab) { lab.stand(4, 11); lab.settle(); lab.hold({Globals::KEY_RIGHT, Globals::KEY_JUMP}); lab.step(14); }},
        {"swimming", [](Lab& lab) {
             lab.stand(14, 13);
             lab.settle();
             lab.hold({Globals::KEY_LEFT, Globals::KEY_JUMP});
             lab.step(22);
         }},
    };
    auto sheet = std::make_shared<engine::Image>(4 * 48, 2 * 48, 0xFF000000);
    int row = 0;
    for (int character : {Globals::PLAYER_AGENT, Globals::PLAYER_STING}) {
        int col = 0;
        for (const Pose& pose : poses) {
            Lab lab(scene(), character);
            lab.dress();
            pose.act(lab);
            Player& p = lab.player();
            const auto with = lab.view();
            p.visible = false;
            p._gun->visible = false;
            const auto without = lab.view();
            p.visible = true;
            p._gun->visible = character == Globals::PLAYER_AGENT;
            const Bounds b = drawn(*with, *without);
            const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
            SCOPED_TRACE(std::string(pose.name) + " character " + std::to_string(character));
            // Inside the frame, and covering the box from side to side and top to bottom.
            EXPECT_GE(b.left, x - 4);
            EXPECT_LE(b.right, x + 8);
            EXPECT_GE(b.top, y - 1);
            EXPECT_LE(b.bottom, y + 11);
            EXPECT_LE(b.left, x + 1);
            EXPECT_GE(b.right, x + 3);
            EXPECT_LE(b.top, y + 1);
            EXPECT_GE(b.bottom, y + 9);
            if (std::string(pose.name) == "swimming") {
                EXPECT_TRUE(p.isInWater);
            }
            // A 48x48 cut around the player for the review sheet.
            sheet->copyFrom(*with, std::clamp(x - 22, 0, 160 - 48), std::clamp(y - 20, 0, 120 - 48), 48, 48, col * 48,
                            row * 48);
            ++col;
        }
        ++row;
    }
    const std::filesystem::path dir = std::filesystem::path(KORVENAL_BINARY_DIR) / "review";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(engine::writePngFile(*sheet, (dir / "player-poses.png").string()));
}

}  // namespace
