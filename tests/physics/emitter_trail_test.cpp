// Particles, emitters in both launch modes (bursts, continuous emission,
// reuse after their lifespan) and the trail area's canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/collision.hpp"
#include "engine/emitter.hpp"
#include "engine/random.hpp"
#include "engine/trail_area.hpp"
#include "view_fixture.hpp"

using namespace engine;

namespace {

// 4x2: two 2x2 frames, like a spark sheet.
std::shared_ptr<Image> sparkSheet() {
    auto img = std::make_shared<Image>(4, 2, 0xFFFFFFFF);
    img->fillRect(2, 0, 2, 2, 0xFFFFFF00);
    return img;
}

std::shared_ptr<Emitter> sparks(LaunchMode mode, Random* rnd) {
    auto e = std::make_shared<Emitter>();
    e->random = rnd;
    e->launchMode = mode;
    e->loadParticles(sparkSheet(), 10, 16, true);
    e->lifespan.set(0.15);
    e->velocity.set(-30, -30, 30, 30);
    e->drag.set(50, 50, 50, 50);
    e->alpha.set(0.8, 1, 0, 0);
    return e;
}

std::vector<std::shared_ptr<Particle>> particlesOf(Emitter& e) {
    std::vector<std::shared_ptr<Particle>> out;
    for (auto& m : e.members)
        if (auto p = std::dynamic_pointer_cast<Particle>(m)) out.push_back(p);
    return out;
}

TEST(Emitter, ABurstLaunchesEveryParticleFromItsPoint) {
    Random rnd(11);
    auto e = sparks(LaunchMode::CIRCLE, &rnd);
    for (auto& p : particlesOf(*e)) EXPECT_FALSE(p->exists);  // nothing before the start
    e->setPosition(100, 50);
    e->start(true);
    e->update(STEP);
    int frames[2] = {0, 0};
    for (auto& p : particlesOf(*e)) {
        EXPECT_TRUE(p->exists);
        EXPECT_EQ(p->allowCollisions, side::NONE);
        EXPECT_DOUBLE_EQ(p->lifespan, 0.15);
        // Launched from (100, 50) minus half its size, then one step of motion.
        EXPECT_NEAR(p->last.x, 99, 1e-9);
        EXPECT_NEAR(p->last.y, 49, 1e-9);
        EXPECT_LE(std::hypot(p->velocity.x, p->velocity.y), 100);
        EXPECT_GT(p->alpha(), 0.7);
        ++frames[p->frame()];
    }
    EXPECT_GT(frames[0] * frames[1], 0);  // a random frame each
    // They fade while they fly and are gone after their lifespan.
    for (int i = 0; i < 4; ++i) e->update(STEP);
    for (auto& p : particlesOf(*e)) EXPECT_LT(p->alpha(), 0.8);
    for (int i = 0; i < 3; ++i) e->update(STEP);
    for (auto& p : particlesOf(*e)) EXPECT_TRUE(p->exists);
    e->update(STEP);  // the launch step and 8 more: 0.15 s
    for (auto& p : particlesOf(*e)) EXPECT_FALSE(p->exists);
}

TEST(Emitter, LaunchModesShapeTheStartVelocity) {
    Random rnd(5);
    auto circle = sparks(LaunchMode::CIRCLE, &rnd);
    auto square = sparks(LaunchMode::SQUARE, &rnd);
    double fastest = 0;
    for (int i = 0; i < 60; ++i) {
        auto c = circle->emitParticle();
        const double speed = std::hypot(c->velocity.x, c->velocity.y);
        EXPECT_LE(speed, 100);
        fastest = std::max(fastest, speed);
        auto s = square->emitParticle();
        EXPECT_LE(std::fabs(s->velocity.x), 30);
        EXPECT_LE(std::fabs(s->velocity.y), 30);
    }
    EXPECT_GT(fastest, 60);  // the circle ignores the velocity ranges
    // The same seed gives the same particles.
    Random r1(9), r2(9);
    auto a = sparks(LaunchMode::CIRCLE, &r1), b = sparks(LaunchMode::CIRCLE, &r2);
    for (int i = 0; i < 5; ++i) {
        auto pa = a->emitParticle(), pb = b->emitParticle();
        EXPECT_EQ(pa->velocity, pb->velocity);
        EXPECT_EQ(pa->alpha(), pb->alpha());
    }
}

TEST(Emitter, AFinishedBurstIsHandedOutAgainByItsLayer) {
    for (LaunchMode mode : {LaunchMode::CIRCLE, LaunchMode::SQUARE}) {
        SCOPED_TRACE(mode == LaunchMode::CIRCLE ? "circle" : "square");
        Random rnd(3);
        Group layer;
        int made = 0;
        auto burst = [&](double px, double py) {
            auto e = layer.recycle<Emitter>([&] {
                ++made;
                return sparks(mode, &rnd);
            });
            e->setPosition(px, py);
            e->start(true);
            return e;
        };
        auto first = burst(10, 10);
        for (int i = 0; i < 5; ++i) layer.update(STEP);
        auto second = burst(20, 20);  // the first is still flying
        EXPECT_NE(first, second);
        for (int i = 0; i < 6; ++i) layer.update(STEP);
        EXPECT_FALSE(first->exists);  // its lifespan has passed: it killed itself
        EXPECT_TRUE(second->exists);
        auto third = burst(30, 30);
        EXPECT_EQ(third, first);
        EXPECT_EQ(made, 2);
        layer.update(STEP);
        for (auto& p : particlesOf(*third)) {
            EXPECT_TRUE(p->exists);
            EXPECT_NEAR(p->last.x, 29, 1e-9);
        }
    }
}

TEST(Emitter, ABurstWhoseParticlesEndEarlyIsDeadWithoutWaitingForItsLifespan) {
    struct Case {
        bool particlesEndEarly;
        bool aliveAfterTenSteps;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.particlesEndEarly);
        Random rnd(5);
        auto e = sparks(LaunchMode::CIRCLE, &rnd);
        e->lifespan.set(1);
        e->start(true);
        e->update(STEP);
        ASSERT_TRUE(e->waitingForKill());
        // Each particle ends itself (as a flame that finished its animation does).
        if (c.particlesEndEarly)
            for (auto& p : particlesOf(*e)) p->kill();
        for (int i = 0; i < 10; ++i) e->update(STEP);
        EXPECT_EQ(e->alive && e->exists, c.aliveAfterTenSteps);
    }
}

