#include "placeholders.hpp"

#include <stb/stb_image_write.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace placeholders {

namespace {

// Image sizes from the asset inventory (docs/assets.md): the whole file, so
// frame count x frame size for sheets. Sheets whose length the inventory
// leaves open get the frames the game's code uses; images no code loads get
// a plausible size.
const std::map<std::string, Size>& imageSizes() {
    static const std::map<std::string, Size> sizes = {
        // Shell: interface images.
        {"assets/images/ui_cursor.png", {10, 7}},
        {"assets/images/tiny_blue_button.png", {12, 36}},
        {"assets/images/config_button_big_cyan.png", {120, 42}},
        {"assets/images/config_button_big_red.png", {120, 42}},
        {"assets/images/config_button_big_green.png", {120, 42}},
        {"assets/images/config_button_med_green.png", {80, 42}},
        {"assets/images/config_button_med_cyan.png", {80, 42}},
        {"assets/images/config_button_med_red.png", {80, 42}},
        {"assets/images/config_button_small_green.png", {56, 42}},
        {"assets/images/config_button_small_red.png", {56, 42}},
        {"flixel/images/ui/button.png", {80, 60}},
        {"flixel/images/logo/default.png", {16, 16}},
        {"assets/images/border_fill.png", {32, 32}},
        {"assets/images/border_v.png", {32, 32}},
        {"assets/images/border_h.png", {32, 32}},
        {"assets/images/corner.png", {32, 32}},
        // Bitmap-font pages.
        {"assets/bmfonts/intro_font-export.png", {47, 48}},
        {"assets/bmfonts/zepto-font-8-export.png", {96, 64}},
        {"assets/bmfonts/nokia-font-8-export.png", {64, 16}},
        // Level: pickups, tiles, backdrops, particles.
        {"assets/images/uparrow.png", {16, 8}},
        {"assets/images/item_hud.png", {36, 12}},
        {"assets/images/hearts.png", {30, 5}},
        {"assets/images/b_upgrades.png", {36, 4}},
        {"assets/images/treasure.png", {24, 8}},
        {"assets/images/gun_upgrade.jpg", {72, 8}},
        {"assets/images/porter.png", {48, 8}},
        {"assets/images/HealthUp.png", {24, 8}},
        {"assets/images/GunMessage.png", {60, 60}},
        {"assets/images/BeamMessage.png", {40, 40}},
        {"assets/images/GoldMessage.png", {40, 40}},
        {"assets/images/healing.png", {24, 8}},
        {"assets/images/tiles.png", {800, 8}},
        {"assets/images/tileset_outside.png", {256, 8}},
        {"assets/images/rocket_tiles.png", {1632, 8}},
        {"assets/images/rocket_tiles_inside.png", {1168, 8}},
        {"assets/images/factory_tiles.png", {1448, 8}},
        {"assets/images/water2.png", {40, 8}},
        {"assets/images/trees.png", {144, 48}},
        {"assets/images/CaveBacks.jpg", {240, 8}},
        {"assets/images/pipes_v.png", {32, 8}},
        {"assets/images/pipes_h.png", {32, 8}},
        {"assets/images/sparks.png", {4, 2}},
        {"assets/images/break_dust.png", {4, 1}},
        // Level: agents, shots, effects.
        {"assets/images/guy.png", {168, 12}},
        {"assets/images/yeti_suit.png", {168, 12}},
        {"assets/images/guy_ninja.png", {168, 12}},
        {"assets/images/beard_bro.png", {168, 12}},
        {"assets/images/guy_captain.png", {168, 12}},
        {"assets/images/bat_guy.png", {168, 12}},
        {"assets/images/sting.png", {48, 84}},
        {"assets/images/gun.png", {36, 12}},
        {"assets/images/gun2.png", {36, 12}},
        {"assets/images/gun_glow.png", {60, 12}},
        {"assets/images/bubble.png", {72, 12}},
        {"assets/images/new_bullets.png", {192, 8}},
        {"assets/images/new_stars.png", {192, 8}},
        {"assets/images/martial_hit.png", {120, 24}},
        {"assets/images/power-meter.png", {54, 7}},
        {"assets/images/bat.png", {32, 8}},
        {"assets/images/ash.png", {3, 1}},
        {"assets/images/FireySparks.png", {56, 8}},
        {"assets/images/fireyFog.png", {160, 100}},
        {"assets/images/rocket-fire.png", {400, 40}},
        {"assets/images/splash.png", {96, 8}},
        {"assets/images/shark_bubble.png", {40, 8}},
        {"assets/images/splash_bubbles.png", {32, 8}},
        // Enemies and bosses.
        {"assets/images/enemy_bullet.png", {56, 8}},
        {"assets/images/enemy_foot.png", {72, 12}},
        {"assets/images/enemy_bomber.png", {96, 12}},
        {"assets/images/enemy_robot.png", {112, 16}},
        {"assets/images/enemy_assasin.png", {108, 12}},
        {"assets/images/enemy_assasin_2.png", {108, 12}},
        {"assets/images/enemy_flamer.png", {72, 12}},
        {"assets/images/smoke.png", {24, 6}},
        {"assets/images/turret.png", {40, 8}},
        {"assets/images/spread_turret.png", {40, 8}},
        {"assets/images/enemy_drone.png", {80, 16}},
        {"assets/images/enemy_drone_bomber.png", {112, 16}},
        {"assets/images/spikes.png", {8, 8}},
        {"assets/images/lava.png", {32, 8}},
        {"assets/images/EnemyLavaFalls.png", {16, 8}},
        {"assets/images/lava_flow.png", {448, 64}},
        {"assets/images/EffectSteam.png", {24, 8}},
        {"assets/images/enemy_shuttle.png", {24, 8}},
        {"assets/images/Fireball.png", {16, 8}},
        {"assets/images/fish.png", {24, 8}},
        {"assets/images/enemy_boss_2.png", {768, 64}},
        {"assets/images/enemy_boss_2_head.png", {108, 27}},
        {"assets/images/enemy_boss_2_body.png", {44, 22}},
        {"assets/images/chunk.png", {16, 4}},
        {"assets/images/BabySnake.png", {32, 8}},
        {"assets/images/enemy_black_hand.png", {132, 12}},
        {"assets/images/enemy_computer.png", {256, 64}},
        {"assets/images/tiles_explode.png", {32, 8}},
        {"assets/images/boss_leg4.png", {768, 105}},
        {"assets/images/boss_leg3.png", {768, 105}},
        {"assets/images/boss_arm2.png", {540, 135}},
        {"assets/images/boss_arm.png", {180, 200}},
        {"assets/images/boss_body.png", {320, 90}},
        {"assets/images/boss_head.png", {295, 68}},
        {"assets/images/boss_rocket.png", {64, 8}},
        {"assets/images/boss_tile1.jpg", {64, 16}},
        {"assets/images/boss_tile2.png", {128, 32}},
        {"assets/images/boss_tile3.png", {128, 32}},
        {"assets/images/eye_boss.png", {196, 28}},
        {"assets/images/eye_boss_bar.png", {66, 8}},
        {"assets/images/eye_boss_shell.png", {56, 28}},
        {"assets/images/mini_eye.png", {64, 8}},
        {"assets/images/shark-trunk.png", {60, 32}},
        {"assets/images/shark-head.png", {54, 32}},
        {"assets/images/shark-tail.png", {24, 16}},
        {"assets/images/final-boss-torso.png", {136, 29}},
        {"assets/images/final-boss-treads.png", {192, 16}},
        {"assets/images/final-boss-head.png", {60, 28}},
        {"assets/images/final-boss-stinger.png", {62, 28}},
        {"assets/images/final-boss-tail-segment.png", {20, 10}},
        {"assets/images/final-boss-tiles.png", {32, 8}},
        // Screens.
        {"assets/images/black_hand_title.jpg", {128, 128}},
        {"assets/images/title_logo.png", {160, 120}},
        {"assets/images/title_logo_shine.png", {1440, 120}},
        {"assets/images/Map_mockup.png", {480, 174}},
        {"assets/images/Map_path_mockup.png", {800, 87}},
        {"assets/images/menu_frame.png", {160, 120}},
        {"assets/images/menu_screen.png", {160, 120}},
        {"assets/images/map_arrow.png", {24, 12}},
        {"assets/images/path_button_green.png", {6, 18}},
        {"assets/images/path_button_red.png", {6, 18}},
        {"assets/images/path_button_grey.png", {6, 18}},
        {"assets/images/next_map_button.png", {16, 32}},
        {"assets/images/boss_rush_button.png", {16, 32}},
        {"assets/images/diff_cover.png", {31, 30}},
        {"assets/images/diff_display.png", {62, 30}},
        {"assets/images/medals_button.png", {31, 42}},
        {"assets/images/config_button.png", {31, 42}},
        {"assets/images/close_button.png", {12, 36}},
        {"assets/images/level_stars.png", {16, 8}},
        {"assets/images/char_select.png", {32, 32}},
        {"assets/images/char_frame.png", {20, 20}},
        {"assets/images/vemo-logo-99x67.png", {99, 67}},
        {"assets/images/vemo.png", {120, 39}},
        {"assets/images/resume_button.png", {31, 42}},
        {"assets/images/quit_button.png", {31, 42}},
        {"assets/images/next_button.png", {31, 42}},
        {"assets/images/complete.png", {160, 120}},
        {"assets/images/badges.png", {192, 32}},
        {"assets/images/transmission.png", {160, 120}},
        {"assets/images/transmission_symbol.png", {27, 7}},
        {"assets/images/commander.png", {48, 36}},
        {"assets/images/antarctica_back.png", {38, 38}},
        {"assets/images/antarctica.png", {38, 38}},
        {"assets/images/transmission_scanline.png", {160, 120}},
        {"assets/images/final_mountain_2.jpg", {960, 140}},
        {"assets/images/rocket.png", {26, 39}},
        {"assets/images/rocket_overlay.png", {24, 72}},
        {"assets/images/smoke-top.png", {48, 24}},
        {"assets/images/final_credit_3.png", {160, 140}},
        {"assets/images/rocketing_guy.png", {27, 84}},
        {"assets/images/endgame_screen.png", {160, 120}},
        {"assets/images/flixel_tiny.png", {12, 12}},
        {"assets/images/vemo-logo-tiny.png", {50, 50}},
        {"assets/images/check.png", {16, 16}},
        {"assets/images/letter_pointer.png", {7, 6}},
        {"assets/images/score_pointer.png", {9, 9}},
        {"assets/images/char_icon.png", {14, 7}},
        // Registered but loaded by no code.
        {"assets/images/Map_Overlay.png", {160, 87}},
        {"assets/images/menu_display.jpg", {160, 120}},
        {"assets/images/menu_frame-lg.png", {320, 240}},
        {"assets/images/cursor.png", {8, 8}},
        {"assets/images/cursor_big.png", {16, 16}},
        {"assets/images/small_blue_button.png", {24, 36}},
        {"assets/images/small_green_button.png", {24, 36}},
        {"assets/images/KV-portrait.png", {16, 16}},
        {"assets/images/sting_portrait.png", {16, 16}},
        {"assets/images/blank.png", {8, 8}},
        {"assets/images/backs.png", {64, 64}},
        {"assets/images/top_border.png", {160, 8}},
        {"assets/images/bottom_border.png", {160, 8}},
        {"assets/images/left_border.png", {8, 120}},
        {"assets/images/right_border.png", {8, 120}},
        {"assets/images/break_tiles.png", {32, 8}},
        {"assets/images/bullet.png", {8, 8}},
        {"assets/images/bullet3.png", {8, 8}},
        {"assets/images/explosion_parts.png", {32, 8}},
        {"assets/images/flip-kick.png", {96, 24}},
        {"assets/images/haduken.png", {32, 8}},
        {"assets/images/pipe-parts.png", {64, 8}},
        {"assets/images/snowy_mtns.png", {160, 120}},
        {"assets/images/snowy_mtns2.png", {160, 120}},
        {"assets/images/tiles_enemy.png", {64, 8}},
        {"assets/images/treasure_tiles.png", {32, 8}},
        {"assets/images/water.png", {32, 8}},
        {"assets/images/water_tiles.png", {40, 8}},
    };
    return sizes;
}

// Grid sizes in cells (columns x rows) by grid set. The older drafts
// (Map-2-02, Map-2-03, Map-3-01, Map-3-02) and the whole-room exports take
// the size of the room they are drafts of.
const std::map<std::string, Size>& gridSizes() {
    static const std::map<std::string, Size> sizes = {
        {"Map-1-01", {140, 24}},   {"Map-1-02", {100, 40}},   {"Map-1-03", {80, 60}},    {"Map-1-04", {50, 30}},
        {"Map-1-05", {21, 16}},    {"Map-1-06", {40, 20}},    {"Map-2-01", {40, 60}},    {"Map-2-02", {60, 20}},
        {"Map-2-03", {48, 48}},    {"Map-3-01", {60, 30}},    {"Map-3-02", {80, 20}},    {"Map-4-01", {48, 200}},
        {"Map-4-02", {48, 115}},   {"Map-4-03", {21, 16}},    {"Map-5-01", {200, 15}},   {"Map-5-02", {64, 32}},
        {"Map-5-03", {64, 32}},    {"Map-5-04", {200, 20}},   {"Map-5-05", {21, 31}},    {"Map-6-01", {30, 60}},
        {"Map-6-02", {30, 32}},    {"Map-6-03", {60, 15}},    {"Map-6-04", {40, 45}},    {"Map-6-05", {60, 60}},
        {"Map-6-06", {30, 25}},    {"Map-6-07", {60, 15}},    {"Map-6-08", {30, 20}},    {"Map-1-1-01", {140, 24}},
        {"Map-1-2-02", {100, 40}}, {"MapCSV_2-02", {60, 20}}, {"MapCSV_2-06", {40, 40}}, {"MapCSV_2-3", {48, 48}},
        {"MapCSV_2-4", {40, 20}},  {"MapCSV_3-01", {60, 30}}, {"MapCSV_3-02", {80, 20}}, {"MapCSV_3-03", {24, 24}},
        {"MapCSV_3-04", {60, 60}}, {"MapCSV_3-05", {120, 16}}, {"MapCSV_3-06", {25, 16}}, {"Final", {25, 28}},
        {"TMP-Boss2", {28, 28}},
    };
    return sizes;
}

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// "data/Map-1-01-Back.txt" -> ("Map-1-01", "Back"); "data/Map-1-1-01.txt" -> ("Map-1-1-01", "").
std::pair<std::string, std::string> splitMapId(const std::string& id) {
    std::string stem = id.substr(5, id.size() - 5 - 4);
    for (const char* whole : {"Map-1-1-01", "Map-1-2-02"})
        if (stem == whole) return {stem, ""};
    auto cut = stem.find_last_of(startsWith(stem, "Map-") ? '-' : '_');
    if (startsWith(stem, "TMP-Boss2-")) cut = 9;
    if (cut == std::string::npos) return {stem, ""};
    return {stem.substr(0, cut), stem.substr(cut + 1)};
}

void appendToBytes(Bytes& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void stbSink(void* context, void* data, int size) {
    appendToBytes(*static_cast<Bytes*>(context), data, static_cast<std::size_t>(size));
}

// A checkerboard of 4-pixel squares in magenta and near black: the look of
// "not drawn yet".
std::vector<std::uint8_t> pattern(int width, int height, int channels) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * channels);
    std::size_t k = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool light = ((x / 4) + (y / 4)) % 2 == 0;
            px[k++] = light ? 0xFF : 0x20;
            px[k++] = light ? 0x00 : 0x20;
            px[k++] = light ? 0xFF : 0x28;
            if (channels == 4) px[k++] = 0xFF;
        }
    return px;
}

