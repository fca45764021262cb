// Tile blocks (seeded fill, empties, clipped edges, very large blocks drawn
// correctly), colour helpers, colour transforms and vertical gradients.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/color.hpp"
#include "engine/random.hpp"
#include "engine/tileblock.hpp"
#include "view_fixture.hpp"

using namespace engine;

namespace {

// Four 8x8 tiles in a row, every pixel different: (40t + 4i, 16j, 100).
std::shared_ptr<Image> patternTiles() {
    // Red stays unique per tile and column, because 4i ends at 28, short of the step of 40 between
    // tiles, and the largest value, 40 * 3 + 28 = 148, fits a channel. A single pixel therefore
    // tells which tile, column and row it came from.
    auto img = std::make_shared<Image>(32, 8);
    for (int t = 0; t < 4; ++t)
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) img->set(8 * t + i, j, argb(255, 40 * t + 4 * i, 16 * j, 100));
    return img;
}

TEST(TileBlock, TheSameSeedGivesTheSameBlock) {
    // Each block gets a generator of its own, since a shared one would carry its state from one
    // fill into the next and a and b could no longer match.
    Random r1(42), r2(42), r3(43);
    TileBlock a(0, 0, 64, 64), b(0, 0, 64, 64), c(0, 0, 64, 64);
    auto tiles = patternTiles();
    a.loadTiles(tiles, 8, 8, 2, &r1);
    b.loadTiles(tiles, 8, 8, 2, &r2);
    c.loadTiles(tiles, 8, 8, 2, &r3);
    std::vector<int> ca, cb, cc;
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col) {
            ca.push_back(a.cellTile(col, r));
            cb.push_back(b.cellTile(col, r));
            cc.push_back(c.cellTile(col, r));
        }
    EXPECT_EQ(ca, cb);
    EXPECT_NE(ca, cc);
}

// A cell is drawn evenly from the tiles plus the empties, so the blank share is empties / (empties
// + 4): 4 / 8 = 0.5 and 12 / 16 = 0.75. The fixed seed keeps the sample repeatable.
TEST(TileBlock, EmptiesSetTheShareOfBlankCells) {
    struct Case {
        int empties;
        double blankShare;
    } cases[] = {{0, 0.0}, {4, 0.5}, {12, 0.75}};
    for (auto c : cases) {
        SCOPED_TRACE(c.empties);
        Random rnd(7);
        TileBlock block(0, 0, 800, 800);  // 10 000 cells
        block.loadTiles(patternTiles(), 8, 8, c.empties, &rnd);
        int blank = 0;
        std::vector<int> perTile(4, 0);
        for (int r = 0; r < block.rows(); ++r)
            for (int col = 0; col < block.columns(); ++col) {
                const int t = block.cellTile(col, r);
                // A negative index marks a blank cell and must be sorted out before it is used to
                // index perTile.
                if (t < 0) ++blank;
                else ++perTile[static_cast<size_t>(t)];
            }
        // With 10 000 cells the standard deviation of a share is at most 0.005, so 0.02 leaves
        // about four deviations of room.
        EXPECT_NEAR(blank / 10000.0, c.blankShare, 0.02);
        // The four tiles split what the blanks leave: with 12 empties each gets 0.25 / 4 = 0.0625
        // of the cells.
        const double perTileShare = (1 - c.blankShare) / 4;
        for (int n : perTile) EXPECT_NEAR(n / 10000.0, perTileShare, 0.02);
    }
}

// The cell counts round up, 20 / 8 to 3 columns and 12 / 8 to 2 rows, while the block and its
// composed image keep the requested 20x12 and do not grow to 24x16.
TEST(TileBlock, EdgeCellsAreClipped) {
    Random rnd(1);
    TileBlock block(0, 0, 20, 12);
    block.loadTiles(patternTiles(), 8, 8, 0, &rnd);
    EXPECT_EQ(block.columns(), 3);
    EXPECT_EQ(block.rows(), 2);
    EXPECT_DOUBLE_EQ(block.width, 20);
    auto img = block.compose();
    ASSERT_EQ(img->width(), 20);
    ASSERT_EQ(img->height(), 12);
    // The last column shows the left 4 pixels of its tile, the last row the top 4.
    const int t = block.cellTile(2, 1);
    auto tiles = patternTiles();
    // Pixel (19, 11) lies in cell (2, 1), which starts at (16, 8), so it must show pixel (3, 3) of
    // that cell's tile.
    EXPECT_EQ(img->get(19, 11), tiles->get(8 * t + 3, 3));

    ViewFixture fx;
    auto shown = std::make_shared<TileBlock>(0, 0, 20, 12);
    // Seeding with 1 again repeats the layout of the first block, which lets its composed image
    // serve as the expected picture for the drawn one.
    Random again(1);
    shown->loadTiles(patternTiles(), 8, 8, 0, &again);
    fx.state().add(shown);
    auto view = fx.view();
    // The scan runs two pixels past the block on both axes, so a cell drawn at its full 8x8 size
    // would show up against the black background.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 22; ++x) {
            const Color want = x < 20 && y < 12 ? img->get(x, y) : colors::BLACK;
            ASSERT_EQ(view->get(x, y), want) << x << "," << y;
        }
}

