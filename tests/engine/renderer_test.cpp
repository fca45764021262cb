// The renderer's view target: the view drawn at 1x into a texture and copied
// into the window at the zoom. It must show exactly what drawing each image
// straight into the window showed at zoom 1 (the direct path), whatever it
// does to be quick: tile layers kept as pictures, flat colours as filled
// rectangles, big stretched images cut to the view, only changed pixels
// uploaded, draws out of view dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/color.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/image.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/random.hpp"
#include "engine/renderer.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"
#include "engine/tileblock.hpp"
#include "engine/tilemap.hpp"
#include "test_support.hpp"

using namespace engine;

namespace {

// A 4 x 2 sheet of 8 x 8 tiles, each its own pattern, with see-through and
// half-transparent pixels, so any tile or pixel out of place shows.
std::shared_ptr<Image> tileSheet() {
    auto img = std::make_shared<Image>(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const int t = (y / 8) * 4 + x / 8;
            const unsigned a = (x + y) % 5 == 0 ? 0 : ((x * 3 + y) % 4 == 0 ? 128 : 255);
            img->set(x, y, argb(a, 30 * t + x % 8 * 3, 200 - y % 8 * 20, (x * 7 + y * 13) & 255));
        }
    return img;
}

// "0,1,2,...": a map of cols x rows whose cells run through the sheet, some empty.
std::string mapText(int cols, int rows) {
    std::string s;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            s += std::to_string((c * 5 + r * 3) % 10);  // 8 and 9 lie past the sheet: nothing drawn
            if (c + 1 < cols) s += ',';
        }
        s += '\n';
    }
    return s;
}

// A view drawn on a renderer of each path; the same objects go to both.
struct TwoPaths {
    HeadlessPlatform target{1}, direct{1};
    Group scene;
    Camera camera{160, 120};
    Point shake;
    TwoPaths() {
        target.createWindow(WindowSpec{});
        direct.createWindow(WindowSpec{});
        direct.renderer().setUseViewTarget(false);
        EXPECT_TRUE(target.renderer().usesViewTarget());
    }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> member) {
        scene.add(member);
        return member;
    }
    void scroll(double x, double y, double shakeX = 0, double shakeY = 0) {
        camera.scroll = {x, y};
        shake = {shakeX, shakeY};
    }
    // The view on both paths (target first), drawn as the game draws a
    // frame: its background, then the scene with the camera's shake.
    std::pair<std::shared_ptr<Image>, std::shared_ptr<Image>> pictures() {
        auto draw = [&](HeadlessPlatform& platform) {
            Renderer& r = platform.renderer();
            r.beginFrame(0xFF102030);
            r.fillRect({0, 0, 160, 120}, 0xFF203040);
            r.setShake(shake.x, shake.y);
            scene.draw(r, camera);
            r.setShake(0, 0);
            r.endFrame();
            return r.readView();
        };
        auto t = draw(target);
        return {t, draw(direct)};
    }
};

void expectSamePixels(const Image& a, const Image& b, const std::string& what) {
    ASSERT_EQ(a.width(), b.width()) << what;
    ASSERT_EQ(a.height(), b.height()) << what;
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.get(x, y) != b.get(x, y) && differ++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differ, 0) << what << ": first at (" << firstX << ", " << firstY << ")";
}

// Camera positions that put the first cells at whole, fractional, negative
// and near-whole positions, with and without shake.
const struct {
    double x, y, shakeX, shakeY;
} SCROLLS[] = {
    {0, 0, 0, 0},        {4, 3, 0, 0},          {4.5, 3.25, 0, 0},    {-6.5, -2.75, 0, 0},  {13.999, 7.0001, 0, 0},
    {100.3, 41.6, 0, 0}, {100.3, 41.6, 2.5, -1.5}, {57, 12, -3.25, 2}, {200.75, 90.5, 0, 0}, {-40, -30, 0.5, 0.5},
};

}  // namespace

