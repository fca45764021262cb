// Tweens and timers: eases, one-shot and ping-pong runs, delays, callbacks,
// cancelling (by hand, by the owner's destroy, by a state switch).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"
#include "engine/tween.hpp"
#include "test_support.hpp"

using namespace engine;

namespace {

// One row of the ease table: fn(t) must give expected, and name labels a failure.
struct EaseCase {
    const char* name;
    EaseFunction fn;
    double t, expected;
};

// Each ease must give 0 at 0 and 1 at 1, or a tween would jump at its start or end. circInOut is
// sampled on both sides of 0.5 because its halves follow different curves; at 0.25 it is half of
// circIn(0.5).
TEST(Tween, EasesMapTheEndsAndKnownMidpoints) {
    const EaseCase cases[] = {
        {"linear", ease::linear, 0.3, 0.3},
        {"quadIn", ease::quadIn, 0.5, 0.25},
        {"quadOut", ease::quadOut, 0.5, 0.75},
        {"circIn", ease::circIn, 0.5, 1 - std::sqrt(0.75)},
        {"circOut", ease::circOut, 0.5, std::sqrt(0.75)},
        {"circInOut", ease::circInOut, 0.25, (1 - std::sqrt(0.75)) / 2},
        {"circInOut", ease::circInOut, 0.75, (1 + std::sqrt(0.75)) / 2},
        {"quintOut", ease::quintOut, 0.5, 1 - 1.0 / 32},
        {"sineInOut", ease::sineInOut, 0.25, (1 - std::cos(M_PI / 4)) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.fn(0), 0, 1e-12);
        EXPECT_NEAR(c.fn(1), 1, 1e-12);
        EXPECT_NEAR(c.fn(c.t), c.expected, 1e-12);
    }
}

TEST(Tween, OneShotFollowsItsEaseAndEndsExactly) {
    TweenManager tm;
    std::vector<double> seen;
    int completed = 0;
    TweenOptions o;
    o.ease = ease::quadOut;
    o.onComplete = [&](Tween& t) {
        ++completed;
        // The tween must already count as finished when its completion callback runs.
        EXPECT_TRUE(t.finished());
    };
    auto t = tm.num(10, 20, 1.0, o, [&](double v) { seen.push_back(v); });
    // The fourth update reaches the full second. The two after it must add neither a value nor a
    // second completion.
    for (int i = 0; i < 6; ++i) tm.update(0.25);
    // 0.25 -> 10 + 10 * quadOut(0.25) = 14.375, 0.5 -> 17.5, 0.75 -> 19.375, 1 -> 20, then gone.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_DOUBLE_EQ(seen[0], 14.375);
    EXPECT_DOUBLE_EQ(seen[1], 17.5);
    EXPECT_DOUBLE_EQ(seen[2], 19.375);
    // The end value is compared exactly, not within a tolerance, because a finished tween must
    // land on its target.
    EXPECT_EQ(seen[3], 20.0);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->active());
    EXPECT_EQ(tm.activeCount(), 0);
}

TEST(Tween, StartDelayHoldsEverythingThenOnStartRunsOnce) {
    TweenManager tm;
    int starts = 0;
    std::vector<double> seen;
    TweenOptions o;
    o.startDelay = 0.5;
    o.onStart = [&](Tween&) { ++starts; };
    tm.num(0, 1, 1.0, o, [&](double v) { seen.push_back(v); });
    tm.update(0.25);
    // The two updates add up to 0.45 s, still short of the 0.5 s delay, so neither onStart nor the
    // update function may have run.
    tm.update(0.2);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(seen.empty());
    // Time left over from the delay is not lost: this one update ends the delay, runs onStart and
    // already delivers the value for 0.25 s.
    tm.update(0.3);  // 0.75 s in: 0.25 s past the delay
    tm.update(0.25);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.25, 1e-12);
    EXPECT_NEAR(seen[1], 0.5, 1e-12);
}

