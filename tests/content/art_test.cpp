// Every image of the game, as the build compiled it: each decodes with the
// size and frame layout the game's code cuts it by, and the few rules the
// code relies on (transparent tile 0, blank frames, opaque borders) hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.hpp"

namespace {

// Each value is its own bit, so a table row can join several with |, as ROOMS | TILESET | EXACT
// does. With unsigned as the underlying type, the joined value fits ImageSpec::flags without a
// cast. A new flag needs the next free power of two, 32.
enum Flags : unsigned {
    NONE = 0,
    // Selects which file signature the decode test expects, and also switches on the same
    // every-pixel opacity check as OPAQUE, so a JPEG row needs no second flag.
    JPEG = 1,       // stored as JPEG (opaque)
    // A missing file is skipped only for rows with this flag; any other missing file fails the
    // test. Once the file is there, all the usual checks apply to it.
    ROOMS = 2,      // drawn with the room tilesets; checked once it is built
    // Also lifts the rule that the first minFrames frames must hold a drawing: past tile 0, a tile
    // of such a sheet may be empty or drawn.
    TILESET = 4,    // tile 0 must be fully transparent
    OPAQUE = 8,     // no transparent pixel anywhere
    // Turns minFrames from a lower limit into the required count, so a sheet that gains a row of
    // frames fails too.
    EXACT = 16,     // exactly minFrames frames
};

// One row of the table. The rows are filled by position, so changing the order of these fields
// changes the meaning of every row. The two defaults let a plain image stop after minFrames.
struct ImageSpec {
    const char* id;
    // Only w is tested for 0, and it switches off the check of both sizes, so a row leaves both
    // open or gives both.
    int w, h;        // image size (0: any multiple of the frame size)
    int fw, fh;      // frame size
    // The sheet may hold more frames than this, but only the first minFrames are looked at for
    // being drawn or blank. rocket_tiles.png, 128x104 in 8x8 tiles, has 16 * 13 = 208 frames
    // against a minimum of 204, so its last four are not looked at.
    int minFrames;
    unsigned flags = NONE;
    // Frame numbers start at 0 and run along each row, then down. A number at or above minFrames
    // has no effect, because the check stops before it.
    std::vector<int> blankFrames = {};  // frames that must be fully transparent
};

// clang-format off
const std::vector<ImageSpec>& inventory() {
    // Built on the first call and shared by the tests through a const reference. Columns are id,
    // image width and height, frame width and height, minFrames, flags, blank frames. A row that
    // lists blank frames must spell out NONE, since the list can only follow the flags. Adding or
    // removing a row also means changing the total that CoversEveryImageIdOnce expects.
    static const std::vector<ImageSpec> specs = {
        // interface
        {"assets/images/ui_cursor.png", 10, 7, 5, 7, 2},
        {"assets/images/tiny_blue_button.png", 12, 36, 12, 12, 3},
        {"assets/images/config_button_big_cyan.png", 120, 42, 120, 14, 3},
        {"assets/images/config_button_big_red.png", 120, 42, 120, 14, 3},
        {"assets/images/config_button_big_green.png", 120, 42, 120, 14, 3},
        {"assets/images/config_button_med_green.png", 80, 42, 80, 14, 3},
        {"assets/images/config_button_med_cyan.png", 80, 42, 80, 14, 3},
        {"assets/images/config_button_med_red.png", 80, 42, 80, 14, 3},
        {"assets/images/config_button_small_green.png", 56, 42, 56, 14, 3},
        {"assets/images/config_button_small_red.png", 56, 42, 56, 14, 3},
        {"flixel/images/ui/button.png", 80, 60, 80, 20, 3},
        {"flixel/images/logo/default.png", 16, 16, 16, 16, 1},
        {"assets/images/border_fill.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/border_v.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/border_h.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/corner.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/left_border.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/right_border.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/top_border.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/images/bottom_border.png", 32, 32, 32, 32, 1, OPAQUE},
        {"assets/bmfonts/zepto-font-8-export.png", 128, 32, 128, 32, 1},
        {"assets/bmfonts/nokia-font-8-export.png", 64, 32, 64, 32, 1},
        {"assets/bmfonts/intro_font-export.png", 47, 48, 47, 48, 1},
        // level: pickups, tiles, backdrops, particles
        {"assets/images/uparrow.png", 16, 8, 8, 8, 2},
        {"assets/images/item_hud.png", 36, 12, 12, 12, 3},
        {"assets/images/hearts.png", 30, 5, 5, 5, 6},
        {"assets/images/b_upgrades.png", 36, 4, 4, 4, 9},
        {"assets/images/treasure.png", 24, 8, 8, 8, 3},
        {"assets/images/gun_upgrade.jpg", 72, 8, 8, 8, 9, JPEG},
        {"assets/images/porter.png", 48, 8, 8, 8, 6},
        {"assets/images/HealthUp.png", 24, 8, 8, 8, 3},
        {"assets/images/GunMessage.png", 60, 60, 60, 60, 1},
        {"assets/images/BeamMessage.png", 40, 40, 40, 40, 1},
        {"assets/images/GoldMessage.png", 40, 40, 40, 40, 1},
        {"assets/images/healing.png", 24, 8, 8, 8, 3},
        {"assets/images/tiles.png", 0, 0, 8, 8, 100, ROOMS | TILESET | EXACT},
        {"assets/images/tileset_outside.png", 0, 0, 8, 8, 28, ROOMS | TILESET},
        {"assets/images/rocket_tiles.png", 128, 104, 8, 8, 204, TILESET},
        {"assets/images/rocket_tiles_inside.png", 128, 80, 8, 8, 146, TILESET},
        {"assets/images/factory_tiles.png", 128, 96, 8, 8, 181, TILESET},
        {"assets/images/water2.png", 40, 8, 8, 8, 5},
        {"assets/images/trees.png", 0, 0, 48, 48, 1, ROOMS},
        {"assets/images/CaveBacks.jpg", 0, 0, 8, 8, 1, ROOMS | JPEG},
        {"assets/images/pipes_v.png", 32, 8, 8, 8, 1},
        {"assets/images/pipes_h.png", 32, 8, 8, 8, 1},
        {"assets/images/sparks.png", 4, 2, 2, 2, 2},
        {"assets/images/break_dust.png", 4, 1, 1, 1, 4},
        // agents, shots, effects
        {"assets/images/guy.png", 168, 12, 12, 12, 14},
        {"assets/images/yeti_suit.png", 168, 12, 12, 12, 14},
        {"assets/images/guy_ninja.png", 168, 12, 12, 12, 14},
        {"assets/images/beard_bro.png", 168, 12, 12, 12, 14},
        {"assets/images/guy_captain.png", 168, 12, 12, 12, 14},
        {"assets/images/bat_guy.png", 168, 12, 12, 12, 14},
        {"assets/images/sting.png", 48, 84, 12, 12, 28},
        {"assets/images/gun.png", 36, 12, 12, 12, 3},
        {"assets/images/gun2.png", 36, 12, 12, 12, 3},
        {"assets/images/gun_glow.png", 60, 12, 12, 12, 5},
        {"assets/images/bubble.png", 72, 12, 12, 12, 6},
        {"assets/images/new_bullets.png", 192, 8, 8, 8, 24, NONE, {12, 13, 14, 15, 16, 17, 18, 19}},
        {"assets/images/new_stars.png", 192, 8, 8, 8, 24, NONE, {12, 13, 14, 15, 16, 17, 18, 19}},
        {"assets/images/martial_hit.png", 120, 24, 24, 24, 5},
        {"assets/images/power-meter.png", 54, 7, 6, 7, 9},
        {"assets/images/bat.png", 32, 8, 8, 8, 4},
        {"assets/images/ash.png", 3, 1, 1, 1, 3},
        {"assets/images/FireySparks.png", 56, 8, 8, 8, 7},
        {"assets/images/fireyFog.png", 160, 100, 160, 100, 1},
        {"assets/images/rocket-fire.png", 400, 40, 40, 40, 10},
        {"assets/images/splash.png", 96, 8, 8, 8, 12},
        {"assets/images/shark_bubble.png", 40, 8, 8, 8, 5},
        {"assets/images/splash_bubbles.png", 32, 8, 8, 8, 4},
        {"assets/images/bullet.png", 8, 8, 8, 8, 1},
        {"assets/images/bullet3.png", 24, 8, 8, 8, 3},
        {"assets/images/haduken.png", 64, 16, 16, 16, 4},
        {"assets/images/flip-kick.png", 96, 24, 24, 24, 4},
        {"assets/images/explosion_parts.png", 32, 8, 8, 8, 4},
        // enemies and bosses
        {"assets/images/enemy_bullet.png", 56, 8, 8, 8, 7},
        {"assets/images/enemy_foot.png", 72, 12, 12, 12, 6},
        {"assets/images/enemy_bomber.png", 96, 12, 12, 12, 8},
        {"assets/images/enemy_robot.png", 112, 16, 16, 16, 7},
        {"assets/images/enemy_assasin.png", 108, 12, 12, 12, 9},
        {"assets/images/enemy_assasin_2.png", 108, 12, 12, 12, 9},
        {"assets/images/enemy_flamer.png", 72, 12, 12, 12, 6},
        {"assets/images/smoke.png", 24, 6, 6, 6, 4},
        {"assets/images/turret.png", 40, 8, 8, 8, 5},
        {"assets/images/spread_turret.png", 40, 8, 8, 8, 5},
        {"assets/images/enemy_drone.png", 80, 16, 16, 16, 5},
        {"assets/images/enemy_drone_bomber.png", 112, 16, 16, 16, 7},
        {"assets/images/spikes.png", 8, 8, 8, 8, 1},
        {"assets/images/lava.png", 32, 8, 8, 8, 4},
        {"assets/images/EnemyLavaFalls.png", 16, 8, 8, 8, 2},
        {"assets/images/lava_flow.png", 448, 64, 64, 64, 7},
        {"assets/images/EffectSteam.png", 24, 8, 8, 8, 3},
        {"assets/images/enemy_shuttle.png", 24, 8, 8, 8, 3},
        {"assets/images/Fireball.png", 16, 8, 8, 8, 2},
        {"assets/images/fish.png", 24, 8, 8, 8, 3},
        {"assets/images/enemy_boss_2.png", 768, 64, 64, 64, 12},
        {"assets/images/enemy_boss_2_head.png", 108, 27, 27, 27, 4},
        {"assets/images/enemy_boss_2_body.png", 44, 22, 22, 22, 2},
        {"assets/images/chunk.png", 16, 4, 4, 4, 4},
        {"assets/images/BabySnake.png", 32, 8, 8, 8, 4},
        {"assets/images/enemy_black_hand.png", 132, 12, 12, 12, 11},
        {"assets/images/enemy_computer.png", 256, 64, 64, 64, 4},
        {"assets/images/tiles_explode.png", 32, 8, 8, 8, 4},
        {"assets/images/boss_leg4.png", 768, 105, 128, 105, 6},
        {"assets/images/boss_leg3.png", 768, 105, 128, 105, 6},
        {"assets/images/boss_arm2.png", 540, 135, 90, 135, 6},
        {"assets/images/boss_arm.png", 180, 200, 45, 200, 4},
        {"assets/images/boss_body.png", 320, 90, 80, 90, 4},
        {"assets/images/boss_head.png", 295, 68, 59, 68, 5},
        {"assets/images/boss_rocket.png", 64, 8, 16, 8, 4},
        {"assets/images/boss_tile1.jpg", 64, 16, 16, 16, 4, JPEG},
        {"assets/images/boss_tile2.png", 128, 32, 32, 32, 4},
        {"assets/images/boss_tile3.png", 128, 32, 32, 32, 4},
        {"assets/images/eye_boss.png", 196, 28, 28, 28, 7},
        {"assets/images/eye_boss_bar.png", 66, 8, 66, 8, 1},
        {"assets/images/eye_boss_shell.png", 56, 28, 28, 28, 2},
        {"assets/images/mini_eye.png", 64, 8, 8, 8, 8},
        {"assets/images/shark-trunk.png", 60, 32, 30, 32, 2},
        {"assets/images/shark-head.png", 54, 32, 18, 32, 3},
        {"assets/images/shark-tail.png", 24, 16, 8, 16, 3},
        {"assets/images/final-boss-torso.png", 136, 29, 68, 29, 2},
        {"assets/images/final-boss-treads.png", 192, 16, 64, 16, 3},
        {"assets/images/final-boss-head.png", 60, 28, 20, 28, 3},
        {"assets/images/final-boss-stinger.png", 62, 28, 31, 28, 2},
        {"assets/images/final-boss-tail-segment.png", 20, 10, 10, 10, 2},
        {"assets/images/final-boss-tiles.png", 32, 8, 8, 8, 4},
        {"assets/images/tiles_enemy.png", 64, 8, 8, 8, 8},
        // screens
        {"assets/images/black_hand_title.jpg", 128, 128, 128, 128, 1, JPEG},
        {"assets/images/title_logo.png", 160, 120, 160, 120, 1},
        {"assets/images/title_logo_shine.png", 1440, 120, 160, 120, 9, NONE, {0}},
        {"assets/images/Map_mockup.png", 480, 174, 160, 87, 6},
        {"assets/images/Map_path_mockup.png", 800, 87, 160, 87, 5, NONE, {0}},
        {"assets/images/Map_Overlay.png", 160, 87, 160, 87, 1},
        {"assets/images/menu_frame.png", 160, 120, 160, 120, 1},
        {"assets/images/menu_frame-lg.png", 320, 240, 320, 240, 1},
        {"assets/images/menu_screen.png", 160, 120, 160, 120, 1},
        {"assets/images/menu_display.jpg", 160, 120, 160, 120, 1, JPEG},
        {"assets/images/map_arrow.png", 24, 12, 12, 12, 2},
        {"assets/images/path_button_green.png", 6, 18, 6, 6, 3},
        {"assets/images/path_button_red.png", 6, 18, 6, 6, 3},
        {"assets/images/path_button_grey.png", 6, 18, 6, 6, 3},
        {"assets/images/next_map_button.png", 16, 32, 16, 16, 2},
        {"assets/images/boss_rush_button.png", 16, 32, 16, 16, 2},
        {"assets/images/diff_cover.png", 31, 30, 31, 30, 1},
        {"assets/images/diff_display.png", 62, 30, 31, 30, 2},
        {"assets/images/medals_button.png", 31, 42, 31, 14, 3},
        {"assets/images/config_button.png", 31, 42, 31, 14, 3},
        {"assets/images/close_button.png", 12, 36, 12, 12, 3},
        {"assets/images/small_blue_button.png", 16, 48, 16, 16, 3},
        {"assets/images/small_green_button.png", 16, 48, 16, 16, 3},
        {"assets/images/level_stars.png", 16, 8, 8, 8, 2},
        {"assets/images/char_select.png", 32, 32, 16, 16, 4},
        {"assets/images/char_frame.png", 20, 20, 20, 20, 1},
        {"assets/images/KV-portrait.png", 32, 32, 32, 32, 1},
        {"assets/images/sting_portrait.png", 32, 32, 32, 32, 1},
        {"assets/images/vemo-logo-99x67.png", 99, 67, 99, 67, 1},
        {"assets/images/vemo.png", 120, 39, 30, 39, 4},
        {"assets/images/resume_button.png", 31, 42, 31, 14, 3},
        {"assets/images/quit_button.png", 31, 42, 31, 14, 3},
        {"assets/images/next_button.png", 31, 42, 31, 14, 3},
        {"assets/images/complete.png", 160, 120, 160, 120, 1},
        {"assets/images/badges.png", 192, 32, 16, 16, 24},
        {"assets/images/transmission.png", 160, 120, 160, 120, 1, OPAQUE},
        {"assets/images/transmission_symbol.png", 27, 7, 9, 7, 3},
        {"assets/images/commander.png", 48, 36, 24, 36, 2},
        {"assets/images/antarctica_back.png", 38, 38, 38, 38, 1},
        {"assets/images/antarctica.png", 38, 38, 38, 38, 1},
        {"assets/images/transmission_scanline.png", 160, 120, 160, 120, 1},
        {"assets/images/final_mountain_2.jpg", 960, 140, 160, 140, 6, JPEG},
        {"assets/images/rocket.png", 26, 39, 13, 39, 2},
        {"assets/images/rocket_overlay.png", 24, 72, 24, 72, 1},
        {"assets/images/smoke-top.png", 48, 24, 48, 24, 1},
        {"assets/images/final_credit_3.png", 160, 140, 160, 140, 1},
        {"assets/images/rocketing_guy.png", 27, 84, 27, 84, 1},
        {"assets/images/endgame_screen.png", 160, 120, 160, 120, 1},
        {"assets/images/flixel_tiny.png", 12, 12, 12, 12, 1},
        {"assets/images/vemo-logo-tiny.png", 50, 50, 50, 50, 1},
        {"assets/images/check.png", 16, 16, 16, 16, 1},
        {"assets/images/letter_pointer.png", 7, 6, 7, 6, 1},
        {"assets/images/score_pointer.png", 9, 9, 9, 9, 1},
        {"assets/images/char_icon.png", 14, 7, 7, 7, 2},
        {"assets/images/cursor.png", 8, 8, 8, 8, 1},
        {"assets/images/cursor_big.png", 16, 16, 16, 16, 1},
        {"assets/images/blank.png", 8, 8, 8, 8, 1, NONE, {0}},
        // backdrops and tile sheets no room uses yet
        {"assets/images/backs.png", 64, 8, 8, 8, 8},
        {"assets/images/snowy_mtns.png", 160, 60, 160, 60, 1},
        {"assets/images/snowy_mtns2.png", 160, 60, 160, 60, 1},
        {"assets/images/break_tiles.png", 32, 8, 8, 8, 4},
        {"assets/images/treasure_tiles.png", 32, 8, 8, 8, 4},
        {"assets/images/water.png", 32, 8, 8, 8, 4},
        {"assets/images/water_tiles.png", 32, 8, 8, 8, 4},
        {"assets/images/pipe-parts.png", 64, 8, 8, 8, 8},
    };
    return specs;
}
// clang-format on

std::string contentPath(const std::string& id) { return std::string(KORVENAL_BINARY_DIR) + "/content/" + id; }

// Tells whether the file can be opened for reading, not whether its content is an image; the
// temporary stream closes it again at once.
bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// A file that cannot be opened gives an empty vector instead of an error, so the caller has to
// check the size before it indexes the bytes.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    // Binary mode matters: in text mode some platforms translate line endings, which would damage
    // the image data.
    std::ifstream in(path, std::ios::binary);
    // The empty braces make a default iterator, which stands for the end of the stream, so the
    // vector takes every byte up to there.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// fx and fy are the pixel position of the frame's top left corner, not frame numbers. A single
// pixel with an alpha above 0, however faint, makes the frame count as drawn.
bool frameBlank(const engine::Image& img, int fx, int fy, int fw, int fh) {
    for (int y = fy; y < fy + fh; ++y)
        for (int x = fx; x < fx + fw; ++x)
            if (engine::alphaOf(img.get(x, y))) return false;
    return true;
}

}  // namespace