TEST(ViewTarget, TileLayersLandWhereTileByTileDrawingPutThem) {
    TwoPaths paths;
    auto sheet = tileSheet();
    const std::string text = mapText(45, 30);
    auto map = paths.add(std::make_shared<Tilemap>());
    map->loadMapFromCSV(text, sheet, 8, 8, 1, 100);
    map->x = 3.5;
    map->y = -2.25;
    // A far layer scrolling at half speed over the map.
    auto block = paths.add(std::make_shared<TileBlock>(-10.5, 5, 300, 200));
    Random rnd(7);
    block->loadTiles(sheet, 8, 8, 3, &rnd);
    block->scrollFactor = {0.5, 0.5};
    for (auto& s : SCROLLS) {
        paths.scroll(s.x, s.y, s.shakeX, s.shakeY);
        auto [target, direct] = paths.pictures();
        const std::string what = "scroll " + std::to_string(s.x) + "," + std::to_string(s.y) + " shake " +
                                 std::to_string(s.shakeX) + "," + std::to_string(s.shakeY);
        expectSamePixels(*target, *direct, what);
        // Each layer came as a few copies (the rest of the grid, a shifted
        // first row and column and their corner), not a draw per tile; the
        // direct path drew hundreds. Two fills: the view's clear and background.
        EXPECT_LE(paths.target.renderer().drawCalls(), 2 + 2 * 4 + 1) << what;
        EXPECT_GT(paths.direct.renderer().drawCalls(), 300) << what;
    }
}

TEST(ViewTarget, ALayerFollowsTilesThatChangeAndAnimate) {
    TwoPaths paths;
    auto map = paths.add(std::make_shared<Tilemap>());
    map->loadMapFromCSV(mapText(30, 20), tileSheet(), 8, 8, 1, 100);
    std::vector<std::optional<SpecialTile>> special(30 * 20);
    special[2 * 30 + 3] = SpecialTile{0, {1, 2, 3, 4}, 30, true};  // a new frame every other step
    map->setSpecialTiles(special);
    paths.scroll(1.5, 2.5);
    for (int step = 0; step < 6; ++step) {
        // A tile taken away in view, one put where there was none, one changed out of view.
        if (step == 2) map->setTile(5, 4, 0);
        if (step == 3) map->setTile(6, 6, 3);
        if (step == 4) map->setTile(28, 18, 1);
        map->update(STEP);
        auto [target, direct] = paths.pictures();
        expectSamePixels(*target, *direct, "step " + std::to_string(step));
    }
    paths.scroll(100, 60);  // the cell changed out of view comes into view
    auto [target, direct] = paths.pictures();
    expectSamePixels(*target, *direct, "after scrolling to the far cell");
}

TEST(ViewTarget, FlatColoursStretchedColumnsAndTransformedSpritesDrawAsBefore) {
    TwoPaths paths;
    // The room-sized black backdrop of the rocket levels.
    auto black = paths.add(std::make_shared<Sprite>(0, 0));
    black->makeGraphic(1120, 300, 0xFF000000);
    black->scrollFactor = {0, 0};
    // A tall sky of one stretched column, far above and below the view.
    paths.add(std::make_shared<GradientSprite>(0, -1400.37, 160, 3200,
                                               std::vector<Color>{0xFFFCFEFF, 0xFF00CCFF, 0xFF0066FF, 0xFF000033},
                                               GradientDirection::BOTTOM_UP));
    auto box = paths.add(std::make_shared<Sprite>(40.6, -5.3));
    box->makeGraphic(30, 12, 0xFF40C080);
    box->scale = {1.5, 0.75};
    auto glass = paths.add(std::make_shared<Sprite>(90.2, 60.7));
    glass->makeGraphic(20, 20, 0x8040C0FF);  // see-through: blended as an image
    glass->angle = 30;
    auto sheet = paths.add(std::make_shared<Sprite>(-12.5, 100.5));
    sheet->loadImage(tileSheet());
    sheet->flipX = true;
    sheet->setAlpha(0.6);
    for (auto& s : SCROLLS) {
        paths.scroll(s.x, s.y, s.shakeX, s.shakeY);
        auto [target, direct] = paths.pictures();
        expectSamePixels(*target, *direct, "scroll " + std::to_string(s.x) + "," + std::to_string(s.y));
    }
}