TEST(Emitter, AccelerationDragAndRangesApplyToEachParticle) {
    Random rnd(2);
    Emitter dust;
    dust.random = &rnd;
    dust.loadParticles(std::make_shared<Image>(4, 1, 0xFFFFFFFF), 20, 16, true);
    dust.launchMode = LaunchMode::SQUARE;
    dust.velocity.set(0, 0, 0, 0);
    dust.acceleration.set(0, 90, 0, 90);
    dust.lifespan.set(1);
    dust.scale.set(2, 2, 1, 1);
    dust.start(true);
    for (int i = 0; i < 30; ++i) dust.update(STEP);
    for (auto& p : particlesOf(dust)) {
        EXPECT_NEAR(p->velocity.y, 45, 1e-9);
        EXPECT_NEAR(p->scale.x, 1.5, 1e-9);
        EXPECT_DOUBLE_EQ(p->scale.x, p->scale.y);
    }
}

TEST(Emitter, ContinuousEmissionStopsAfterItsQuantity) {
    Random rnd(4);
    Emitter e;
    e.random = &rnd;
    e.loadParticles(sparkSheet(), 10);
    e.lifespan.set(0.5);
    e.start(false, 0.1, 3);
    std::vector<int> living;
    for (int i = 0; i < 60; ++i) {
        e.update(STEP);
        living.push_back(e.countLiving());
    }
    EXPECT_EQ(living[5], 0);   // 0.1 s: not yet
    EXPECT_EQ(living[6], 1);   // just past 0.1 s
    EXPECT_EQ(living[18], 3);  // three by 0.3 s, then no more
    EXPECT_EQ(*std::max_element(living.begin(), living.end()), 3);
    EXPECT_FALSE(e.emitting);
    EXPECT_FALSE(e.exists);  // killed itself half a second after the last
}