// A block far larger than any texture limit, seen through the view at several
// places, draws exactly the tiles its cells hold.
TEST(TileBlock, VeryLargeBlocksDrawCorrectly) {
    testing_support::ScopedAssets assets;
    assets->addImage("assets/images/test-pattern.png", patternTiles());
    ViewFixture fx;
    auto block = std::make_shared<TileBlock>(0, 0, 2400, 3200);
    // No generator is passed, so the layout is not fixed by the test; the expected pixels are read
    // back through cellTile instead.
    block->loadTiles("assets/images/test-pattern.png", 8, 8, 1);
    fx.state().add(block);
    auto tiles = patternTiles();
    // The view is 160x120. The second scroll starts inside a tile (1190 % 8 = 6, 1500 % 8 = 4),
    // the third ends exactly at the corner (2240 + 160 = 2400, 3080 + 120 = 3200), and the last
    // leaves only 100 columns and 50 rows of block in view.
    const Point scrolls[] = {{0, 0}, {1190, 1500}, {2240, 3080}, {2300, 3150}};
    for (auto s : scrolls) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        fx.game().camera.scroll = s;
        auto view = fx.view();
        // Mismatches are counted and checked once per scroll, which keeps a bad draw from printing
        // up to 19 200 separate failures.
        int mismatches = 0;
        for (int vy = 0; vy < 120; ++vy)
            for (int vx = 0; vx < 160; ++vx) {
                const int px = vx + toInt(s.x), py = vy + toInt(s.y);
                Color want = colors::BLACK;
                // Only the right and bottom limits need a check, as no scroll is negative. Beyond
                // them, and in blank cells, the background stays black.
                if (px < 2400 && py < 3200) {
                    const int t = block->cellTile(px / 8, py / 8);
                    if (t >= 0) want = tiles->get(8 * t + px % 8, py % 8);
                }
                if (view->get(vx, vy) != want) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// The four factors apply to red, green, blue and alpha. A negative factor must clamp green to 0
// and not wrap around, and the constant blue of 100 doubles to 200.
TEST(TileBlock, AColourTransformChangesOnlyItsOwnPixels) {
    testing_support::ScopedAssets assets;
    assets->addImage("assets/images/test-pattern.png", patternTiles());
    Random rnd(3);
    TileBlock block(0, 0, 16, 8);
    // With no empties both cells hold an opaque tile, which the checks for blue 200 and alpha 255
    // on every pixel depend on.
    block.loadTiles("assets/images/test-pattern.png", 8, 8, 0, &rnd);
    auto before = block.compose();
    block.colorTransform(0.5, -0.1, 2, 1);
    auto after = block.compose();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const Color b = before->get(x, y), a = after->get(x, y);
            // The pattern's reds are all multiples of 4, so halving them is exact and the check
            // does not depend on rounding.
            EXPECT_EQ(redOf(a), redOf(b) / 2);
            EXPECT_EQ(greenOf(a), 0);
            EXPECT_EQ(blueOf(a), 200);
            EXPECT_EQ(alphaOf(a), 255);
        }
    // The shared image of the id is untouched.
    EXPECT_TRUE(Graphics::get("assets/images/test-pattern.png")->equalPixels(*patternTiles()));
}

// Hue is in degrees and wraps, so 360 equals 0 and -120 equals 240. Channels round to nearest: hue
// 30 puts green at 127.5, which becomes 0x80, and an alpha of 0.5 does the same.
TEST(Colors, FromHsb) {
    struct Case {
        double h, s, b, a;
        Color want;
    } cases[] = {
        {0, 1, 1, 1, 0xFFFF0000},   {120, 1, 1, 1, 0xFF00FF00}, {240, 1, 1, 1, 0xFF0000FF},
        {60, 1, 1, 1, 0xFFFFFF00},  {360, 1, 1, 1, 0xFFFF0000}, {-120, 1, 1, 1, 0xFF0000FF},
        {30, 1, 1, 1, 0xFFFF8000},  {0, 0, 1, 1, 0xFFFFFFFF},   {200, 1, 0, 1, 0xFF000000},
        {300, 0.5, 1, 0.5, 0x80FF80FF},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(fromHSB(c.h, c.s, c.b, c.a), c.want);
    }
}

// The factor is the share of lightness taken away: 0.2 leaves 255 * 0.8 = 204 = 0xCC. Factors
// below 0 act as 0 and factors above 1 give black, while an alpha of 0x80 passes through
// unchanged.
TEST(Colors, DarkeningScalesLightnessAndKeepsAlpha) {
    struct Case {
        Color in;
        double f;
        Color want;
    } cases[] = {
        {0xFFFFFFFF, 0.2, 0xFFCCCCCC}, {0xFFFFFFFF, 0, 0xFFFFFFFF},  {0xFFFFFFFF, -0.5, 0xFFFFFFFF},
        {0xFFFFFFFF, 3, 0xFF000000},   {0x80FFFFFF, 0.5, 0x80808080}, {0xFFFF0000, 0.5, 0xFF800000},
        {0xFF000000, 0.5, 0xFF000000},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(getDarkened(c.in, c.f), c.want);
    }
}

TEST(Colors, VerticalGradientsInterpolateAtRowCentres) {
    // Two stops over four rows, the first at the bottom edge.
    auto up = verticalGradient(3, 4, {0xFF000000, 0xFFFFFFFF}, GradientDirection::BOTTOM_UP);
    // Row 0 is the top row, so with the first stop at the bottom it is the brightest: 255 * 7/8 =
    // 223.1 gives 223, and 255 * 3/8 = 95.6 rounds up to 96.
    const unsigned upRows[] = {223, 159, 96, 32};  // row centres 7/8, 5/8, 3/8, 1/8 of the way up
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(up->get(0, j), argb(255, upRows[j], upRows[j], upRows[j])) << j;
        EXPECT_EQ(up->get(2, j), up->get(0, j));
    }
    auto down = verticalGradient(1, 4, {0xFF000000, 0xFFFFFFFF}, GradientDirection::TOP_DOWN);
    // Reversed, the top row's centre is 1/8 of the way from black to white: 31.9 rounds to 32, or
    // 0x20.
    EXPECT_EQ(down->get(0, 0), 0xFF202020u);
    // Alpha is interpolated as a channel of its own (straight alpha).
    auto fade = verticalGradient(1, 2, {0x00FFFFFF, 0xFFFFFFFF, 0x00FFFFFF}, GradientDirection::TOP_DOWN);
    // Three stops put the opaque one in the middle. Each of the two row centres is halfway between
    // a clear and the opaque stop, so alpha is 127.5, rounded to 0x80, and white stays undimmed.
    EXPECT_EQ(fade->get(0, 0), 0x80FFFFFFu);
    EXPECT_EQ(fade->get(0, 1), 0x80FFFFFFu);
    // Overlaid on a transparent graphic it is the gradient itself.
    Image canvas(2, 4);
    overlayVerticalGradient(canvas, {0xFF000000, 0xFFFFFFFF}, GradientDirection::BOTTOM_UP);
    EXPECT_TRUE(canvas.equalPixels(*verticalGradient(2, 4, {0xFF000000, 0xFFFFFFFF}, GradientDirection::BOTTOM_UP)));
}

