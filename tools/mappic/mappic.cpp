// mappic: draws the full map of every room of a level for review: the Back
// and Wall layers with their tilesets, breakable blocks, water, pickups,
// enemies, doors and start cells, and what the gun agent can reach.
//
//   mappic --content DIR --tilesets DIR (--level L | --room N) --out DIR [--scale S]
//
// Writes DIR/room-NN.png for each room of the level (or the one room, seen
// alone: entered at its start cell and at every door). Reached standing spots
// get a small green mark; pickups, enemies and doors the agent cannot reach
// are crossed out in red.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "check.hpp"
#include "load.hpp"
#include "engine/image.hpp"
#include "level/RoomTable.hpp"
#include "roomnames.hpp"
#include "tileset.hpp"

namespace {

using engine::Color;
using engine::Image;
using roomtable::Layer;

// A 3x5 font for the labels: digits and a few letters.
const std::map<char, const char*> FONT = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001001001"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'D', "110101101101110"}, {'S', "111100111001111"},
    {'E', "111100111100111"}, {'X', "101101010101101"},
};

// Each glyph is 15 characters in reading order, so index 7 is column 1 of row 2. A character the
// font lacks draws nothing but still takes its 4 px, which keeps the rest of the label in place.
void text(Image& img, int x, int y, const std::string& s, Color c) {
    for (char ch : s) {
        auto it = FONT.find(ch);
        if (it != FONT.end())
            for (int i = 0; i < 15; ++i)
                if (it->second[i] == '1') img.set(x + i % 3, y + i / 3, c);
        x += 4;
    }
}

// The one-pixel outline lies inside the given box: a width of 8 at x covers x to x + 7.
void frame(Image& img, int x, int y, int w, int h, Color c) {
    img.fillRect(x, y, w, 1, c);
    img.fillRect(x, y + h - 1, w, 1, c);
    img.fillRect(x, y, 1, h, c);
    img.fillRect(x + w - 1, y, 1, h, c);
}

// Both diagonals of one 8 by 8 cell, so (x, y) must be the cell's top left pixel.
void cross(Image& img, int x, int y, Color c) {
    for (int i = 0; i < 8; ++i) {
        img.set(x + i, y + i, c);
        img.set(x + 7 - i, y + i, c);
    }
}

// Weights the two colours by the upper one's alpha and returns an opaque result: alpha 0 keeps the
// lower colour, 255 replaces it. White at alpha 64 over black gives 255 * 64 / 255 = 64 in each
// channel.
Color blend(Color under, Color over) {
    const unsigned a = engine::alphaOf(over);
    auto mix = [&](unsigned u, unsigned o) { return (u * (255 - a) + o * a) / 255; };
    return engine::argb(255, mix(engine::redOf(under), engine::redOf(over)),
                        mix(engine::greenOf(under), engine::greenOf(over)), mix(engine::blueOf(under), engine::blueOf(over)));
}

// Reads back what is already drawn, so it has to come after the things it shades, and overlapping
// tints add up.
void tint(Image& img, int x, int y, int w, int h, Color c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) img.set(xx, yy, blend(img.get(xx, yy), c));
}