void putTag(Bytes& b, const char* tag) {
    for (const char* c = tag; *c; ++c) b.push_back(static_cast<std::uint8_t>(*c));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

std::string fontDescriptor(const std::string& id) {
    // The page file is the descriptor's own name with ".png".
    std::string base = id.substr(id.find_last_of('/') + 1);
    base = base.substr(0, base.size() - 4) + ".png";
    Size page = imageSize(id.substr(0, id.size() - 4) + ".png").value_or(Size{8, 8});
    return "<?xml version=\"1.0\"?>\n"
           "<font>\n"
           "  <info face=\"placeholder\" size=\"8\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" "
           "smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>\n"
           "  <common lineHeight=\"8\" base=\"7\" scaleW=\"" +
           std::to_string(page.width) + "\" scaleH=\"" + std::to_string(page.height) +
           "\" pages=\"1\" packed=\"0\"/>\n"
           "  <pages>\n"
           "    <page id=\"0\" file=\"" +
           base +
           "\"/>\n"
           "  </pages>\n"
           "  <chars count=\"2\">\n"
           "    <char id=\"9\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"12\" "
           "page=\"0\" chnl=\"15\"/>\n"
           "    <char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"3\" "
           "page=\"0\" chnl=\"15\"/>\n"
           "  </chars>\n"
           "</font>\n";
}

}  // namespace