// A leg lasts 0.5 s, or two updates, so ten updates make five legs. onComplete runs at the end of
// each leg in either direction, yet the tween stays active and never counts as finished.
TEST(Tween, PingPongRunsForwardAndBackForever) {
    TweenManager tm;
    std::vector<double> seen;
    int legs = 0;
    TweenOptions o;
    o.type = TweenType::PINGPONG;
    o.onComplete = [&](Tween&) { ++legs; };
    auto t = tm.num(0.2, 1.0, 0.5, o, [&](double v) { seen.push_back(v); });
    for (int i = 0; i < 10; ++i) tm.update(0.25);
    const std::vector<double> expected = {0.6, 1.0, 0.6, 0.2, 0.6, 1.0, 0.6, 0.2, 0.6, 1.0};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-12) << i;
    EXPECT_EQ(legs, 5);
    EXPECT_TRUE(t->active());
    EXPECT_FALSE(t->finished());
}

TEST(Tween, CancelNeverCompletes) {
    TweenManager tm;
    int completed = 0, updates = 0;
    TweenOptions o;
    o.onComplete = [&](Tween&) { ++completed; };
    auto a = tm.num(0, 1, 0.5, o, [&](double) { ++updates; });
    // Cancelled from inside its own update function on the last update.
    std::shared_ptr<NumTween> b;
    b = tm.num(0, 1, 0.5, o, [&](double v) {
        // The value 1 arrives on the last update, just before completion would be reported, so a
        // cancel made here must still suppress onComplete.
        if (v >= 1) b->cancel();
    });
    tm.update(0.25);
    a->cancel();
    tm.update(0.25);
    tm.update(0.25);
    // Only the first update reached a, which was cancelled at half its length.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(a->cancelled());
    EXPECT_TRUE(b->cancelled());
    EXPECT_EQ(tm.activeCount(), 0);
}

TEST(Tween, DestroyingTheOwnerCancelsItsTweens) {
    TweenManager tm;
    auto sprite = std::make_shared<Sprite>(0, 0);
    int completed = 0, numUpdates = 0;
    TweenOptions o;
    o.onComplete = [&](Tween&) { ++completed; };
    // No owner is set here: the tween of a sprite's properties belongs to the sprite it changes.
    // The number tween below has no such target and needs the owner named in its options.
    auto prop = tm.tween(sprite, TweenProperties{.x = 100}, 1.0, o);
    TweenOptions owned = o;
    owned.owner = sprite;
    auto num = tm.num(0, 1, 1.0, owned, [&](double) { ++numUpdates; });
    tm.update(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 50);
    EXPECT_EQ(numUpdates, 1);
    sprite->destroy();
    EXPECT_FALSE(prop->active());
    EXPECT_FALSE(num->active());
    // These updates would carry both tweens past their full second, so a tween that survived the
    // destroy would move x, count an update or complete.
    tm.update(0.5);
    tm.update(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 50);
    EXPECT_EQ(numUpdates, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tm.activeCount(), 0);
}

TEST(Tween, PropertyTweenReadsStartValuesAfterItsDelayAndUsesSetters) {
    TweenManager tm;
    auto group = std::make_shared<SpriteGroup>(0, 0);
    auto member = std::make_shared<Sprite>(5, 5);
    group->add(member);
    group->setAlpha(0.2);
    TweenOptions o;
    o.startDelay = 0.5;
    tm.tween(group, TweenProperties{.y = -12, .alpha = 1}, 1.0, o);
    tm.update(0.25);
    // The start values are read when the delay ends, so y runs from 8 to -12 and not from 0.
    // Halfway it is -2, and alpha, going from 0.2 to 1, is 0.6.
    group->setY(8);  // moved during the delay: the tween starts from here
    tm.update(0.25);
    tm.update(0.5);
    EXPECT_DOUBLE_EQ(group->y, -2);
    // The member began 5 below the group and keeps that offset, -2 + 5 = 3. Writing the group's y
    // without its setter would have left the member behind.
    EXPECT_DOUBLE_EQ(member->y, 3);  // carried through the group's setter
    EXPECT_NEAR(group->alpha(), 0.6, 1e-12);
    EXPECT_NEAR(member->alpha(), 0.6, 1e-12);
    tm.update(0.5);
    EXPECT_DOUBLE_EQ(group->y, -12);
    EXPECT_DOUBLE_EQ(group->alpha(), 1);

    auto s = std::make_shared<Sprite>(0, 0);
    tm.tween(s, TweenProperties{}.scale(3), 1.0);
    tm.update(0.5);
    // The scale starts at 1 on both axes, so halfway to 3 it is 2.
    EXPECT_DOUBLE_EQ(s->scale.x, 2);
    EXPECT_DOUBLE_EQ(s->scale.y, 2);
}