// Unrotated pictures at fractional places land on the view pixel viewPixel
// gives (truncated toward zero, as the simulator always showed them): the
// same picture as at that whole place, on the view target and on the direct
// path at zoom 2, where a half pixel would otherwise be a whole window pixel.
TEST(ViewTarget, UnrotatedPicturesAtFractionalPlacesLandOnWholeViewPixels) {
    const struct {
        double x, y;
        int pixelX, pixelY;
    } PLACES[] = {
        {64.5, 10.25, 64, 10}, {64.75, 10.99, 64, 10}, {-0.5, -0.75, 0, 0},
        {-1.5, 3.5, -1, 3},    {63.99999999, 5, 64, 5},  {150.5, 112.5, 150, 112},
    };
    // The pause's 31-px button, a mirrored one, a see-through one and a flat colour.
    auto sprite = [](int kind, double x, double y) {
        auto s = std::make_shared<Sprite>(x, y);
        if (kind == 3) s->makeGraphic(31, 14, 0xFF40C080);
        else s->loadImage(tileSheet()->sub(0, 0, 31, 14));
        s->flipX = kind == 1;
        if (kind == 2) s->setAlpha(0.6);
        return s;
    };
    for (const auto& place : PLACES) {
        for (int kind = 0; kind < 4; ++kind) {
            for (bool viewTarget : {true, false}) {
                HeadlessPlatform atPlace(2), atPixel(2);
                atPlace.createWindow(WindowSpec{});
                atPixel.createWindow(WindowSpec{});
                atPlace.renderer().setUseViewTarget(viewTarget);
                atPixel.renderer().setUseViewTarget(viewTarget);
                Camera camera{160, 120};
                auto draw = [&](HeadlessPlatform& platform, double x, double y) {
                    Renderer& r = platform.renderer();
                    r.beginFrame(0xFF102030);
                    r.fillRect({0, 0, 160, 120}, 0xFF203040);
                    sprite(kind, x, y)->draw(r, camera);
                    r.endFrame();
                    return r.readWindow();
                };
                const std::string what = "kind " + std::to_string(kind) + ", " +
                                         (viewTarget ? "view target" : "direct path") + " at " +
                                         std::to_string(place.x) + "," + std::to_string(place.y);
                expectSamePixels(*draw(atPlace, place.x, place.y), *draw(atPixel, place.pixelX, place.pixelY), what);
            }
        }
        EXPECT_EQ(viewPixel(place.x), place.pixelX);
    }
    EXPECT_EQ(viewPixel(std::nan("")), 0);
    EXPECT_EQ(viewPixel(1e300), std::numeric_limits<int>::max());
}

TEST(ViewTarget, TheWindowShowsTheViewAtTheZoomInsideTheBorder) {
    testing_support::HeadlessGame hg([] { return std::make_shared<State>(); }, 3);
    hg.platform().setWindowSize(530, 400);  // zoom 3, view at (25, 20), an odd margin
    hg.steps(1);
    ASSERT_EQ(hg.game().viewZoom(), 3);
    auto s = std::make_shared<Sprite>(10.5, 20.25);
    s->loadImage(tileSheet());
    s->angle = 10;
    hg.game().state()->add(s);
    hg.game().render();
    Renderer& r = hg.platform().renderer();
    auto view = r.readView();
    auto window = r.readWindow();
    ASSERT_EQ(view->width(), 160);
    const int ox = static_cast<int>(hg.game().viewOffsetX()), oy = static_cast<int>(hg.game().viewOffsetY());
    EXPECT_EQ(ox, 25);
    EXPECT_EQ(oy, 20);
    int differ = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x)
            if (window->get(ox + x, oy + y) != view->get(x / 3, y / 3)) ++differ;
    EXPECT_EQ(differ, 0);
    // Around the view: the window's own colour, no view pixel.
    const Color outside = 0xFF000000u | 0x001122u;
    for (auto [x, y] : {std::pair{ox - 1, oy}, {ox + 480, oy + 359}, {ox, oy - 1}, {ox + 479, oy + 360}})
        EXPECT_EQ(window->get(x, y) & 0xFFFFFFu, outside & 0xFFFFFFu) << x << "," << y;
}

TEST(ViewTarget, DrawsOutOfViewMakeNoTexture) {
    HeadlessPlatform platform(1);
    platform.createWindow(WindowSpec{});
    Renderer& r = platform.renderer();
    auto img = tileSheet();
    // A 32 x 16 image at (x, y), turned about the origin.
    const struct {
        double x, y, angle, originX;
        bool drawn;
    } cases[] = {
        {200, 10, 0, 16, false},     {-33, 10, 0, 16, false}, {10, 121, 0, 16, false}, {10, -17, 0, 16, false},
        {-31.5, -15.5, 0, 16, true},  // a corner pixel in view
        {-40, -20, 45, 16, false},
        {-33, 10, 180, 32, true},  // turned about its right end, it swings into view
    };
    for (auto& c : cases) {
        r.beginFrame(colors::BLACK);
        const size_t before = r.cachedTextures();
        DrawParams p;
        p.x = c.x;
        p.y = c.y;
        p.angle = c.angle;
        p.originX = c.originX;
        p.originY = 8;
        r.drawImage(*img, {0, 0, 32, 16}, p);
        EXPECT_EQ(r.cachedTextures() > before, c.drawn) << c.x << "," << c.y << " angle " << c.angle;
        r.endFrame();
        img = tileSheet();  // a new picture for the next case
    }
}

