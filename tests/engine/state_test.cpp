// Deferred state switches and sub-states: what runs when, and in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game.hpp"
#include "test_support.hpp"

using testing_support::HeadlessGame;

namespace {
// Records lifecycle calls in one shared log, then compares that log with the exact order expected
// after stepping a headless game. The two logging classes append "name.event" from their create,
// update and destroy hooks, and a test can plant a hook to act from inside an update. The log
// outlives each test, so the fixture empties it first. Tests clear it again right before the step
// of interest, so the expected list covers that step alone. The last two tests check input and
// camera state instead of the log.
std::vector<std::string> g_log;

// The name is logged before the base update runs, so this entry precedes whatever that update
// logs. onUpdate fires once: it is copied to a local and cleared before the call, so the running
// callable stays alive and may assign a new hook for a later update.
class LoggingState : public engine::State {
public:
    explicit LoggingState(std::string name) : name_(std::move(name)) {}
    void create() override { g_log.push_back(name_ + ".create"); }
    void update(double elapsed) override {
        g_log.push_back(name_ + ".update");
        engine::State::update(elapsed);
        if (onUpdate) {
            auto f = onUpdate;
            onUpdate = nullptr;
            f(*this);
        }
    }
    std::function<void(LoggingState&)> onUpdate;

protected:
    // Logged before the base class tears down, so the entry marks the start of destruction.
    void onDestroy() override {
        g_log.push_back(name_ + ".destroy");
        engine::State::onDestroy();
    }

private:
    std::string name_;
};

// The sub-state twin of LoggingState, with the same log order and one-shot hook.
class LoggingSub : public engine::SubState {
public:
    explicit LoggingSub(std::string name) : name_(std::move(name)) {}
    void create() override { g_log.push_back(name_ + ".create"); }
    void update(double elapsed) override {
        g_log.push_back(name_ + ".update");
        engine::SubState::update(elapsed);
        if (onUpdate) {
            auto f = onUpdate;
            onUpdate = nullptr;
            f(*this);
        }
    }
    std::function<void(LoggingSub&)> onUpdate;

protected:
    void onDestroy() override {
        g_log.push_back(name_ + ".destroy");
        engine::SubState::onDestroy();
    }

private:
    std::string name_;
};

class States : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};
}  // namespace

TEST_F(States, TheFirstStateIsCreatedAtTheFirstStep) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    // Building the game logs nothing; create waits for the first step, which then also updates the
    // state.
    EXPECT_TRUE(g_log.empty());
    h.steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.create", "A.update"}));
}

TEST_F(States, SwitchIsDeferredAndTheFirstRequestWins) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    h.steps(1);
    a->onUpdate = [](LoggingState&) {
        engine::G::switchState(std::make_shared<LoggingState>("B"));
        engine::G::switchState(std::make_shared<LoggingState>("C"));
        // Logged after both requests return, which shows that neither destroys A in the middle of
        // its update.
        g_log.push_back("after-request");
    };
    g_log.clear();
    h.steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.update", "after-request"}));
    g_log.clear();
    h.steps(1);
    // C leaves no entry at all: the second request did not replace the pending one.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.destroy", "B.create", "B.update"}));
}

TEST_F(States, PendingResetBeatsASwitch) {
    int made = 0;
    // The factory numbers each state it makes, so I1 proves that the reset called it again. B was
    // requested first, yet is never created.
    HeadlessGame h([&made] { return std::make_shared<LoggingState>("I" + std::to_string(made++)); });
    h.steps(1);
    engine::G::switchState(std::make_shared<LoggingState>("B"));
    h.game().resetGame();
    g_log.clear();
    h.steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"I0.destroy", "I1.create", "I1.update"}));
}