// A file that cannot be read and one that cannot be decoded both end as nullptr. Callers then fall
// back to grey shades or a tint, or leave the decoration out, so a missing picture does not stop
// the map.
std::shared_ptr<Image> loadImage(const std::string& path) {
    std::optional<std::string> bytes = rooms::readFile(path);
    if (!bytes) return nullptr;
    try {
        return engine::decodeImage(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), path);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Draws tile t of a tileset (tiles in reading order) at (x, y); a missing
// image draws grey shades.
void drawTile(Image& out, const Image* set, int t, int x, int y, bool solid) {
    // With a tileset, tile 0 is empty and draws nothing. Without one the same test is made further
    // down, before the grey shade.
    if (t <= 0 && set) return;
    const int perRow = set ? set->width() / 8 : 0;
    // Tile 37 in a sheet 16 tiles wide is column 5 of row 2, copied from (40, 16). A number past
    // the end of the sheet falls through to the grey shades instead of reading outside the image.
    if (set && perRow > 0 && t < perRow * (set->height() / 8)) {
        out.blendFrom(*set, t % perRow * 8, t / perRow * 8, 8, 8, x, y);
        return;
    }
    if (t <= 0) return;
    // The shade depends on the tile number, so neighbouring numbers can be told apart: solid tiles
    // get 150 to 209, others 60 to 99. Solid tile 1 gives 187 and tile 2 gives 164.
    const unsigned v = solid ? 150 + (t * 37) % 60 : 60 + (t * 23) % 40;
    out.fillRect(x, y, 8, 8, engine::argb(255, v, v, v + 10));
}

// The tests run from single codes to groups; whatever no test catches, such as the walkers, ends
// up red.
Color enemyColor(int e) {
    if (e == 10 || e == 12 || e == 14 || e == 11 || e == 16) return 0xFFFF6020;  // hazards
    if (e == 15) return 0xFFB0B0B0;
    if (e == 17) return 0xFFFF40FF;
    if (mapcheck::flyingEnemy(e)) return 0xFF40C0FF;
    return 0xFFE02020;
}

// A few of the random pipes the Pipes backdrop lays behind the room, with
// the shades between them, so the picture shows what the room's back covers.
void drawPipes(Image& img, const std::string& content, int seed) {
    auto v = loadImage(content + "/assets/images/pipes_v.png");
    auto h = loadImage(content + "/assets/images/pipes_h.png");
    if (!v || !h) return;
    // Seeded from the room number rather than the clock, so a room keeps its pipes from run to
    // run. The unsigned arithmetic is meant to wrap around.
    std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(seed + 1);
    auto next = [&](int n) {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat after short cycles in a generator of this kind. The
        // result is 0 to n - 1, so n must be above zero.
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    const int groups[] = {16, 12, 13};
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < groups[g]; ++k) {
            const bool vertical = next(2) == 0;
            const Image& set = vertical ? *v : *h;
            const int tiles = set.width() / 8;
            if (vertical) {
                // The range is -16 to width + 15, so a pipe may be cut by the edge or miss the
                // picture altogether.
                const int x = next(img.width() + 32) - 16;
                for (int y = 0; y < img.height(); y += 8) img.blendFrom(set, next(tiles) * 8, 0, 8, 8, x, y);
            } else {
                const int y = next(img.height() + 32) - 16;
                for (int x = 0; x < img.width(); x += 8) img.blendFrom(set, next(tiles) * 8, 0, 8, 8, x, y);
            }
        }
        // Darkens all drawn so far by a fifth (0x33 is 51 of 255). The first group is shaded three
        // times and keeps about half its brightness, the last only once, which makes the early
        // pipes look farther away.
        tint(img, 0, 0, img.width(), img.height(), 0x33000000);
    }
}

// Stars over the black of space, where the room's back leaves it open.
void drawStars(Image& img, int seed) {
    std::uint32_t state = 0x2545F491u * static_cast<std::uint32_t>(seed + 7);
    auto next = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    // One star for each 200 pixels: a 168 by 128 picture gets 107. Two may fall on the same pixel,
    // so fewer can show.
    const int count = img.width() * img.height() / 200;
    for (int i = 0; i < count; ++i) {
        const unsigned b = 120 + next(136);
        img.set(next(img.width()), next(img.height()), engine::argb(255, b, b, b));
    }
}

}  // namespace

