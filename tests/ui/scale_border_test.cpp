// Whole-pixel scaling of the view and the tiled border: the zoom and offset
// for window sizes, the nine border pieces, what a window shows, and the
// start-up wiring.
#include <gtest/gtest.h>

#include <string>

#include "engine/renderer.hpp"
#include "shell/ApplicationMain.hpp"
#include "startup/Startup.hpp"
#include "shell/Main.hpp"
#include "shell/MyScaleMode.hpp"
#include "shell/ScreenBorder.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace {
// Each tile's pixel tells which tile it is and where in it it lies.
std::shared_ptr<Image> tile(int which) {
    // Red carries the tile, 40, 90, 140 or 190, green the column and blue the row. Steps of 8 over
    // 32 pixels end at 248, so each position keeps a colour of its own within a channel's range.
    auto img = std::make_shared<Image>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) img->set(x, y, argb(255, 40 + which * 50, x * 8, y * 8));
    img->touch();
    return img;
}
// The order gives the number passed to tile(), and at() repeats tile()'s formula to predict a
// pixel, so the two formulas must change together.
enum Tile { FILL, V, H, CORNER };
Color at(Tile t, int x, int y) { return argb(255, 40 + t * 50, x * 8, y * 8); }

struct BorderGame {
    BorderGame() : hg([] { return std::make_shared<State>(); }) {
        assets->addImage(ScreenBorder::FILL_TILE, tile(FILL));
        assets->addImage(ScreenBorder::V_TILE, tile(V));
        assets->addImage(ScreenBorder::H_TILE, tile(H));
        assets->addImage(ScreenBorder::CORNER_TILE, tile(CORNER));
        // The tiles are in the assets before the border is made. The same border then goes to the
        // stage, which draws it, and to the scale mode, which lays it out at each measure.
        border = std::make_shared<ScreenBorder>();
        hg.game().stagePieces.push_back(border);
        hg.game().setScaleMode(std::make_shared<MyScaleMode>(border));
    }
    // Members are built in this order and destroyed in reverse, so the assets exist before the
    // game starts and outlast it.
    testing_support::ScopedAssets assets;
    testing_support::HeadlessGame hg;
    std::shared_ptr<ScreenBorder> border;
};
}  // namespace

TEST(ScaleMode, WindowSizeToZoomAndOffset) {
    BorderGame b;
    // The zoom is the largest whole number at which 160x120 fits, but at least 1; the offset is
    // half of what is left, halves rounded up. For 1366x768 the height allows 6, so the view is
    // 960x720 and the offsets are 406 / 2 = 203 and 48 / 2 = 24. At 641 wide, 1 / 2 becomes 1. A
    // window smaller than the view gets negative offsets, which crop it evenly: (100 - 160) / 2 =
    // -30.
    const struct {
        int w, h, zoom, ox, oy;
    } rows[] = {{640, 480, 4, 0, 0},       {1024, 768, 6, 32, 24}, {1920, 1080, 9, 240, 0}, {1366, 768, 6, 203, 24},
                {300, 300, 1, 70, 90},     {100, 80, 1, -30, -20}, {641, 480, 4, 1, 0},     {160, 120, 1, 0, 0},
                {799, 599, 4, 80, 60},     {0, 0, 1, -80, -60}};
    for (auto& r : rows) {
        // One mode measures all rows in turn, so a value left over from the row before would show
        // up here.
        ScaleMode& mode = *b.hg.game().scaleMode();
        mode.onMeasure(b.hg.game(), r.w, r.h);
        EXPECT_EQ(b.hg.game().viewZoom(), r.zoom) << r.w << "x" << r.h;
        EXPECT_EQ(b.hg.game().viewOffsetX(), r.ox) << r.w << "x" << r.h;
        EXPECT_EQ(b.hg.game().viewOffsetY(), r.oy) << r.w << "x" << r.h;
        EXPECT_EQ(mode.gameSize, (Point{160.0 * r.zoom, 120.0 * r.zoom}));
        EXPECT_EQ(mode.deviceSize, (Point{double(r.w), double(r.h)}));
        EXPECT_EQ(mode.scale, (Point{double(r.zoom), double(r.zoom)}));
    }
}

