// AssetPaths: one constant per asset file, named after the file.
#include <gtest/gtest.h>

#include <string>

#include "shell/AssetPaths.hpp"

// The folder is not part of a constant's name, and the dot before the extension becomes two
// underscores: Map-1-01-Back.txt is Map_1_01_Back__txt. Dashes and underscores both become one
// underscore, as in menu_frame-lg.png and menu_frame_lg__png, so a path cannot be worked out from
// its constant.
TEST(AssetPaths, NamesFollowTheFileNames) {
    struct Case {
        std::string value, expected;
    };
    // Each expected path is therefore written out in full, with at least one case for every folder
    // named here.
    const Case cases[] = {
        // Map texts live in the project's assets/data folder.
        {AssetPaths::Final_Back__txt, "assets/data/Final_Back.txt"},
        {AssetPaths::Map_1_01_Back__txt, "assets/data/Map-1-01-Back.txt"},
        {AssetPaths::MapCSV_2_3_Wall__txt, "assets/data/MapCSV_2-3_Wall.txt"},
        {AssetPaths::TMP_Boss2_Cheat__txt, "assets/data/TMP-Boss2-Cheat.txt"},
        {AssetPaths::nokia_font_8_export__png, "assets/bmfonts/nokia-font-8-export.png"},
        {AssetPaths::zepto_font_8_export__xml, "assets/bmfonts/zepto-font-8-export.xml"},
        {AssetPaths::vemo_logo_99x67__png, "assets/images/vemo-logo-99x67.png"},
        {AssetPaths::menu_frame_lg__png, "assets/images/menu_frame-lg.png"},
        {AssetPaths::gun_upgrade__jpg, "assets/images/gun_upgrade.jpg"},
        {AssetPaths::jump__wav, "assets/sounds/jump.wav"},
        {AssetPaths::game_intro__ogg, "assets/music/game_intro.ogg"},
        {AssetPaths::Raleway_Bold__ttf, "assets/fonts/Raleway-Bold.ttf"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected);
}
