// The art compiler, its palette and image files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "art.hpp"
#include "common.hpp"
#include "palette.hpp"
#include "test_support.hpp"

using artkit::Canvas;
using artkit::Color;

namespace {

// Each line holds a name, the one-character key used in frame drawings, and RRGGBB. The colours
// have no alpha of their own and load as opaque.
const char* PALETTE = R"(# test palette
black k 000000
white w ffffff
red   r ff0000
blue  b 0000ff
)";

// Colours are 0xAARRGGBB, so opaque red is 0xFFFF0000 and 0 is fully transparent.
constexpr Color BLACK = 0xFF000000, WHITE = 0xFFFFFFFF, RED = 0xFFFF0000, BLUE = 0xFF0000FF;

artkit::Palette palette() { return artkit::Palette::parse(PALETTE, "test-palette"); }

// The source is compiled under the name t.png.txt, which the error tests expect at the start of
// messages. Fonts come from the game's own content, so text commands work here.
Canvas compile(const std::string& text) {
    artkit::ArtCompiler c(palette(), KORVENAL_SOURCE_DIR "/content/art", KORVENAL_SOURCE_DIR "/content/fonts");
    return c.compileText(text, "t.png.txt");
}

// Returns "" when the text compiles, so a fault that goes unnoticed shows up as a missing message
// in the caller. Exceptions of other types pass through.
std::string compileError(const std::string& text) {
    try {
        compile(text);
    } catch (const artkit::Error& e) {
        return e.what();
    }
    return "";
}

// Compares the whole value including alpha, so a blended or half-transparent pixel counts for
// neither of its source colours.
int count(const Canvas& c, Color col) {
    int n = 0;
    for (Color p : c.pixels()) n += p == col;
    return n;
}

}  // namespace

TEST(Palette, ColoursByNameKeyAndAlpha) {
    artkit::Palette p = palette();
    EXPECT_EQ(p.color("red", "x", 1), RED);
    EXPECT_EQ(p.color("clear", "x", 1), 0u);
    // A percentage is scaled to 0-255 and rounded: 50% of 255 is 127.5, so 128 or 0x80. Without
    // the percent sign the number is the alpha itself, so 64 gives 0x40.
    EXPECT_EQ(p.color("red@50%", "x", 1), 0x80FF0000u);
    EXPECT_EQ(p.color("blue@64", "x", 1), 0x400000FFu);
    // Alpha 0 drops the colour bits as well: the result is 0 and not 0x000000FF, so it equals
    // "clear".
    EXPECT_EQ(p.color("blue@0", "x", 1), 0u);
    EXPECT_EQ(p.keys().at('w'), WHITE);
    // The dot stands for clear without being listed in the palette, which is why a palette line
    // may not claim it as a key.
    EXPECT_EQ(p.keys().at('.'), 0u);
}