TEST(ScreenBorder, PiecesFrameTheViewAndTheFillCoversTheWindow) {
    BorderGame b;
    b.hg.game().scaleMode()->onMeasure(b.hg.game(), 1024, 768);
    // At zoom 6 the view covers 960x720 from (32, 24). The 32-pixel pieces lie against its
    // outside: left at 32 - 32 = 0, right at 32 + 960 = 992, top at 24 - 32 = -8, bottom at 24 +
    // 720 = 744.
    const struct {
        int x, y, w, h;
    } expected[] = {
        {0, 0, 1024, 768},                                          // fill
        {0, 24, 32, 720},     {992, 24, 32, 720},                   // left, right
        {32, -8, 960, 32},    {32, 744, 960, 32},                   // top, bottom
        {0, -8, 32, 32},      {992, -8, 32, 32}, {0, 744, 32, 32}, {992, 744, 32, 32}};  // corners
    auto pieces = b.border->pieces();
    ASSERT_EQ(pieces.size(), 9u);
    // Same order as the rectangles above and as pieces(): fill, two sides, top and bottom, four
    // corners.
    const std::shared_ptr<Image> tiles[] = {b.border->_fillTile, b.border->_vTile, b.border->_vTile,
                                            b.border->_hTile,    b.border->_hTile, b.border->_cTile,
                                            b.border->_cTile,    b.border->_cTile, b.border->_cTile};
    for (size_t i = 0; i < 9; ++i) {
        ASSERT_EQ(pieces[i]->shapes().size(), 1u) << i;
        const auto& s = pieces[i]->shapes()[0];
        EXPECT_EQ(pieces[i]->x, expected[i].x) << i;
        EXPECT_EQ(pieces[i]->y, expected[i].y) << i;
        EXPECT_EQ(s.x, 0) << i;
        EXPECT_EQ(s.y, 0) << i;
        EXPECT_EQ(s.w, expected[i].w) << i;
        EXPECT_EQ(s.h, expected[i].h) << i;
        EXPECT_EQ(s.tile, tiles[i]) << i;
    }
    // Redrawn at every measure, not added to.
    b.hg.game().scaleMode()->onMeasure(b.hg.game(), 640, 480);
    // At 640x480 the view fills the window from offset 0, so the left piece ends up wholly outside
    // it.
    EXPECT_EQ(b.border->_leftBorder->x, -32);
    EXPECT_EQ(b.border->_leftBorder->shapes().size(), 1u);
}