TEST(Particle, WithoutALifespanItIsOnlyASprite) {
    Particle p;
    EXPECT_FALSE(p.exists);
    p.reset(5, 6);
    EXPECT_TRUE(p.exists);
    EXPECT_TRUE(p.alive);
    EXPECT_TRUE(p.visible);
    p.setAlpha(0.3);
    p.velocity = {10, 0};
    for (int i = 0; i < 600; ++i) p.update(STEP);
    EXPECT_TRUE(p.exists);
    EXPECT_DOUBLE_EQ(p.alpha(), 0.3);
    EXPECT_DOUBLE_EQ(p.age, 0);
    p.reset(0, 0);
    EXPECT_EQ(p.velocity, (Point{0, 0}));
}

TEST(Particle, EmittedParticlesCollideWithNothing) {
    Rect saved = worldBounds();
    worldBounds() = {-100, -100, 400, 400};
    Random rnd(6);
    auto e = sparks(LaunchMode::CIRCLE, &rnd);
    e->start(true);
    e->update(STEP);
    Object here(-20, -20, 40, 40);
    EXPECT_FALSE(overlap(*e, here));
    worldBounds() = saved;
}

// ---------------------------------------------------------------- trail area

TEST(TrailArea, PaintsMembersAtTheirPlaceWithTheirAlpha) {
    TrailArea area(10, 20, 64, 48, 0.9, 1);
    auto s = std::make_shared<Sprite>(15, 27);
    s->makeGraphic(2, 3, 0xFF00FF00, true);
    s->offset = {1, 2};
    s->setAlpha(0.5);
    area.add(s);
    area.update(STEP);
    auto c = area.canvas();
    EXPECT_EQ(c->get(4, 5), 0x8000FF00u);
    EXPECT_EQ(c->get(5, 7), 0x8000FF00u);
    EXPECT_EQ(c->get(6, 5), 0u);
    EXPECT_EQ(c->get(3, 5), 0u);
}

TEST(TrailArea, TheFadeReachesZero) {
    TrailArea area(0, 0, 32, 32, 0.9, 1);
    auto s = std::make_shared<Sprite>(4, 4);
    s->makeGraphic(2, 2, 0xFFFF0000, true);
    area.add(s);
    area.update(STEP);
    area.remove(s.get());
    // Truncating alpha * 0.9: 255, 229, 206, 185, ... down to 0.
    unsigned expected = 255;
    int paints = 0;
    while (expected > 0) {
        ASSERT_EQ(alphaOf(area.canvas()->get(4, 4)), expected) << paints;
        expected = static_cast<unsigned>(expected * 0.9);
        area.update(STEP);
        ++paints;
    }
    EXPECT_EQ(area.canvas()->get(4, 4), 0u);
    EXPECT_LT(paints, 60);
    for (Color px : area.canvas()->pixels()) ASSERT_EQ(px, 0u);
}