// For duplicates the position is that of the second definition, the line that has to change.
// Unknown names and alpha values above 100% come up when a colour is looked up, with the palette
// itself already loaded.
TEST(Palette, RejectsFaults) {
    struct Case {
        std::string text, message;
    } cases[] = {
        {"red r ff0000\nred x 00ff00\n", ":2: colour 'red' named twice"},
        {"red r ff0000\nblue r 0000ff\n", ":2: key 'r' used twice"},
        {"red r ff00\n", ":1: 'ff00' is not RRGGBB"},
        {"red . ff0000\n", ":1: the key must be one character"},
        {"clear c 000000\n", "reserved name"},
        {"# nothing\n", "no colours"},
    };
    for (const Case& c : cases) {
        try {
            artkit::Palette::parse(c.text, "p");
            // Reached when parse() throws nothing. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const artkit::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    artkit::Palette p = palette();
    EXPECT_THROW(p.color("bleu", "f", 3), artkit::Error);
    EXPECT_THROW(p.color("red@101%", "f", 3), artkit::Error);
}

TEST(Palette, TheGamePaletteLoads) {
    artkit::Palette p = artkit::Palette::load(KORVENAL_SOURCE_DIR "/content/palette.txt");
    // A range instead of an exact count leaves room to add or remove colours without touching this
    // test.
    EXPECT_GE(p.entries().size(), 28u);
    EXPECT_LE(p.entries().size(), 40u);
    EXPECT_EQ(p.color("navy", "x", 1), 0xFF001122u);
}

// The 4x4 sheet has four 2x2 frames, numbered left to right and then down, so frame 3 starts at
// (2,2). With several frames listed, each text row holds one row of each: "wk xx" is the top row
// of frame 0, then of frame 1. The key command gives x a colour for this source alone.
TEST(ArtCompiler, FramesAreDrawnInReadingOrderWithKeys) {
    Canvas c = compile(R"(size 4 4
grid 2 2
key x red
frames 0 1
  wk xx
  kw ..
frames 3
  bb
  bb
)");
    EXPECT_EQ(c.get(0, 0), WHITE);
    EXPECT_EQ(c.get(1, 0), BLACK);
    EXPECT_EQ(c.get(2, 0), RED);
    EXPECT_EQ(c.get(3, 1), 0u);
    EXPECT_EQ(c.get(0, 2), 0u);  // frame 2 untouched
    EXPECT_EQ(c.get(2, 2), BLUE);
    EXPECT_EQ(c.get(3, 3), BLUE);
}

// The 3x3 frames start at columns 0, 3, 6 and 9. flipx moves column 0 to column 2 of the frame, so
// red lands at 3 + 2. The shift by 1,1 moves red to (1,1) and white to (1,2), and pushes blue out
// of the frame. flipy reverses the rows, so blue comes out on top.
TEST(ArtCompiler, CopyMirrorsAndShiftsWholeFrames) {
    Canvas c = compile(R"(size 12 3
grid 3 3
frames 0
  r..
  w..
  b..
copy 0 1 flipx
copy 0 2 shift 1 1
stamp 0 3 flipy
)");
    EXPECT_EQ(c.get(3 + 2, 0), RED);
    EXPECT_EQ(c.get(3 + 0, 0), 0u);
    EXPECT_EQ(c.get(6 + 1, 1), RED);
    EXPECT_EQ(c.get(6 + 1, 2), WHITE);
    EXPECT_EQ(c.get(6 + 0, 0), 0u);
    EXPECT_EQ(c.get(9, 0), BLUE);
    EXPECT_EQ(c.get(9, 2), RED);
}

// Coordinates are relative to each target frame. The rectangle at column 3 is 5 wide, but a frame
// has 4 columns, so just column 3 is filled: x = 3 in frame 0 and x = 7 in frame 1.
TEST(ArtCompiler, TargetsApplyCommandsToEveryFrame) {
    Canvas c = compile(R"(size 8 4
grid 4 4
target frames 0-1
pixel 1 1 red
rect 3 0 5 5 blue
)");
    EXPECT_EQ(c.get(1, 1), RED);
    EXPECT_EQ(c.get(5, 1), RED);
    EXPECT_EQ(c.get(3, 3), BLUE);
    EXPECT_EQ(c.get(4, 0), 0u);  // clipped to frame 0, so frame 1's column 0 stays clear
    EXPECT_EQ(c.get(7, 3), BLUE);
}

// Pixel centres lie at .5, so 4.5 is the middle of pixel 4 and radius 2 reaches rows 2 to 6; the
// outline then takes row 1. Blue at alpha 128 over opaque red leaves about 127 red and 128 blue,
// still opaque. Drawing with "clear" replaces the pixel; blending a transparent colour would leave
// the red in place.
TEST(ArtCompiler, ShapesOutlineAndTranslucency) {
    Canvas c = compile(R"(size 9 9
disc 4.5 4.5 2 white
outline black
pixel 0 0 red
pixel 0 0 blue@50%
rect 8 8 1 1 red
rect 8 8 1 1 clear
)");
    EXPECT_EQ(c.get(4, 4), WHITE);
    EXPECT_EQ(c.get(4, 2), WHITE);
    EXPECT_EQ(c.get(4, 1), BLACK);   // outline above the disc
    EXPECT_EQ(c.get(1, 1), 0u);      // not next to the disc (4-neighbour outline)
    Color half = c.get(0, 0);  // half blue over red
    EXPECT_EQ(artkit::alphaOf(half), 255);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 255), 127, 1);
    EXPECT_NEAR(static_cast<int>(half & 255), 128, 1);
    EXPECT_EQ(c.get(8, 8), 0u);      // clear erases
    // Symmetric: the disc centred on pixel 4 has the same count in each half.
    int left = 0, right = 0;
    // Column 4 is the axis and belongs to neither half.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            if (c.get(x, y) != WHITE) continue;
            if (x < 4) ++left;
            if (x > 4) ++right;
        }
    EXPECT_EQ(left, right);
}