TEST(ScreenBorder, EachPieceRepeatsItsTileFromItsOwnCorner) {
    BorderGame b;
    b.hg.platform().setWindowSize(1366, 768);
    // The step lets the game take in the new window size before the zoom is read.
    b.hg.steps(1);
    ASSERT_EQ(b.hg.game().viewZoom(), 6);
    b.hg.game().camera.bgColor = 0xFF000000;
    b.hg.game().render();
    auto win = b.hg.platform().renderer().readWindow();
    ASSERT_EQ(win->width(), 1366);
    ASSERT_EQ(win->height(), 768);
    // The view starts at (203, 24), so the left piece starts at x 171 and the top one at y -8.
    // Window pixel (202, 57) is thus 31 across and 33 down the left piece, which wraps to row 1 of
    // its tile; (203, 0) shows row 8 of the top tile. The fill counts from the window's corner:
    // 1195 mod 32 is 11. The last two probes are the view's first and last pixels.
    const struct {
        int x, y;
        Color c;
    } probes[] = {
        {0, 0, at(FILL, 0, 0)},        {33, 1, at(FILL, 1, 1)},       {170, 767, at(FILL, 10, 31)},
        {171, 24, at(V, 0, 0)},        {202, 57, at(V, 31, 1)},       {1163, 24, at(V, 0, 0)},
        {203, 0, at(H, 0, 8)},         {235, 23, at(H, 0, 31)},       {203, 744, at(H, 0, 0)},
        {171, 0, at(CORNER, 0, 8)},    {1194, 767, at(CORNER, 31, 23)}, {1195, 0, at(FILL, 11, 0)},
        {203, 24, 0xFF000000},         {1162, 743, 0xFF000000},
    };
    for (auto& p : probes) EXPECT_EQ(win->get(p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST(ScreenBorder, StartUpInstallsTheScaleModeAndTheBorder) {
    HeadlessPlatform platform;
    platform.setWindowSize(1024, 768);
    // Set inside the callback, so a run that returns 0 without calling it still fails.
    bool ran = false;
    int rc = Startup::run(platform, [&](DocumentClass& root) {
        Game& game = root.game();
        ran = true;
        EXPECT_NE(dynamic_cast<MyScaleMode*>(game.scaleMode()), nullptr);
        EXPECT_EQ(game.viewZoom(), 6);
        EXPECT_EQ(game.viewOffsetX(), 32);
        EXPECT_EQ(game.viewOffsetY(), 24);
        ASSERT_FALSE(game.stagePieces.empty());
        auto border = std::dynamic_pointer_cast<ScreenBorder>(game.stagePieces.front());
        ASSERT_NE(border, nullptr);
        // The offset 24 less the tile's 32: the border has already been laid out for the window
        // when the callback runs.
        EXPECT_EQ(border->_topBorder->y, -8);
        // A resize re-measures and redraws the border.
        platform.setWindowSize(1920, 1080);
        // The resize is fetched and handed to the game by hand, as no frame is stepped inside the
        // callback.
        std::vector<InputEvent> events;
        platform.pollEvents(events);
        for (auto& e : events) game.handleEvent(e);
        EXPECT_EQ(game.viewZoom(), 9);
        // 1920x1080 gives zoom 9 and offset 240, and 240 - 32 = 208.
        EXPECT_EQ(border->_leftBorder->x, 208);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(ran);
}

TEST(ScreenBorder, IsDrawnOnceAndShowsOnlyWhereTheViewLeavesTheWindowUncovered) {
    // The border is drawn once into a picture of its own and copied where
    // the window shows it; without render targets it is drawn every frame,
    // all of it: the window must show the same pixels either way.
    BorderGame b;
    // Call it right after a render: it first reads the window as that render left it, then renders
    // the same state without the view target and counts the pixels that differ. The target is
    // switched back on for the renders that follow.
    auto sameAsDrawnWhole = [&](const std::string& what) {
        Renderer& r = b.hg.platform().renderer();
        auto kept = r.readWindow();
        r.setUseViewTarget(false);
        b.hg.game().render();
        auto whole = r.readWindow();
        r.setUseViewTarget(true);
        int differ = 0;
        for (size_t i = 0; i < kept->pixels().size(); ++i) differ += kept->pixels()[i] != whole->pixels()[i];
        EXPECT_EQ(differ, 0) << what;
    };
    // Covered sizes are exact multiples of 160x120 (8 and 6 times). 1000x500 gets zoom 4 and
    // leaves strips on all four sides, 180 wide and 10 high.
    const struct {
        int w, h;
        bool covered;
    } sizes[] = {{1366, 768, false}, {1280, 960, true}, {1000, 500, false}, {960, 720, true}};
    for (const auto& s : sizes) {
        const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
        b.hg.platform().setWindowSize(s.w, s.h);
        b.hg.steps(1);
        b.hg.game().camera.bgColor = 0xFF000000;
        Renderer& r = b.hg.platform().renderer();
        b.hg.game().render();
        // Drawn again unchanged: the view's background, its copy and at most four strips.
        b.hg.game().render();
        // Two calls for the view alone, plus one for each of the four strips when the border
        // shows.
        EXPECT_LE(r.drawCalls(), s.covered ? 2 : 6) << what;
        sameAsDrawnWhole(what);
    }
    // New pixels in a tile make the border's picture again.
    b.hg.platform().setWindowSize(1366, 768);
    b.hg.steps(1);
    b.hg.game().render();
    // No measure or step comes between this and the render, so the render itself has to notice the
    // changed tile. Window pixel (0, 0) shows the fill tile's first pixel, which lies in the
    // repainted square.
    b.border->_fillTile->fillRect(0, 0, 8, 8, 0xFF00FF00);
    b.hg.game().render();
    EXPECT_EQ(b.hg.platform().renderer().readWindow()->get(0, 0), 0xFF00FF00u);
    sameAsDrawnWhole("a tile changed");
}