TEST(Tween, CallbacksMayStartTweensThatRunFromTheNextUpdate) {
    TweenManager tm;
    std::vector<double> second;
    TweenOptions o;
    // The new tween is added while the manager is still going through its update. It has to wait
    // for the next one, otherwise the time that ended the first tween would be counted for the
    // second as well.
    o.onComplete = [&](Tween&) { tm.num(0, 1, 0.5, {}, [&](double v) { second.push_back(v); }); };
    tm.num(0, 1, 0.25, o);
    tm.update(0.25);
    EXPECT_TRUE(second.empty());
    tm.update(0.25);
    ASSERT_EQ(second.size(), 1u);
    // The second tween has seen a single update of 0.25 s out of 0.5 s, hence 0.5.
    EXPECT_NEAR(second[0], 0.5, 1e-12);
}

// Adds nothing of its own, so the tweens and timers under test are the ones the test starts.
class EmptyState : public State {};

TEST(Tween, AStateSwitchClearsTweensAndTimers) {
    testing_support::HeadlessGame hg([] { return std::make_shared<EmptyState>(); });
    // One step is run before anything is started, so that the tween and the timer belong to a
    // running state.
    hg.steps(1);
    int updates = 0, completed = 0, fired = 0;
    TweenOptions o;
    o.onComplete = [&](Tween&) { ++completed; };
    auto t = G::tweens().num(0, 1, 0.1, o, [&](double) { ++updates; });
    auto timer = G::timers().start(0.1, [&](Timer&) { ++fired; });
    hg.steps(2);
    EXPECT_EQ(updates, 2);
    // The managers behind G are shared by all states, so the switch has to clear them. A tween
    // left over would keep raising updates and then complete during the ten steps that follow.
    G::switchState(std::make_shared<EmptyState>());
    hg.steps(10);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(t->cancelled());
    EXPECT_FALSE(timer->active());
}

TEST(Timer, FiresOncePerDurationForItsLoops) {
    TimerManager tm;
    std::vector<int> loopsSeen;
    // The callback sees a loop count that already includes the loop being reported, so it starts
    // at 1. The last argument limits the timer to three loops.
    auto t = tm.start(0.5, [&](Timer& timer) { loopsSeen.push_back(timer.elapsedLoops()); }, 3);
    // The updates do not line up with the duration: the first loop ends at 0.5 s and is reported
    // by the update that reaches 0.6 s.
    for (int i = 0; i < 10; ++i) tm.update(0.2);  // 2 s: three loops, then finished
    EXPECT_EQ(loopsSeen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(t->finished());
    EXPECT_EQ(tm.activeCount(), 0);

    int forever = 0;
    // A loop count of 0 means the timer repeats until it is cancelled.
    auto f = tm.start(0.25, [&](Timer&) { ++forever; }, 0);
    tm.update(1.0);  // a long update fires every loop it covers
    // One update of 1 s covers 1.0 / 0.25 = 4 loops, and the callback runs for each of them.
    EXPECT_EQ(forever, 4);
    f->cancel();
    tm.update(1.0);
    EXPECT_EQ(forever, 4);
}

TEST(Timer, AnOwnedTimerStopsWithItsOwner) {
    TimerManager tm;
    auto owner = std::make_shared<Sprite>();
    int fired = 0;
    // With 0 loops the timer would never end by itself, so only the owner's destruction can be
    // what stops it after the first firing.
    auto t = tm.start(0.1, [&](Timer&) { ++fired; }, 0, owner);
    tm.update(0.1);
    owner->destroy();
    tm.update(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->active());
}

}  // namespace