TEST(ArtInventory, CoversEveryImageIdOnce) {
    std::set<std::string> ids;
    // insert() reports false in second when the id is already in the set. EXPECT lets the loop go
    // on, so one run names all the repeated ids.
    for (const ImageSpec& s : inventory()) EXPECT_TRUE(ids.insert(s.id).second) << "listed twice: " << s.id;
    // 187 images, 3 font pages and 2 framework images.
    EXPECT_EQ(ids.size(), 192u);
}

// The ASSERT checks guard what the following lines rely on, and the first one to fail ends the
// whole test, leaving the later images unchecked. The EXPECT checks record a failure and carry on
// with the same image.
TEST(ArtInventory, EveryImageDecodesWithItsSizeAndFrames) {
    for (const ImageSpec& s : inventory()) {
        // Adds the image's id to every failure reported in this pass of the loop, so the messages
        // below need not repeat it.
        SCOPED_TRACE(s.id);
        std::string path = contentPath(s.id);
        if ((s.flags & ROOMS) && !fileExists(path)) continue;  // drawn with the rooms
        std::vector<std::uint8_t> bytes = readBytes(path);
        // More than 8 bytes makes the reads of bytes[0] to bytes[3] below valid. A missing file
        // arrives here as an empty vector and stops the test with its path.
        ASSERT_GT(bytes.size(), 8u) << "missing: " << path;
        if (s.flags & JPEG) {
            // A JPEG stream starts with the marker bytes FF D8. Checking the bytes rather than the
            // file's extension catches an image that was saved in the other format under the
            // expected name.
            EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8) << "not a JPEG";
        } else {
            EXPECT_TRUE(bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') << "not a PNG";
        }
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own, and the image is needed after it.
        std::shared_ptr<engine::Image> img;
        ASSERT_NO_THROW(img = engine::decodeImage(bytes, s.id));
        if (s.w) {
            EXPECT_EQ(img->width(), s.w);
            EXPECT_EQ(img->height(), s.h);
        }
        // Both remainders must be 0 before the divisions below: a sheet with a partial frame at
        // its edge would round down to a plausible frame count and hide the error.
        ASSERT_EQ(img->width() % s.fw, 0);
        ASSERT_EQ(img->height() % s.fh, 0);
        // Frames are counted over the whole grid. Map_mockup.png is 480x174 with frames of 160x87,
        // which gives 3 columns and 2 rows, so 6 frames.
        int cols = img->width() / s.fw, frames = cols * (img->height() / s.fh);
        if (s.flags & EXACT) {
            EXPECT_EQ(frames, s.minFrames);
        } else {
            EXPECT_GE(frames, s.minFrames);
        }
        // Every frame the code shows holds a drawing; the ones it needs blank are.
        for (int f = 0; f < s.minFrames; ++f) {
            // Turns the frame number into a pixel position, row by row. In sting.png, 48 wide with
            // 12x12 frames, cols is 4, so frame 14 lies in column 2 of row 3, at x 24, y 36.
            bool blank = frameBlank(*img, (f % cols) * s.fw, (f / cols) * s.fh, s.fw, s.fh);
            // A frame must be blank for one of three reasons: the row lists it, it is tile 0 of a
            // tileset, or it is frame 14 of sting.png. The id is turned into a std::string because
            // comparing two char pointers would compare addresses, not text.
            bool wantBlank = std::find(s.blankFrames.begin(), s.blankFrames.end(), f) != s.blankFrames.end() ||
                             (f == 0 && (s.flags & TILESET)) || (f == 14 && std::string(s.id) == "assets/images/sting.png");
            if (wantBlank) {
                EXPECT_TRUE(blank) << "frame " << f << " should be transparent";
            } else if (!(s.flags & TILESET)) {
                EXPECT_FALSE(blank) << "frame " << f << " is empty";
            }
        }
        // Goes over the whole image, including frames past minFrames. ASSERT stops at the first
        // transparent pixel; otherwise a bad image could report thousands.
        if (s.flags & (OPAQUE | JPEG)) {
            for (int y = 0; y < img->height(); ++y)
                for (int x = 0; x < img->width(); ++x)
                    ASSERT_EQ(engine::alphaOf(img->get(x, y)), 255) << "transparent at " << x << "," << y;
        }
    }
}