std::optional<Size> imageSize(const std::string& id) {
    auto it = imageSizes().find(id);
    if (it == imageSizes().end()) return std::nullopt;
    return it->second;
}

std::optional<Size> gridSize(const std::string& id) {
    if (!startsWith(id, "data/") || !endsWith(id, ".txt")) return std::nullopt;
    auto [set, layer] = splitMapId(id);
    auto it = gridSizes().find(set);
    if (it == gridSizes().end()) return std::nullopt;
    Size s = it->second;
    if (set == "Final" && layer == "Wall") s.width += 1;  // the one grid wider than its room
    return s;
}

Bytes png(int width, int height) {
    auto px = pattern(width, height, 4);
    Bytes out;
    if (!stbi_write_png_to_func(stbSink, &out, width, height, 4, px.data(), width * 4)) out.clear();
    return out;
}

Bytes jpeg(int width, int height) {
    auto px = pattern(width, height, 3);
    Bytes out;
    // Quality 100 keeps full colour resolution (no chroma subsampling).
    if (!stbi_write_jpg_to_func(stbSink, &out, width, height, 3, px.data(), 100)) out.clear();
    return out;
}

Bytes silentWav(double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 36 + dataBytes);
    putTag(b, "WAVEfmt ");
    put32(b, 16);        // format chunk size
    put16(b, 1);         // PCM
    put16(b, 1);         // mono
    put32(b, rate);      // samples per second
    put32(b, rate * 2);  // bytes per second
    put16(b, 2);         // bytes per frame
    put16(b, 16);        // bits per sample
    putTag(b, "data");
    put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