// Returns 2 for bad arguments or an unusable movement table, 1 when no room loads or some room
// could not be drawn or written, and 0 otherwise. Problems met while loading are printed but do
// not change the result by themselves.
int main(int argc, char** argv) {
    std::string content, tilesetDir, outDir;
    int level = -1, scale = 1, only = -1;
    // Options are read in pairs, so a last flag without its value is ignored, as are unknown
    // flags. atoi turns text into 0, which means level 0 or room 0; for the scale the clamp makes
    // it 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--content") content = v;
        else if (a == "--tilesets") tilesetDir = v;
        else if (a == "--out") outDir = v;
        else if (a == "--level") level = std::atoi(v.c_str());
        else if (a == "--room") only = std::atoi(v.c_str());
        else if (a == "--scale") scale = std::clamp(std::atoi(v.c_str()), 1, 4);
    }
    // Reads the movement table before any room work, so a missing or malformed one ends in a plain
    // message. Later calls return the same stored table.
    try {
        mapcheck::gunAgent();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mappic: %s\n", e.what());
        return 2;
    }
    const roomtable::Range range = roomtable::levelRooms(level);
    // A room number of 0 or more makes the level irrelevant, so the level is tested only without
    // one. A negative first room marks a level the room table does not have.
    if (content.empty() || tilesetDir.empty() || outDir.empty() || ((range.first < 0 || level > 5) && only < 0)) {
        std::fprintf(stderr, "usage: mappic --content DIR --tilesets DIR (--level 0-5 | --room N) --out DIR [--scale S]\n");
        return 2;
    }

    std::vector<mapcheck::Problem> problems;
    std::vector<mapcheck::RoomData> rooms;
    std::vector<mapcheck::RoomReach> reach;
    // Kept apart from problems, which are printed: these are drawn. Of them, only those whose rule
    // starts with "reach-", that name the current room and that have a cell (col not negative)
    // become red crosses.
    std::vector<mapcheck::Problem> found;
    if (only >= 0) {
        // One room alone: entered at its start cell and at every door.
        if (std::optional<mapcheck::RoomData> d = mapcheck::loadRoom(content, tilesetDir, only, problems)) {
            rooms.push_back(*d);
            reach.push_back(mapcheck::reachRoom(*d));
            found = mapcheck::checkRoomAlone(*d);
        }
    } else {
        rooms = mapcheck::loadLevel(content, tilesetDir, level, problems);
        // reach must stay in step with rooms, as the drawing loop uses one index for both.
        reach = mapcheck::reachLevel(rooms, 0);
        found = mapcheck::checkLevel(rooms, 0);
    }
    for (const mapcheck::Problem& p : problems) std::fprintf(stderr, "mappic: %s\n", p.text().c_str());
    if (rooms.empty()) return 1;

    int failures = 0;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const mapcheck::RoomData& d = rooms[i];
        const roomtable::RoomRow& row = *roomtable::room(d.number);
        // The Wall grid can be a column wider than the others, as in room 18 with 26 against 25,
        // so the wider one sets the picture's width.
        const int cols = std::max(d.wall.cols(), d.treas.cols()), rows = d.treas.rows();
        // Counts as a failure, yet the remaining rooms are still drawn.
        if (cols == 0 || rows == 0) {
            std::fprintf(stderr, "mappic: room %d has no grids\n", d.number);
            ++failures;
            continue;
        }
        auto backSet = loadImage(content + "/" + roomtable::tilesetId(row.backTiles));
        auto wallSet = loadImage(content + "/" + roomtable::tilesetId(row.wallTiles));
        auto blocks = loadImage(content + "/assets/images/tiles.png");
        auto waterTiles = loadImage(content + "/assets/images/water2.png");
        Image img(cols * 8, rows * 8);
        // The backdrop's mood: sky outside, dark rock in caves, black elsewhere.
        Color sky = row.backdrop == roomtable::Backdrop::TREES ? 0xFF6C8CB0
                    : row.backdrop == roomtable::Backdrop::CAVE ? 0xFF1C1A24
                                                                 : 0xFF000000;
        // The opaque base comes first, then pipes or stars, then the tiles, so the backdrop shows
        // only where the Back and Wall layers leave it open.
        img.fill(sky);
        if (row.backdrop == roomtable::Backdrop::PIPES) drawPipes(img, content, d.number);
        if (row.effect == 4 || row.effect == 5) drawStars(img, d.number);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                drawTile(img, backSet.get(), d.back.at(c, r), c * 8, r * 8, false);
                const int w = d.wall.at(c, r);
                // firstSolid matters only for the grey fallback, where solid walls come out
                // lighter.
                drawTile(img, wallSet.get(), w, c * 8, r * 8, w >= d.firstSolid);
            }
        const mapcheck::RoomReach& rr = reach[i];
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < d.treas.cols(); ++c) {
                const int x = c * 8, y = r * 8;
                if (const int b = d.brk.at(c, r)) {
                    // Codes from 10 up use another block picture, and the label shows just the
                    // last digit, so 3 and 13 differ by their tile.
                    drawTile(img, blocks.get(), b >= 10 ? 94 : 34, x, y, true);
                    text(img, x + 2, y + 2, std::to_string(b % 10), 0xFFFFFFFF);
                }
                if (d.water && d.water->at(c, r)) {
                    // The second water tile starts at x = 32 and is 8 px wide, so the sheet must
                    // be at least 40 px wide; otherwise the cell is tinted.
                    if (waterTiles && waterTiles->width() >= 40)
                        img.blendFrom(*waterTiles, d.water->at(c, r) == 1 ? 0 : 32, 0, 8, 8, x, y);
                    else
                        tint(img, x, y, 8, 8, d.water->at(c, r) == 1 ? 0x9060A0FF : 0x803060D0);
                }
                const int t = d.treas.at(c, r);
                switch (t) {
                    case 0: break;
                    case 1: img.fillRect(x + 2, y + 2, 4, 4, 0xFFFFD020); frame(img, x + 2, y + 2, 4, 4, 0xFF805000); break;
                    case 2: case 3: case 4:
                        img.fillRect(x + 1, y + 1, 6, 6, 0xFF20E0E0);
                        text(img, x + 2, y + 2, std::to_string(t), 0xFF003030);
                        break;
                    case 5:
                        tint(img, x + 1, y, 6, 8, 0x7080FFA0);
                        img.fillRect(x + 3, y + 1, 2, 6, 0xFFE0FFE0);
                        break;
                    case 6: img.fillRect(x + 1, y + 2, 6, 4, 0xFFFF60A0); img.fillRect(x + 3, y + 1, 2, 6, 0xFFFF60A0); break;
                    // These pickups cover more than their cell: code 7 a 60 px square shifted by
                    // (5, 4), the others 40 px from the cell's corner.
                    default: {
                        const int size = t == 7 ? 60 : 40;
                        const int ox = t == 7 ? 5 : 0, oy = t == 7 ? 4 : 0;
                        tint(img, x + ox, y + oy, size, size, 0x40FFFFFF);
                        frame(img, x + ox, y + oy, size, size, 0xFFFFFFFF);
                        // Appended rather than "S" + ...: GCC 12 warns falsely of an overlapping copy there.
                        std::string label = "S";
                        label += std::to_string(t);
                        text(img, x + ox + 2, y + oy + 2, label, 0xFFFFFFFF);
                    }
                }
                // Drawn after the pickup so the cross stays on top of it. Code 5 and the signs are
                // outside takenPickup and get no cross here.
                if (mapcheck::takenPickup(t) && !rr.touched.count({c, r})) cross(img, x, y, 0xFFFF0000);
                if (const int e = d.enemy.at(c, r)) {
                    const Color col = enemyColor(e);
                    if (e == 10) {
                        // Four one-pixel columns at x + 0, 2, 4 and 6, alternately 4 and 2 px
                        // high, all ending on the cell's bottom row.
                        for (int k = 0; k < 4; ++k) img.fillRect(x + k * 2, y + 4 + (k % 2) * 2, 1, 4 - (k % 2) * 2, col);
                        img.fillRect(x, y + 7, 8, 1, col);
                    } else if (e == 12) {
                        img.fillRect(x, y + 1, 8, 7, col);
                    } else {
                        img.fillRect(x + 1, y, 6, 8, col);
                        // Only one digit fits the box, so codes from 10 up show their last digit
                        // and the colour tells them apart: 17 is a magenta 7, while 7 itself is
                        // blue.
                        text(img, x + 1, y + 1, e >= 10 ? std::to_string(e - 10) : std::to_string(e), 0xFF000000);
                    }
                }
            }
        // Where hazards hurt at times: a fireball's leap and a shuttle spike's run.
        const mapcheck::Hazards hazards(d.enemy);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < d.enemy.cols(); ++c)
                if (hazards.leap(c, r)) tint(img, c * 8 + 1, r * 8, 6, 8, 0x40FF6020);
        // first and last are both part of the corridor, hence the + 1: columns 3 to 7 make 5
        // cells, or 40 px.
        for (const mapcheck::Corridor& k : mapcheck::shuttleCorridors(d, rr))
            tint(img, k.first * 8, k.row * 8 + 1, (k.last - k.first + 1) * 8, 6, 0x30FF40FF);
        for (auto s : rr.spots) img.fillRect(s.c * 8 + 3, s.r * 8 + 7, 2, 1, 0xFF30FF30);
        // Enemies nobody can shoot, doors nobody reaches: straight from the checker.
        for (const mapcheck::Problem& p : found)
            if (p.room == d.name && p.col >= 0 && p.rule.rfind("reach-", 0) == 0) cross(img, p.col * 8, p.row * 8, 0xFFFF0000);
        for (const mapcheck::DoorSpec& door : d.doors) {
            // The frame is two cells high and starts one row above door.cell, which is therefore
            // the lower cell of the doorway.
            frame(img, door.cell.c * 8, door.cell.r * 8 - 8, 8, 16, 0xFFFFFF00);
            text(img, door.cell.c * 8 + 2, door.cell.r * 8 - 6, std::to_string(door.door), 0xFFFFFF00);
        }
        // Unlike a door's, the start cell is the upper of the two framed cells.
        if (d.start) frame(img, d.start->c * 8, d.start->r * 8, 8, 16, 0xFF00FF00);
        // The camera never shows the outer 4 pixels.
        tint(img, 0, 0, img.width(), 4, 0x60000000);
        tint(img, 0, img.height() - 4, img.width(), 4, 0x60000000);
        // The side strips leave out the top and bottom 4 px, which are already tinted; otherwise
        // the corners would come out darker.
        tint(img, 0, 4, 4, img.height() - 8, 0x60000000);
        tint(img, img.width() - 4, 4, 4, img.height() - 8, 0x60000000);

        Image scaled(img.width() * scale, img.height() * scale);
        // Repeats whole pixels instead of smoothing: at scale 3, columns 0 to 2 all read source
        // column 0.
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x) scaled.set(x, y, img.get(x / scale, y / scale));
        char name[64];
        // The slash is part of the name, and two digits keep the files in room order when sorted.
        std::snprintf(name, sizeof name, "/room-%02d.png", d.number);
        if (!engine::writePngFile(scaled, outDir + name)) {
            std::fprintf(stderr, "mappic: cannot write %s%s\n", outDir.c_str(), name);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