TEST(ArtInventory, ButtonStatesLookDifferent) {
    // Each sheet here has three frames stacked in one column in the inventory, which the division
    // by 3 below depends on. A sheet laid out side by side would be cut through its drawings.
    for (const char* id : {"assets/images/tiny_blue_button.png", "assets/images/config_button_big_cyan.png",
                           "assets/images/config_button_big_red.png", "assets/images/config_button_big_green.png",
                           "assets/images/config_button_med_green.png", "assets/images/config_button_med_cyan.png",
                           "assets/images/config_button_small_green.png", "assets/images/config_button_small_red.png",
                           "flixel/images/ui/button.png", "assets/images/medals_button.png",
                           "assets/images/config_button.png", "assets/images/resume_button.png",
                           "assets/images/quit_button.png", "assets/images/next_button.png",
                           "assets/images/path_button_red.png"}) {
        SCOPED_TRACE(id);
        auto img = engine::decodeImage(readBytes(contentPath(id)), id);
        int fh = img->height() / 3;
        // Cuts state n out at full width: with a height of 42, fh is 14 and state 2 starts at y
        // 28.
        auto frame = [&](int n) { return img->sub(0, n * fh, img->width(), fh); };
        EXPECT_FALSE(frame(0)->equalPixels(*frame(1)));
        EXPECT_FALSE(frame(1)->equalPixels(*frame(2)));
        // The third pair needs its own check: frames 0 and 2 could be the same even though both
        // differ from frame 1.
        EXPECT_FALSE(frame(0)->equalPixels(*frame(2)));
    }
}