// A dithered gradient uses nothing but its two stops: the first and last rows are solid, the rows
// between mix them, and about half of the 256 pixels end up white. With "smooth" in-between
// colours appear, so the middle of three rows is 0x80 grey. Noise is fixed by its seed: 7 gives
// the same picture twice, 8 a different one.
TEST(ArtCompiler, GradientDithersBetweenStopsAndNoiseFollowsItsSeed) {
    Canvas g = compile("size 16 16\ngradient 0 0 16 16 v black white\n");
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(g.get(x, 0), BLACK);
        EXPECT_EQ(g.get(x, 15), WHITE);
    }
    EXPECT_EQ(count(g, BLACK) + count(g, WHITE), 256);
    EXPECT_NEAR(count(g, WHITE), 128, 8);
    Canvas smooth = compile("size 1 3\ngradient 0 0 1 3 v black white smooth\n");
    EXPECT_EQ(smooth.get(0, 1), 0xFF808080u);

    Canvas a = compile("size 32 32\nnoise 0 0 32 32 7 0.25 red blue\n");
    Canvas b = compile("size 32 32\nnoise 0 0 32 32 7 0.25 red blue\n");
    Canvas d = compile("size 32 32\nnoise 0 0 32 32 8 0.25 red blue\n");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == d);
    int set = count(a, RED) + count(a, BLUE);
    // A density of 0.25 over 32 x 32 = 1024 pixels gives about 256 set pixels, shared between both
    // colours. The seed is fixed, so the count does not vary between runs.
    EXPECT_NEAR(set, 256, 60);
    EXPECT_GT(count(a, RED), 0);
    EXPECT_GT(count(a, BLUE), 0);
}

TEST(ArtCompiler, TileRepeatsARegionSeamlessly) {
    Canvas c = compile(R"(size 12 8
paint 0 0
rw
br
end
tile 0 0 2 2
)");
    // A pixel must match the one at its coordinates modulo 2, e.g. (5,3) matches (1,1). A gap or
    // an offset at a tile border would break that.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(c.get(x, y), c.get(x % 2, y % 2)) << x << "," << y;
}