TEST(ViewTarget, AnImageChangedInPartShowsItsNewPixels) {
    // Each change is drawn on a renderer that still holds the old texture and
    // on a fresh one that uploads everything: the two must agree.
    const struct {
        const char* what;
        void (*change)(Image&);
    } changes[] = {
        {"fillRect", [](Image& i) { i.fillRect(3, 4, 5, 2, 0xFFFF0000); }},
        {"copyFrom", [](Image& i) { i.copyFrom(*tileSheet(), 8, 0, 8, 8, 20, 6); }},
        {"blendFrom", [](Image& i) { i.blendFrom(*tileSheet(), 0, 8, 6, 6, 28, 12, 0.5); }},
        {"two parts", [](Image& i) {
             i.fillRect(0, 0, 2, 2, 0xFF00FF00);
             i.fillRect(30, 14, 2, 2, 0xFF0000FF);
         }},
        {"written whole", [](Image& i) {
             i.pixels()[40] = 0xFFFFFFFF;
             i.touch();
         }},
    };
    for (auto& c : changes) {
        HeadlessPlatform kept(1), fresh(1);
        kept.createWindow(WindowSpec{});
        fresh.createWindow(WindowSpec{});
        auto img = tileSheet();
        auto draw = [&](HeadlessPlatform& platform) {
            Renderer& r = platform.renderer();
            r.beginFrame(colors::BLACK);
            DrawParams p;
            p.x = 10;
            p.y = 10;
            r.drawImage(*img, {0, 0, 32, 16}, p);
            r.endFrame();
            return r.readView();
        };
        draw(kept);
        c.change(*img);
        auto changed = draw(kept);  // before the fresh renderer marks the image uploaded
        expectSamePixels(*changed, *draw(fresh), c.what);
    }
}

TEST(ViewTarget, LayersOfManySizesTakeTargetsThatStartTransparent) {
    // Some renderers keep storage for every target size they ever made: there
    // a layer takes a target of a few size classes, given back when released
    // (the window tour measures that on OpenGL). The software renderer keeps
    // nothing per size: each layer has a target of its own size, made anew.
    HeadlessPlatform platform(1);
    platform.createWindow(WindowSpec{});
    Renderer& r = platform.renderer();
    auto sheet = tileSheet();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            r.beginFrame(0xFF203040);
            r.endFrame();
        }
    };
    const double at[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144, 152};
    for (int k = 0; k < 12; ++k) {
        // Every layer a size of its own, each filled with opaque tiles, then left.
        const int w = 90 + 5 * k, h = 50 + 3 * k;
        bool fresh = false;
        const auto id = newTextureId();
        ASSERT_TRUE(r.prepareLayer(id, w, h, fresh));
        ASSERT_TRUE(fresh);
        for (int y = 0; y < h; y += 8)
            for (int x = 0; x < w; x += 8) r.putLayer(id, sheet.get(), {8, 0, 8, 8}, x, y);
        frames(182);
    }
    EXPECT_EQ(r.targetsMade(), 12);
    EXPECT_EQ(r.pooledTargets(), 0u);
    // A target taken again shows nothing of its last layer: only the one cell put.
    bool fresh = false;
    const auto id = newTextureId();
    ASSERT_TRUE(r.prepareLayer(id, 100, 60, fresh));
    r.putLayer(id, sheet.get(), {0, 0, 8, 8}, 16, 8);
    r.beginFrame(0xFF000000);
    r.fillRect({0, 0, 160, 120}, 0xFF203040);
    ASSERT_TRUE(r.drawLayer(id, 8, 8, 0, 0, std::span(at, 13), std::span(at, 8)));
    r.endFrame();
    auto view = r.readView();
    int shown = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (view->get(x, y) != 0xFF203040u) {
                ++shown;
                EXPECT_TRUE(x >= 16 && x < 24 && y >= 8 && y < 16) << x << "," << y;
            }
    EXPECT_GT(shown, 0);
}