TEST_F(States, SubStateOpensNextFrameAndOnlyTheInnermostUpdates) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    h.steps(1);
    auto s1 = std::make_shared<LoggingSub>("S1");
    auto s2 = std::make_shared<LoggingSub>("S2");
    auto s3 = std::make_shared<LoggingSub>("S3");
    a->openSubState(s1);
    g_log.clear();
    h.steps(1);
    // No A.update here: an open sub-state holds back its parent's update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"S1.create", "S1.update"}));
    s1->openSubState(s2);
    h.steps(1);
    s2->openSubState(s3);
    g_log.clear();
    h.steps(1);
    // With three levels nested, A, S1 and S2 all stay silent in this step.
    EXPECT_EQ(g_log, (std::vector<std::string>{"S3.create", "S3.update"}));
    EXPECT_EQ(h.game().activeState(), s3.get());
}

TEST_F(States, CloseRunsTheCallbackNextFrameThenDestroys) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    h.steps(1);
    auto s = std::make_shared<LoggingSub>("S");
    s->closeCallback = [] { g_log.push_back("callback"); };
    a->openSubState(s);
    h.steps(1);
    s->onUpdate = [](LoggingSub& self) {
        self.close();
        // Assigned after close(): the callback captured at close() runs.
        self.closeCallback = [] { g_log.push_back("late callback"); };
    };
    g_log.clear();
    h.steps(1);
    // Closing from within the update neither runs the callback nor destroys S in that step.
    EXPECT_EQ(g_log, (std::vector<std::string>{"S.update"}));
    g_log.clear();
    h.steps(1);
    // A updates again in the very step that removes S, so no step passes without an update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback", "S.destroy", "A.update"}));
    EXPECT_EQ(a->subState(), nullptr);
}

TEST_F(States, ACloseCallbackMayOpenAnotherSubStateOrSwitch) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    h.steps(1);
    auto s = std::make_shared<LoggingSub>("S");
    auto t = std::make_shared<LoggingSub>("T");
    s->closeCallback = [a, t] { a->openSubState(t); };
    a->openSubState(s);
    h.steps(1);
    s->close();
    g_log.clear();
    h.steps(1);
    // T, opened by the callback, is created and updated in the step that destroys S, so A gets no
    // update in between.
    EXPECT_EQ(g_log, (std::vector<std::string>{"S.destroy", "T.create", "T.update"}));

    t->closeCallback = [] { engine::G::switchState(std::make_shared<LoggingState>("B")); };
    t->close();
    g_log.clear();
    h.steps(1);
    // One step unwinds everything: the sub-state goes first, then its parent, and B starts at
    // once.
    EXPECT_EQ(g_log, (std::vector<std::string>{"T.destroy", "A.destroy", "B.create", "B.update"}));
}

TEST_F(States, OpeningASubStateResetsInput) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    h.steps(1);
    h.game().handleEvent({engine::InputEvent::KEY_DOWN, engine::key::X});
    h.game().handleEvent({engine::InputEvent::MOUSE_DOWN});
    h.steps(1);
    // Confirms that the presses registered, since the checks after opening would otherwise pass
    // trivially.
    ASSERT_TRUE(h.game().keys.pressed(engine::key::X));
    ASSERT_TRUE(h.game().mouse.pressed());
    // An edge still queued when the sub-state opens is dropped too.
    h.game().handleEvent({engine::InputEvent::KEY_DOWN, engine::key::C});
    a->openSubState(std::make_shared<LoggingSub>("S"));
    h.steps(1);
    EXPECT_FALSE(h.game().keys.pressed(engine::key::X));
    EXPECT_FALSE(h.game().keys.pressed(engine::key::C));
    EXPECT_FALSE(h.game().mouse.pressed());
}

TEST_F(States, SwitchingStateClearsCameraEffects) {
    auto a = std::make_shared<LoggingState>("A");
    HeadlessGame h([a] { return a; });
    h.steps(1);
    bool fired = false;
    engine::G::camera().fade(engine::colors::BLACK, 1, false, [&] { fired = true; });
    engine::G::switchState(std::make_shared<LoggingState>("B"));
    h.steps(120);
    // The switch drops the fade's completion callback along with its visible effect.
    EXPECT_FALSE(fired);
    EXPECT_DOUBLE_EQ(engine::G::camera().fadeAlpha(), 0);
}