TEST(ArtCompiler, TextUsesTheGameFonts) {
    Canvas c = compile("size 40 8\ntext 0 0 zepto \"HI\" white\n");
    EXPECT_GT(count(c, WHITE), 10);
    // H's left stem is in column 0 from the caps row down.
    EXPECT_EQ(c.get(0, 1), WHITE);
    EXPECT_EQ(c.get(0, 5), WHITE);
    EXPECT_EQ(c.get(0, 0), 0u);
    Canvas centred = compile("size 41 8\ntext 20 0 zepto \"HI\" white center\n");
    // The extent of the drawn pixels is measured, so the test doesn't need the glyph widths. If
    // nothing is drawn the start values give a middle of 49, which fails the check below.
    int minX = 99, maxX = -1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 41; ++x)
            if (centred.get(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_NEAR((minX + maxX) / 2.0, 20, 1.0);
}

// The position is that of the line to mend, not of where the parser gave up: an open "paint" and a
// drawing that is too short name their command, while a bad row or key names the row.
TEST(ArtCompiler, FaultsNameTheLine) {
    struct Case {
        std::string text, message;
    } cases[] = {
        {"grid 2 2\n", ":1: 'size' must come first"},
        {"size 4 4\ngrid 3 3\n", ":2: the frame size must divide the image size"},
        {"size 4 2\ngrid 2 2\nframes 0 1\n  .. ..\n", ":3: the frame drawing ends early"},
        {"size 4 2\ngrid 2 2\nframes 0\n  ...\n  ..\n", ":4: frame row is 3 wide"},
        {"size 4 2\ngrid 2 2\nframes 0\n  .Z\n  ..\n", ":4: no colour for key 'Z'"},
        {"size 4 2\ngrid 2 2\nframes 2\n", ":3: frame 2 is outside the sheet"},
        {"size 4 4\nrect 0 0 2 2 bleu\n", ":2: unknown colour 'bleu'"},
        {"size 4 4\nwobble 1\n", ":2: unknown command 'wobble'"},
        {"size 4 4\ntext 0 0 nosuchfont \"A\" red\n", ":2: no font named 'nosuchfont'"},
        {"size 4 4\ntext 0 0 zepto \"A red\n", ":2: unterminated quoted text"},
        {"size 4 4\npaint 0 0\nrr\n", ":2: 'paint' without 'end'"},
        {"size 4 4\ninclude ../../etc/passwd\n", "must be a path inside the art folder"},
        {"size 4 4\nplace nothing 0 0\n", ":2: no picture named 'nothing'"},
        {"size 0 4\n", ":1: size out of range"},
        {"# only a comment\n", "no 'size'"},
    };
    for (const Case& c : cases) {
        std::string e = compileError(c.text);
        EXPECT_NE(e.find(c.message), std::string::npos) << "source:\n" << c.text << "error: " << e;
        // Messages listed with a leading colon carry a line number, and there the text must begin
        // with the file name; rfind with position 0 is a prefix test.
        if (c.message[0] == ':') {
            EXPECT_EQ(e.rfind("t.png.txt", 0), 0u) << e;
        }
    }
}

// The id is the path below the art folder without the final .txt. Sources whose remaining name has
// no image extension, such as parts/body.txt, and files outside the folder give "", meaning they
// produce no asset.
TEST(ArtCompiler, SourcePathsMapToAssetIds) {
    EXPECT_EQ(artkit::ArtCompiler::idForSource("/c/art", "/c/art/assets/images/guy.png.txt"), "assets/images/guy.png");
    EXPECT_EQ(artkit::ArtCompiler::idForSource("/c/art", "/c/art/flixel/images/ui/button.png.txt"), "flixel/images/ui/button.png");
    EXPECT_EQ(artkit::ArtCompiler::idForSource("/c/art", "/c/art/assets/images/x.jpg.txt"), "assets/images/x.jpg");
    EXPECT_EQ(artkit::ArtCompiler::idForSource("/c/art", "/c/art/parts/body.txt"), "");
    EXPECT_EQ(artkit::ArtCompiler::idForSource("/c/art", "/c/other/x.png.txt"), "");
}

TEST(ImageFiles, PngRoundTripsExactly) {
    Canvas c(5, 3);
    c.set(0, 0, RED);
    // A half-transparent pixel with uneven colour values: rounding through alpha, as in
    // premultiplied storage, would change them.
    c.set(4, 2, 0x80123456u);
    Canvas back = artkit::decodeImage(artkit::encodePng(c), "x");
    EXPECT_TRUE(back == c);
    EXPECT_EQ(artkit::encodePng(c), artkit::encodePng(back));
}

TEST(ImageFiles, JpegKeepsFullColourResolutionAndIsOpaque) {
    // A one-pixel red/blue checker smears into purple with subsampled chroma.
    Canvas c(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) c.set(x, y, ((x + y) & 1) ? RED : BLUE);
    // JPEG is lossy, so unlike the PNG test this one checks the header bytes and then each pixel
    // within a tolerance.
    std::vector<std::uint8_t> jpg = artkit::encodeJpeg(c);
    ASSERT_GT(jpg.size(), 4u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    // Every component of the frame header samples 1x1.
    bool foundFrame = false;
    // Looks for the baseline frame header (FF C0). The component count is 9 bytes from the marker,
    // after length, precision, height and width. Each component then takes 3 bytes with its
    // sampling factors in the second, hence 11 + 3k; 0x11 means 1x1. Three components end at
    // offset 18, which the loop bound keeps inside the data.
    for (size_t i = 0; i + 18 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            foundFrame = true;
            int components = jpg[i + 9];
            ASSERT_EQ(components, 3);
            for (int k = 0; k < components; ++k) EXPECT_EQ(jpg[i + 11 + 3 * k], 0x11);
            break;
        }
    EXPECT_TRUE(foundFrame);
    Canvas back = artkit::decodeImage(jpg, "x");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color p = back.get(x, y);
            EXPECT_EQ(artkit::alphaOf(p), 255);
            int r = (p >> 16) & 255, b = p & 255;
            if ((x + y) & 1) {
                // The margin of 150 allows for compression loss but not for shared chroma, where
                // red and blue neighbours would come out nearly alike.
                EXPECT_GT(r - b, 150) << x << "," << y;
            } else {
                EXPECT_GT(b - r, 150) << x << "," << y;
            }
        }
}

TEST(ImageFiles, BadBytesGiveAClearError) {
    std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    try {
        artkit::decodeImage(junk, "junk.png");
        FAIL();
    } catch (const artkit::Error& e) {
        // The name passed in has to appear in the message, since the bytes alone don't tell the
        // user which file is bad.
        EXPECT_NE(std::string(e.what()).find("junk.png"), std::string::npos);
    }
    EXPECT_THROW(artkit::decodeImage({}, "empty.png"), artkit::Error);
}

TEST(ArtCompilerProgram, WritesTheImageAndItsDependenciesOrFailsWithThePosition) {
    std::string dir = testing_support::makeTempDir();
    std::string palettePath = dir + "/palette.txt", good = dir + "/good.png.txt", bad = dir + "/bad.png.txt";
    std::ofstream(palettePath) << PALETTE;
    std::ofstream(good) << "size 2 2\nfill red\ntext 0 0 zepto \"a\" white\n";
    std::ofstream(bad) << "size 2 2\nfill purple\n";
    std::string base = std::string(KORVENAL_ARTC_PATH) + " --palette " + palettePath + " --root " + dir +
                       " --fonts " KORVENAL_SOURCE_DIR "/content/fonts";
    // The out folder does not exist yet, so the program has to create it.
    auto ok = testing_support::runProcess(base + " --out " + dir + "/out/good.png --depfile " + dir + "/good.d " + good);
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    std::string png = artkit::readFile(dir + "/out/good.png");
    Canvas c = artkit::decodeImage(std::vector<std::uint8_t>(png.begin(), png.end()), "good");
    EXPECT_EQ(c.get(1, 0), RED);
    std::string dep = artkit::readFile(dir + "/good.d");
    EXPECT_NE(dep.find("good.png.txt"), std::string::npos) << dep;
    // The source draws text, so the font file is listed as a dependency too. Without it a build
    // would not redo the image after a change to the font.
    EXPECT_NE(dep.find("zepto-font-8-export.txt"), std::string::npos) << dep;

    auto failed = testing_support::runProcess(base + " --out " + dir + "/out/bad.png " + bad);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("bad.png.txt:2: unknown colour 'purple'"), std::string::npos) << failed.err;
    // A failed run must leave no output behind, or a build could take the file for a finished
    // image.
    std::ifstream none(dir + "/out/bad.png");
    EXPECT_FALSE(none.good());
}

// The source combines a dithered gradient, noise and a frame copy, and each call compiles from
// scratch. Any dependence on earlier runs or on unseeded randomness would change the bytes.
TEST(ArtCompiler, SameSourceGivesSameBytes) {
    const char* src = "size 16 8\ngrid 8 8\ngradient 0 0 16 8 h red blue\nnoise 0 0 16 8 3 0.3 white\ncopy 0 1 flipx\n";
    EXPECT_EQ(artkit::encodePng(compile(src)), artkit::encodePng(compile(src)));
    EXPECT_EQ(artkit::encodeJpeg(compile(src)), artkit::encodeJpeg(compile(src)));
}