Bytes silentOgg(double seconds) {
    const long rate = 22050;
    const long samples = static_cast<long>(seconds * rate);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.0f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4b564e4c);  // a fixed serial number keeps the bytes the same on every run

    Bytes out;
    ogg_page og;
    auto writePage = [&out](const ogg_page& page) {
        appendToBytes(out, page.header, static_cast<std::size_t>(page.header_len));
        appendToBytes(out, page.body, static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    long done = 0;
    bool ended = false;
    while (!ended) {
        const long chunk = 1024;
        if (done < samples) {
            long n = std::min(chunk, samples - done);
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memset(buffer[0], 0, sizeof(float) * static_cast<std::size_t>(n));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::string zeroGrid(int columns, int rows) {
    std::string row;
    for (int c = 0; c < columns; ++c) row += c ? ",0" : "0";
    row += "\r\n";
    std::string grid;
    for (int r = 0; r < rows; ++r) grid += row;
    return grid;
}

Result make(const std::string& id, engine::AssetType type) {
    Result r;
    auto text = [&r](const std::string& s) { r.bytes.assign(s.begin(), s.end()); };
    switch (type) {
        case engine::AssetType::IMAGE: {
            auto size = imageSize(id);
            if (!size) {
                r.error = "no placeholder size for image \"" + id + "\"";
                break;
            }
            r.bytes = endsWith(id, ".jpg") ? jpeg(size->width, size->height) : png(size->width, size->height);
            break;
        }
        case engine::AssetType::SOUND:
            r.bytes = endsWith(id, ".ogg") ? silentOgg(0.25) : silentWav(0.05);
            break;
        case engine::AssetType::MUSIC: r.bytes = silentOgg(0.5); break;
        case engine::AssetType::TEXT: {
            if (endsWith(id, ".xml")) {
                text(fontDescriptor(id));
                break;
            }
            auto size = gridSize(id);
            if (!size) {
                r.error = "no placeholder grid size for \"" + id + "\"";
                break;
            }
            auto [set, layer] = splitMapId(id);
            if (layer.empty() || layer == "Room") {
                // A whole-room export: five grids, each after a comment naming its layer.
                std::string all;
                for (const char* name : {"back", "wall", "break", "treas", "enemy"})
                    all += std::string("// Layer: ") + name + "_layer\r\n" + zeroGrid(size->width, size->height);
                text(all);
            } else {
                text(zeroGrid(size->width, size->height));
            }
            break;
        }
        default:
            r.error = "no placeholder for \"" + id + "\": a content rule must register it";
            break;
    }
    if (r.error.empty() && r.bytes.empty()) r.error = "could not make a placeholder for \"" + id + "\"";
    return r;
}

}  // namespace placeholders