TEST(ViewTarget, OpaqueAndEmptyCellsOfALayerLandAsTileByTile) {
    // An opaque sheet: a layer of it is copied plainly where all it shows is
    // opaque, and its empty rows and columns are left out of the copy.
    auto opaque = tileSheet();
    for (auto& c : opaque->pixels()) c |= 0xFF000000u;
    opaque->touch();
    const struct {
        const char* what;
        std::string text;
    } maps[] = {
        {"all opaque", mapText(8, 6)},
        // A block of tiles in the middle of empty rows and columns, one see-through cell in it.
        {"framed", "0,0,0,0,0,0\n0,1,2,3,0,0\n0,4,5,0,2,0\n0,1,9,3,4,0\n0,0,0,0,0,0\n"},
    };
    for (const auto& m : maps) {
        TwoPaths paths;
        auto map = paths.add(std::make_shared<Tilemap>());
        map->loadMapFromCSV(m.text, opaque, 8, 8, 1, 100);
        // Beside it, the same map of the see-through sheet.
        auto mixed = paths.add(std::make_shared<Tilemap>());
        mixed->loadMapFromCSV(m.text, tileSheet(), 8, 8, 1, 100);
        mixed->x = 30;
        mixed->y = 20;
        for (auto& s : SCROLLS) {
            paths.scroll(s.x / 8, s.y / 8, s.shakeX, s.shakeY);
            auto [target, direct] = paths.pictures();
            expectSamePixels(*target, *direct, std::string(m.what) + " scroll " + std::to_string(s.x));
        }
    }
}

