/*
 * Expands short tables of rooms, layers and file names into the full list of asset ids with their
 * types, and derives from an id the class and resource names it is embedded under. The list is
 * built on the first call of catalogueEntries() and shared from then on. The two name functions
 * keep no state and work on any id, in the table or not. Types are set by the table a name stands
 * in, not by its extension.
 */
#include "shell/CatalogueIds.hpp"

#include <cstddef>

using engine::AssetType;

namespace {

// Rooms with one text per layer, named data/Map-<level>-<room>-<layer>.txt.
const char* const FIVE_LAYER_ROOMS[] = {"1-01", "1-02", "1-03", "1-04", "1-05", "1-06", "2-01",
                                        "2-02", "2-03", "3-01", "3-02", "4-01", "4-02", "4-03",
                                        "5-01", "6-01", "6-02", "6-07", "6-08"};
// Rooms that carry a sixth layer, "Water". The file names follow the same pattern as the
// five-layer rooms, so a room belongs in one of the two tables only, or its first five ids would
// be listed twice.
const char* const WATER_ROOMS[] = {"5-02", "5-03", "5-04", "5-05", "6-03", "6-04", "6-05", "6-06"};
// These words go into the ids letter for letter, and three name patterns share them: the plain
// rooms, the CSV rooms and the Final set. A change here renames files in all three.
const char* const LAYERS[] = {"Back", "Break", "Enemy", "Treas", "Wall"};
const char* const LAYERS_WITH_WATER[] = {"Back", "Break", "Enemy", "Treas", "Wall", "Water"};
// Room numbers are used as written, with no padding: "2-3" gives "data/MapCSV_2-3_Back.txt", and
// "2-03" would be a different id.
const char* const CSV_ROOMS[] = {"2-02", "2-06", "2-3", "2-4", "3-01", "3-02", "3-03", "3-04", "3-05", "3-06"};
// This set spells its layers in its own way ("Enemies", "Walls", and "Room" and "Cheat" besides),
// so it cannot share LAYERS.
const char* const BOSS2_LAYERS[] = {"Back", "Break", "Cheat", "Enemies", "Room", "Treas", "Walls"};

// Names carry their own extension, since both .png and .jpg occur; build() adds only the folder.
// Upper and lower case are kept in the id, so a lookup must match them exactly.
const char* const IMAGES[] = {
    "antarctica.png", "antarctica_back.png", "ash.png", "vemo-logo-99x67.png", "vemo-logo-tiny.png", "vemo.png",
    "KV-portrait.png", "BabySnake.png", "backs.png", "badges.png", "bat.png", "bat_guy.png", "BeamMessage.png",
    "beard_bro.png", "black_hand_title.jpg", "blank.png", "border_fill.png", "border_h.png", "border_v.png",
    "boss_arm.png", "boss_arm2.png", "boss_body.png", "boss_head.png", "boss_leg3.png", "boss_leg4.png",
    "boss_rocket.png", "boss_rush_button.png", "boss_tile1.jpg", "boss_tile2.png", "boss_tile3.png",
    "bottom_border.png", "break_dust.png", "break_tiles.png", "bubble.png", "bullet.png", "bullet3.png",
    "b_upgrades.png", "CaveBacks.jpg", "char_frame.png", "char_icon.png", "char_select.png", "check.png",
    "chunk.png", "close_button.png", "commander.png", "complete.png", "config_button.png",
    "config_button_big_cyan.png", "config_button_big_green.png", "config_button_big_red.png",
    "config_button_med_cyan.png", "config_button_med_green.png", "config_button_med_red.png",
    "config_button_small_green.png", "config_button_small_red.png", "corner.png", "cursor.png", "cursor_big.png",
    "diff_cover.png", "diff_display.png", "EffectSteam.png", "endgame_screen.png", "EnemyLavaFalls.png",
    "enemy_assasin.png", "enemy_assasin_2.png", "enemy_black_hand.png", "enemy_bomber.png", "enemy_boss_2.png",
    "enemy_boss_2_body.png", "enemy_boss_2_head.png", "enemy_bullet.png", "enemy_computer.png", "enemy_drone.png",
    "enemy_drone_bomber.png", "enemy_flamer.png", "enemy_foot.png", "enemy_robot.png", "enemy_shuttle.png",
    "explosion_parts.png", "eye_boss.png", "eye_boss_bar.png", "eye_boss_shell.png", "factory_tiles.png",
    "final-boss-head.png", "final-boss-stinger.png", "final-boss-tail-segment.png", "final-boss-tiles.png",
    "final-boss-torso.png", "final-boss-treads.png", "final_credit_3.png", "final_mountain_2.jpg", "Fireball.png",
    "fireyFog.png", "FireySparks.png", "fish.png", "flip-kick.png", "GoldMessage.png", "gun.png", "gun2.png",
    "GunMessage.png", "gun_glow.png", "gun_upgrade.jpg", "guy.png", "guy_captain.png", "guy_ninja.png",
    "haduken.png", "flixel_tiny.png", "healing.png", "HealthUp.png", "hearts.png", "item_hud.png", "lava.png",
    "lava_flow.png", "left_border.png", "letter_pointer.png", "level_stars.png", "map_arrow.png", "Map_mockup.png",
    "Map_Overlay.png", "Map_path_mockup.png", "martial_hit.png", "medals_button.png", "menu_display.jpg",
    "menu_frame-lg.png", "menu_frame.png", "menu_screen.png", "mini_eye.png", "new_bullets.png", "new_stars.png",
    "next_button.png", "next_map_button.png", "path_button_green.png", "path_button_grey.png",
    "path_button_red.png", "pipe-parts.png", "pipes_h.png", "pipes_v.png", "porter.png", "power-meter.png",
    "quit_button.png", "resume_button.png", "right_border.png", "rocket-fire.png", "rocket.png",
    "rocketing_guy.png", "rocket_overlay.png", "rocket_tiles.png", "rocket_tiles_inside.png", "score_pointer.png",
    "shark-head.png", "shark-tail.png", "shark-trunk.png", "shark_bubble.png", "small_blue_button.png",
    "small_green_button.png", "smoke-top.png", "smoke.png", "snowy_mtns.png", "snowy_mtns2.png", "sparks.png",
    "spikes.png", "splash.png", "splash_bubbles.png", "spread_turret.png", "sting.png", "sting_portrait.png",
    "tiles.png", "tileset_outside.png", "tiles_enemy.png", "tiles_explode.png", "tiny_blue_button.png",
    "title_logo.png", "title_logo_shine.png", "top_border.png", "transmission.png", "transmission_scanline.png",
    "transmission_symbol.png", "treasure.png", "treasure_tiles.png", "trees.png", "turret.png", "ui_cursor.png",
    "uparrow.png", "water.png", "water2.png", "water_tiles.png", "yeti_suit.png",
};

// The table, not the .ogg ending, makes these MUSIC: the framework's beep.ogg is registered as
// SOUND.
const char* const MUSIC[] = {
    "game_1_snow_mount.ogg", "game_2_snow_cave.ogg", "game_3_jungle_cave.ogg", "game_4_volcano_lair.ogg",
    "game_5_rocket_1.ogg", "game_5_rocket_2.ogg", "game_6_moon_outer_1.ogg", "game_6_moon_outer_2.ogg",
    "game_7_moon_inner.ogg", "game_8_moon_lower.ogg", "game_boss_battle.ogg", "game_boss_remix.ogg",
    "game_ending.ogg", "game_intro.ogg", "wind.ogg"};

const char* const SOUNDS[] = {
    "big_explosion.wav", "bubbles.wav", "charged.wav", "coin.wav", "dash.wav", "death1.wav", "digging.wav",
    "elevator.wav", "enemy_shot.wav", "explosion1.wav", "game_over.wav", "hit.wav", "jump.wav", "player_hit.wav",
    "power_up.wav", "roar.wav", "shoot.wav", "snake.wav", "talk.wav"};

// Stems without an extension, because one font yields two files.
const char* const BITMAP_FONTS[] = {"intro_font-export", "nokia-font-8-export", "zepto-font-8-export"};

// The order of the add() calls is the registration order, so new ids belong in their group. The
// sums: 95 + 48 + 2 + 50 + 5 + 7 = 207 map texts, 187 images, 15 music tracks, 19 sound effects, 6
// bitmap font files, 1 TrueType font and 6 framework defaults make 441.
std::vector<CatalogueEntry> build() {
    std::vector<CatalogueEntry> e;
    // Only saves reallocations; the vector still grows if the tables gain entries, but the count
    // in the header then needs changing too.
    e.reserve(441);
    auto add = [&e](std::string id, AssetType t) { e.push_back({std::move(id), t}); };

    // 1. Map texts.
    for (const char* room : FIVE_LAYER_ROOMS)
        for (const char* layer : LAYERS) add(std::string("data/Map-") + room + "-" + layer + ".txt", AssetType::TEXT);
    for (const char* room : WATER_ROOMS)
        for (const char* layer : LAYERS_WITH_WATER)
            add(std::string("data/Map-") + room + "-" + layer + ".txt", AssetType::TEXT);
    // Two whole maps in one text, with no layer suffix, so no loop above can produce them.
    add("data/Map-1-1-01.txt", AssetType::TEXT);
    add("data/Map-1-2-02.txt", AssetType::TEXT);
    for (const char* room : CSV_ROOMS)
        for (const char* layer : LAYERS)
            add(std::string("data/MapCSV_") + room + "_" + layer + ".txt", AssetType::TEXT);
    for (const char* layer : LAYERS) add(std::string("data/Final_") + layer + ".txt", AssetType::TEXT);
    for (const char* layer : BOSS2_LAYERS) add(std::string("data/TMP-Boss2-") + layer + ".txt", AssetType::TEXT);

    // 2. Images.
    for (const char* name : IMAGES) add(std::string("assets/images/") + name, AssetType::IMAGE);
    // 3. Music.
    for (const char* name : MUSIC) add(std::string("assets/music/") + name, AssetType::MUSIC);
    // 4. Sound effects.
    for (const char* name : SOUNDS) add(std::string("assets/sounds/") + name, AssetType::SOUND);
    // 5. Bitmap fonts: page image and descriptor.
    for (const char* font : BITMAP_FONTS) {
        // The two halves of a font have different types, so a query for images finds the page but
        // not its descriptor.
        add(std::string("assets/bmfonts/") + font + ".png", AssetType::IMAGE);
        add(std::string("assets/bmfonts/") + font + ".xml", AssetType::TEXT);
    }
    // 6. The TrueType font.
    add("assets/fonts/Raleway-Bold.ttf", AssetType::FONT);
    // 7. The framework's own defaults.
    add("flixel/sounds/beep.ogg", AssetType::SOUND);
    // These keep the "flixel/" prefix in place of "assets/", and are written out singly because
    // they share no folder pattern.
    add("flixel/sounds/flixel.ogg", AssetType::SOUND);
    add("flixel/fonts/nokiafc22.ttf", AssetType::FONT);
    add("flixel/fonts/monsterrat.ttf", AssetType::FONT);
    add("flixel/images/ui/button.png", AssetType::IMAGE);
    add("flixel/images/logo/default.png", AssetType::IMAGE);
    return e;
}

}  // namespace