TEST(TrailArea, DelayAndMemberRules) {
    TrailArea area(0, 0, 32, 32, 0.5, 2);
    auto shown = std::make_shared<Sprite>(0, 0);
    shown->makeGraphic(1, 1, 0xFFFFFFFF, true);
    auto hidden = std::make_shared<Sprite>(8, 0);
    hidden->makeGraphic(1, 1, 0xFFFFFFFF, true);
    hidden->exists = false;
    area.add(shown);
    area.add(hidden);
    area.add(shown);  // once only
    EXPECT_EQ(area.memberCount(), 2);
    area.update(STEP);
    EXPECT_EQ(area.canvas()->get(0, 0), 0u);  // delay 2: not yet
    area.update(STEP);
    EXPECT_EQ(area.canvas()->get(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(area.canvas()->get(8, 0), 0u);  // a member that does not exist leaves nothing

    // The area owns nobody: destroying it leaves the members alone, and a
    // member that is freed is simply forgotten.
    shown.reset();
    area.update(STEP);
    area.update(STEP);
    EXPECT_EQ(area.memberCount(), 1);
    area.destroy();
    EXPECT_FALSE(hidden->destroyed());
}

TEST(TrailArea, AfterImagesShowInTheView) {
    ViewFixture fx;
    auto area = std::make_shared<TrailArea>(0, 0, 384, 1600, 0.9, 1);
    fx.state().add(area);
    auto runner = std::make_shared<Sprite>(20, 1000);
    runner->makeGraphic(4, 4, 0xFFFF0000, true);
    runner->visible = false;  // only its after-images are drawn
    area->add(runner);
    fx.game().camera.scroll = {0, 960};
    for (int i = 0; i < 10; ++i) {
        runner->x += 4;
        fx.headless().steps(1);
    }
    auto view = fx.view();
    // The latest after-image is bright, older ones fade out to the left.
    const Color newest = view->get(57, 41), older = view->get(41, 41), outside = view->get(10, 41);
    EXPECT_GT(redOf(newest), 200);
    EXPECT_LT(redOf(older), redOf(newest));
    EXPECT_GT(redOf(older), 0);
    EXPECT_EQ(outside, colors::BLACK);
}

}  // namespace

namespace {
// The canvas rules written plainly, pixel by pixel over the whole canvas: a
// fade multiplies every alpha and truncates, a member is laid over what is
// there with its alpha (straight alpha, each channel rounded).
struct PlainCanvas {
    int w, h;
    std::vector<Color> px;
    PlainCanvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
    void fade(double m) {
        for (auto& c : px) {
            const auto na = static_cast<unsigned>(alphaOf(c) * m);
            c = alphaOf(c) == 0 ? c : (na == 0 ? 0 : (c & 0x00FFFFFFu) | (Color(na) << 24));
        }
    }
    void lay(const Image& img, int dx, int dy, double alpha) {
        for (int j = 0; j < img.height(); ++j)
            for (int i = 0; i < img.width(); ++i) {
                const int x = dx + i, y = dy + j;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const Color s = img.get(i, j);
                const double sa = alphaOf(s) / 255.0 * alpha;
                if (sa <= 0) continue;
                Color& d = px[static_cast<size_t>(y) * w + x];
                const double da = alphaOf(d) / 255.0, oa = sa + da * (1 - sa);
                auto mix = [&](unsigned sc, unsigned dc) {
                    return static_cast<unsigned>((sc * sa + dc * da * (1 - sa)) / oa + 0.5);
                };
                d = argb(static_cast<unsigned>(oa * 255 + 0.5), mix(redOf(s), redOf(d)), mix(greenOf(s), greenOf(d)),
                         mix(blueOf(s), blueOf(d)));
            }
    }
};

// A small picture with opaque, half-transparent and see-through pixels.
std::shared_ptr<Image> speckled(int w, int h, unsigned seed) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned k = (x * 7 + y * 13 + seed) % 6;
            const unsigned a = k == 0 ? 0 : (k == 1 ? 90 : (k == 2 ? 200 : 255));
            img->set(x, y, argb(a, (x * 40 + seed) & 255, (y * 50 + seed * 3) & 255, (x * y * 9) & 255));
        }
    img->touch();
    return img;
}
}  // namespace

TEST(TrailArea, AfterImagesFarApartFadeAndBlendAsOnOneCanvas) {
    // Members spread over a room-sized canvas, crossing its edges and each
    // other, with the alphas the game gives trails; one leaves halfway.
    constexpr int W = 300, H = 140, PAINTS = 40;
    const double alphas[] = {1.0, 0.5, 0.56, 0.8, 0.33};
    TrailArea area(0, 0, W, H, 0.9, 1);
    PlainCanvas plain(W, H);
    std::vector<std::shared_ptr<Sprite>> members;
    for (int k = 0; k < 5; ++k) {
        auto s = std::make_shared<Sprite>(-6 + 70.0 * k, -5 + 31.0 * k);
        s->loadImage(speckled(9 + k, 7 + k, unsigned(k)));
        s->setAlpha(alphas[k]);
        area.add(s);
        members.push_back(s);
    }
    for (int p = 0; p < PAINTS; ++p) {
        for (size_t k = 0; k < members.size(); ++k) {
            members[k]->x += (k % 2 ? 3.0 : -2.0);
            members[k]->y += (k % 3 ? 1.5 : -1.0);
        }
        if (p == PAINTS / 2) members[2]->exists = false;
        area.paint();
        plain.fade(0.9);
        for (auto& m : members)
            if (m->exists)
                plain.lay(*m->pixels(), toInt(std::floor(m->x + 0.5)), toInt(std::floor(m->y + 0.5)), m->alpha());
        int differ = 0;
        for (size_t i = 0; i < plain.px.size(); ++i) differ += area.canvas()->pixels()[i] != plain.px[i];
        ASSERT_EQ(differ, 0) << "after paint " << p;
    }
}