// Rotated pieces on the software renderer are kept as SDL turned them and
// blitted from there from their second sight on (from their first when the
// image's pieces mostly come back): every frame must still show what SDL
// draws turning the piece itself (the direct path keeps nothing). Each case
// draws a sprite over frames whose angle, frame or pixels change and come
// back, so first sights, kept pictures and pictures of old pixels all meet
// the same comparison. A first sight not drawn again the next frame is
// forgotten, and one-off angles drawn by the hundred must not keep a piece
// that comes back from being kept.
TEST(ViewTarget, RotatedPiecesKeptTurnedLandAsSDLTurnsThem) {
    constexpr double HIDDEN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double x, y;
        std::vector<double> angles;  // one per frame (HIDDEN: not drawn)
        double scale = 1, alpha = 1;
        Color tint = colors::WHITE;
        BlendMode blend = BlendMode::NORMAL;
        bool flipX = false, animated = false, repaint = false;
        bool binary = false;  // every pixel opaque or clear (kept by a blended turn)
        int oneOffs = 0;      // pieces at angles never drawn again, drawn first every frame
        int kept = -1;        // pieces kept at the end (-1: some)
    } CASES[] = {
        {"plain, angles that come back", 40.5, 30.25, {30, 30, 30, 45, 30, 45, 45}},
        {"negative fractional place", -6.75, -3.5, {12.5, 12.5, 12.5, 200, 12.5}},
        {"past the far edges", 150.25, 112.75, {-80, -80, -80, -80}},
        {"flipped, scaled, see-through, tinted", 70.3, 50.6, {90, 90, 90, 270, 90}, 1.5, 0.5, 0xFFFF8040, BlendMode::NORMAL, true},
        {"added", 20, 80, {33, 33, 33, 33}, 1, 0.75, colors::WHITE, BlendMode::ADD},
        {"frames change", 90, 20, {60, 60, 60, 60, 60, 60}, 1, 1, colors::WHITE, BlendMode::NORMAL, false, true},
        {"pixels change", 100, 70, {-45, -45, -45, -45, -45}, 1, 1, colors::WHITE, BlendMode::NORMAL, false, false, true},
        {"opaque or clear pixels, see-through and tinted", 30.6, 60.2, {75, 75, 75, 160, 75}, 1, 0.6, 0xFF80FF40,
         BlendMode::NORMAL, true, false, false, true},
        {"opaque or clear pixels, frames change", -3.25, 100.5, {-20, -20, -20, -20, -20}, 1.25, 1, colors::WHITE,
         BlendMode::NORMAL, false, true, false, true},
        {"whole turns and multiplied: drawn by SDL", 60, 60, {360, 360, 360, -720}, 1, 1, colors::WHITE, BlendMode::MULTIPLY},
        {"seen, missed a frame, seen again", 44.5, 51.5, {30, HIDDEN, 30, 30, HIDDEN, HIDDEN, 30}, 1, 1, colors::WHITE,
         BlendMode::NORMAL, false, false, false, false, 0, 1},
        {"angles that come back, then kept from their first sight", 80.25, 40.5,
         {10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60, 70, 70, 80, 80, 90, 90, 110}, 1, 0.8, 0xFFC0FFC0,
         BlendMode::NORMAL, false, false, false, false, 0, 10},
        {"a piece that comes back among one-off angles", 60.5, 62.25, {HIDDEN, HIDDEN, HIDDEN, 40, 40, 40}, 1, 1,
         colors::WHITE, BlendMode::NORMAL, false, false, false, false, 1500, 1},
    };
    for (const auto& c : CASES) {
        TwoPaths paths;
        auto sheet = tileSheet();
        if (c.binary)
            for (auto& px : sheet->pixels()) px = alphaOf(px) < 200 ? px & 0x00FFFFFFu : px | 0xFF000000u;
        // Drawn before the case's sprite, a new angle every draw.
        std::vector<std::shared_ptr<Sprite>> oneOffs;
        for (int i = 0; i < c.oneOffs; ++i) {
            oneOffs.push_back(paths.add(std::make_shared<Sprite>(20 + i % 100, 30 + i % 50)));
            oneOffs.back()->loadImage(sheet, true, 8, 8);
        }
        auto sprite = paths.add(std::make_shared<Sprite>(c.x, c.y));
        sprite->loadImage(sheet, c.animated, 8, 8);
        if (!c.animated) sprite->origin = {5, 3};  // off centre
        sprite->scale = {c.scale, c.scale};
        sprite->setAlpha(c.alpha);
        sprite->color = c.tint;
        sprite->blend = c.blend;
        sprite->flipX = c.flipX;
        for (size_t f = 0; f < c.angles.size(); ++f) {
            for (size_t i = 0; i < oneOffs.size(); ++i) oneOffs[i]->angle = 0.25 + 0.5 * double(f * oneOffs.size() + i);
            sprite->visible = !std::isnan(c.angles[f]);
            sprite->angle = sprite->visible ? c.angles[f] : 0;
            if (c.animated) sprite->setFrame(static_cast<int>(f / 2 % 4));
            if (c.repaint && f == 3) sheet->fillRect(2, 2, 9, 5, 0xC0FF00FF);
            auto [target, direct] = paths.pictures();
            expectSamePixels(*target, *direct, std::string(c.what) + ", frame " + std::to_string(f));
        }
        if (c.kept >= 0)
            EXPECT_EQ(paths.target.renderer().turnedPieces(), static_cast<size_t>(c.kept)) << c.what;
        else if (c.blend != BlendMode::MULTIPLY && c.angles[0] != 360)
            EXPECT_GT(paths.target.renderer().turnedPieces(), 0u) << c.what;
        else
            EXPECT_EQ(paths.target.renderer().turnedPieces(), 0u) << c.what;
    }
}

// Angles that never come back are remembered a while and let go: the
// pieces known and kept stay bounded however many are drawn, and none is
// left a few seconds after they are no longer drawn.
TEST(ViewTarget, TurnedPiecesStayBoundedAndAreLetGo) {
    HeadlessPlatform platform(1);
    platform.createWindow(WindowSpec{});
    Renderer& r = platform.renderer();
    Camera camera{160, 120};
    auto sprite = std::make_shared<Sprite>(70, 50);
    sprite->loadImage(tileSheet());
    size_t mostKnown = 0;
    for (int frame = 0; frame < 300; ++frame) {
        r.beginFrame(0xFF000000);
        // Forty new angles a frame, each drawn twice: all are kept.
        for (int i = 0; i < 40; ++i) {
            sprite->angle = 0.5 + frame * 40 + i;
            sprite->draw(r, camera);
            sprite->draw(r, camera);
        }
        r.endFrame();
        mostKnown = std::max(mostKnown, r.turnsKnown());
    }
    EXPECT_GT(r.turnedPieces(), 0u);
    EXPECT_LE(mostKnown, 4096u);
    for (int frame = 0; frame < 120; ++frame) {
        r.beginFrame(0xFF000000);
        r.endFrame();
    }
    EXPECT_EQ(r.turnsKnown(), 0u);
    EXPECT_EQ(r.turnedPieces(), 0u);
}