// A function-local static is built on first use, and by one thread even if several arrive
// together. Code that runs during static initialisation can therefore call this too, and the
// reference stays valid until the program ends.
const std::vector<CatalogueEntry>& catalogueEntries() {
    static const std::vector<CatalogueEntry> entries = build();
    return entries;
}

// Works byte by byte, so the result is nine characters longer than the id:
// "flixel/sounds/beep.ogg" becomes "__ASSET__flixel_sounds_beep_ogg". Ids that differ only in case
// or punctuation, such as "smoke-top.png" and "smoke_top.png", give the same name, so new ids must
// differ in more than that.
std::string assetClassName(const std::string& id) {
    std::string name = "__ASSET__";
    for (char c : id) {
        // Explicit ranges keep the result independent of the locale; a byte outside ASCII turns
        // into "_". c is a copy, so the id itself is untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        name += ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c : '_';
    }
    return name;
}

std::string assetResourceName(const std::string& id, AssetType type) {
    // Holds for TEXT and for any kind the switch does not name.
    const char* prefix = "__ASSET__:file_";
    switch (type) {
        case AssetType::IMAGE: prefix = "__ASSET__:bitmap_"; break;
        case AssetType::SOUND:
        case AssetType::MUSIC: prefix = "__ASSET__:sound_"; break;
        // Fonts take a prefix of another form: Raleway-Bold.ttf gives
        // "NME_font___ASSET__assets_fonts_raleway_bold_ttf".
        case AssetType::FONT: prefix = "NME_font_"; break;
        default: break;
    }
    return prefix + assetClassName(id);
}