TEST(ArtInventory, PicturesKeepTheAreasTheCodeDrawsOver) {
    // The difficulty message crops x 30..59: EASY's last column stays blank.
    auto dial = engine::decodeImage(readBytes(contentPath("assets/images/diff_display.png")), "dial");
    // Frame 0 of the 62 pixel wide sheet covers x 0 to 30 and frame 1 starts at 31. A crop from x
    // 30 therefore takes in one column of frame 0, and any pixel drawn there would show beside the
    // second word.
    for (int y = 0; y < 30; ++y) EXPECT_EQ(engine::alphaOf(dial->get(30, y)), 0) << y;
    // The globe rotates: nothing outside its disc, so corners never show.
    auto globe = engine::decodeImage(readBytes(contentPath("assets/images/antarctica.png")), "globe");
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 38; ++x) {
            // Measured from the pixel's centre, hence the 0.5, to the middle of the 38x38 picture
            // at 19. Without the half pixel the disc would sit off centre, and opposite edges
            // would be held to different limits.
            double dx = x + 0.5 - 19, dy = y + 0.5 - 19;
            // Compares squares, which avoids a root. Pixel (0, 18) gives 18.5² + 0.5² = 342.5,
            // above 324, so it must be clear; (1, 18) gives 306.5 and may be drawn. The outermost
            // ring of pixels thus stays empty.
            if (dx * dx + dy * dy > 18.0 * 18.0) {
                EXPECT_EQ(engine::alphaOf(globe->get(x, y)), 0) << x << "," << y;
            }
        }
    // The title keeps its bottom rows clear for "Press Start" and the version.
    auto logo = engine::decodeImage(readBytes(contentPath("assets/images/title_logo.png")), "logo");
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(engine::alphaOf(logo->get(x, y)), 0) << x << "," << y;
    // The shine only lights the logo's letters.
    auto shine = engine::decodeImage(readBytes(contentPath("assets/images/title_logo_shine.png")), "shine");
    // Starts at 1 because frame 0 of the shine is the blank one in the inventory. Frame f begins
    // at sheet x f * 160, so x and y address the same spot in the shine and in the logo.
    for (int f = 1; f < 9; ++f)
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (engine::alphaOf(shine->get(f * 160 + x, y))) {
                    // The rule runs one way only: a lit pixel needs a logo pixel beneath it, but a
                    // logo pixel may stay unlit in every frame.
                    ASSERT_GT(engine::alphaOf(logo->get(x, y)), 0);
                }
}