TEST(Colors, ATallGradientSpriteDrawsItsRowsAcrossItsWidth) {
    const std::vector<Color> sky = {0xFFFCFEFF, 0xFF00CCFF, 0xFF00CCFF, 0xFF0066FF, 0xFF0066FF, 0xFF000099,
                                    0xFF000099, 0xFF000034, 0xFF000034, 0xFF000000, 0xFF000000};
    auto g = std::make_shared<GradientSprite>(0, 0, 384, 3200, sky, GradientDirection::BOTTOM_UP);
    // Only one column of pixels is stored, since a row has a single colour; the sprite's width of
    // 384 is applied when it is drawn.
    EXPECT_EQ(g->pixels()->width(), 1);
    EXPECT_DOUBLE_EQ(g->width, 384);
    EXPECT_DOUBLE_EQ(g->height, 3200);
    // Eleven stops make ten bands of 320 rows. Row 3199 is the lowest, and its centre lies half a
    // row above the bottom edge, so it is 0.5 / 320 into the first band.
    EXPECT_EQ(g->rowColor(3199), interpolateColor(sky[0], sky[1], 0.5 / 320));
    ViewFixture fx;
    fx.state().add(g);
    // The horizontal scroll of 230 shows x up to 389, six columns past the sprite, and the last
    // vertical scroll shows ten rows below it, so both edges are checked against black.
    for (double sy : {0.0, 1500.0, 3090.0}) {
        fx.game().camera.scroll = {230, sy};
        auto view = fx.view();
        int mismatches = 0;
        for (int vy = 0; vy < 120; ++vy)
            for (int vx = 0; vx < 160; ++vx) {
                const int py = vy + toInt(sy), px = vx + 230;
                const Color want = px < 384 && py < 3200 ? g->rowColor(py) : colors::BLACK;
                if (view->get(vx, vy) != want) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << sy;
    }
}

}  // namespace