TEST(TrailArea, AStillMemberIsLaidAfreshWhenAnythingOfItsLayChanges) {
    // A member that stands still lays the same picture over the same pixels
    // paint after paint; whatever changes the picture, the place, the alpha
    // or the pixels under it must show. Each change comes at paint 32, after
    // the canvas under the member has settled; it is checked after every paint.
    constexpr int W = 64, H = 48, PAINTS = 40, CHANGE_AT = 32;
    // A member that hands a picture of its own, drawn on in place (as a
    // trail's silhouette is), once it has one.
    struct Painted : Sprite {
        using Sprite::Sprite;
        std::shared_ptr<Image> own;
        std::shared_ptr<Image> updateFramePixels() override { return own ? own : Sprite::updateFramePixels(); }
    };
    struct Scene {
        TrailArea area{0, 0, W, H, 0.9, 1};
        PlainCanvas plain{W, H};
        std::shared_ptr<Image> sheet = speckled(20, 10, 3);  // two 10x10 frames
        // Cut by the canvas's right edge.
        std::shared_ptr<Painted> still = std::make_shared<Painted>(58, 17);
        std::shared_ptr<Sprite> passer = std::make_shared<Sprite>(-9, 19);
    };
    const struct {
        const char* what;
        void (*change)(Scene&);
    } cases[] = {
        {"nothing", [](Scene&) {}},
        {"its frame", [](Scene& s) { s.still->setFrame(1); }},
        {"flipped", [](Scene& s) { s.still->flipX = true; }},
        {"tinted", [](Scene& s) { s.still->color = 0xFF80FF40; }},
        {"its alpha", [](Scene& s) { s.still->setAlpha(0.56); }},
        {"its sheet's pixels", [](Scene& s) { s.sheet->fillRect(2, 2, 4, 4, 0xC0102030); }},
        {"its own picture drawn on", [](Scene& s) { s.still->own->fillRect(2, 2, 4, 4, 0xC0102030); }},
        {"a whole pixel over", [](Scene& s) { s.still->x += 1; }},
        {"another member passing under it", [](Scene& s) { s.passer->exists = true; }},
        {"the canvas replaced by a clear one",
         [](Scene& s) {
             s.area.setPixels(std::make_shared<Image>(s.plain.w, s.plain.h));
             s.plain.px.assign(s.plain.px.size(), 0);
         }},
        {"the canvas replaced by a wider one, which holds the whole member",
         [](Scene& s) {
             s.area.setPixels(std::make_shared<Image>(s.plain.w + 16, s.plain.h));
             s.plain = PlainCanvas(s.plain.w + 16, s.plain.h);
         }},
    };
    for (const auto& c : cases) {
        Scene s;
        s.still->loadImage(s.sheet, true, 10, 10);
        if (std::string(c.what) == "its own picture drawn on") s.still->own = speckled(10, 10, 4);
        s.still->setAlpha(0.8);
        s.passer->loadImage(speckled(6, 6, 5));
        s.passer->setAlpha(0.5);
        s.passer->exists = false;
        s.area.add(s.passer);
        s.area.add(s.still);
        for (int p = 0; p < PAINTS; ++p) {
            if (p == CHANGE_AT) c.change(s);
            s.passer->x += 5;
            s.area.paint();
            s.plain.fade(0.9);
            for (const auto& m : {s.passer, std::shared_ptr<Sprite>(s.still)})
                if (m->exists)
                    s.plain.lay(*m->updateFramePixels(), toInt(std::floor(m->x + 0.5)), toInt(std::floor(m->y + 0.5)),
                                m->alpha());
            int differ = 0;
            for (size_t i = 0; i < s.plain.px.size(); ++i) differ += s.area.canvas()->pixels()[i] != s.plain.px[i];
            ASSERT_EQ(differ, 0) << c.what << ", after paint " << p;
        }
    }
}