TEST(ArtInventory, TheLavaFlowStreamsOnWithoutAJump) {
    // Seven 64x64 frames played in a loop, stacked down a column: every
    // step, the last back to the first included, moves the stream down by
    // the same distance, and each frame repeats every 32 rows so stacked
    // columns join.
    auto img = engine::decodeImage(readBytes(contentPath("assets/images/lava_flow.png")), "lava");
    // 448 is 7 frames of 64. It is asserted before any pixel is read, because the frame offsets
    // below are computed from those two numbers.
    ASSERT_EQ(img->width(), 448);
    // Only columns 10 to 49 are compared, 40 of each frame's 64; right itself is excluded. What is
    // drawn outside that band has no influence on this test.
    const int frames = 7, size = 64, left = 10, right = 50;
    // Reads a pixel of frame f with y wrapped round the frame's height, as if the frame were
    // stacked on itself: y 70 reads row 6. The added size keeps a negative y in range as well.
    auto at = [&](int f, int x, int y) { return img->get(f * size + x, ((y % size) + size) % size); };
    // This first loop also supports the search below. As rows 32 apart are equal, a shift of s and
    // one of s + 32 look the same, so trying 0 to 31 covers every shift.
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < 32; ++y)
            for (int x = left; x < right; ++x) ASSERT_EQ(at(f, x, y), at(f, x, y + 32)) << f << ": " << x << "," << y;
    // Both lists are indexed by the frame a step starts from, so the last entry is the step from
    // frame 6 back to frame 0.
    std::vector<int> moves;
    std::vector<double> misses;
    for (int f = 0; f < frames; ++f) {
        const int g = (f + 1) % frames;
        int best = -1;
        // A share is never above 1, so starting at 2 means shift 0 is always accepted first and
        // best cannot stay at -1.
        double bestMiss = 2;
        // Tries every shift and keeps the one under which the next frame differs least from this
        // one. The match need not be exact, since the stream may change a little as it moves.
        for (int s = 0; s < 32; ++s) {
            int miss = 0;
            // A pixel at row y of this frame is looked for at row y + s of the next, so a positive
            // s means the stream moved down. Each pixel that differs adds 1.
            for (int y = 0; y < size; ++y)
                for (int x = left; x < right; ++x) miss += at(g, x, y + s) != at(f, x, y);
            // The part of the compared pixels that differ. With 64 * 40 = 2560 pixels, 256 misses
            // give 0.1.
            const double share = double(miss) / (size * (right - left));
            // The strict comparison keeps the smallest shift when two match equally well.
            if (share < bestMiss) {
                bestMiss = share;
                best = s;
            }
        }
        moves.push_back(best);
        misses.push_back(bestMiss);
    }
    // The worst match among the six steps inside the sequence. The last entry, the step that
    // closes the loop, is left out because it is the one to be judged against this value.
    const double worstInside = *std::max_element(misses.begin(), misses.end() - 1);
    for (int f = 0; f < frames; ++f) {
        // Seven equal steps through a pattern of 32 rows would be about 4.57 rows each, so
        // whole-pixel steps come out as 4 or 5: four steps of 5 and three of 4 make 32. A step
        // outside that range would show as a jerk or a stall.
        EXPECT_GE(moves[std::size_t(f)], 4) << "step " << f;
        EXPECT_LE(moves[std::size_t(f)], 5) << "step " << f;
    }
    // The closing step may match somewhat worse than the others, but not clearly so: if the worst
    // inner step misses 0.10, the limit is 0.17. The added 0.02 leaves some room even when the
    // inner steps match exactly and the product is 0.
    EXPECT_LE(misses.back(), worstInside * 1.5 + 0.02);
}
