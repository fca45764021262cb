// The unlock messages: their order over the map, nothing when the flags are
// set, input only once fully shown, and the picture in the text's gap.
#include <gtest/gtest.h>

#include "menu_fixture.hpp"

using namespace menu_fixture;

namespace {
const int X = Globals::DEFAULT_KEYS_JUMP;
}

class UnlockMessages : public MenuTest {};

TEST_F(UnlockMessages, DueUnlocksFollowOneAnotherAndAlreadySetOnesShowNothing) {
    struct Case {
        Progress save;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {ALL_DUE, {GameClearMessage::HARDMODE, GameClearMessage::STING, GameClearMessage::BOSSRUSH}},
        {HARD_MODE_DUE, {GameClearMessage::HARDMODE}},
        {BOSS_RUSH_DUE, {GameClearMessage::BOSSRUSH}},
        {ALL_UNLOCKED, {}},
        {FRESH, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save.name);
        start(c.save, true);
        EXPECT_EQ(closeMessages(), c.kinds);
        // Each flag is stored as its message opens.
        if (!c.kinds.empty()) {
            EXPECT_TRUE(Globals::unlockedHardMode());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(UnlockMessages, TheSequenceOnTheMapRebuildsItAndTheMessagesFollow) {
    start(FRESH, true);
    step(30);
    for (char letter : std::string(MenuState::CODE)) {
        const int code = letter == 'l'   ? Globals::DEFAULT_KEYS_LEFT
                         : letter == 'r' ? Globals::DEFAULT_KEYS_RIGHT
                         : letter == 'u' ? Globals::DEFAULT_KEYS_UP
                                         : Globals::DEFAULT_KEYS_DOWN;
        tap(code);
    }
    EXPECT_EQ(menu()->pathLooks().front(), MenuState::PathLook::GREEN);
    EXPECT_EQ(closeMessages(),
              (std::vector<int>{GameClearMessage::HARDMODE, GameClearMessage::STING, GameClearMessage::BOSSRUSH}));
    // What the messages announced is on the map and in the cursor's reach.
    MenuState& m = *menu();
    EXPECT_TRUE(m._charSelect->visible);
    EXPECT_TRUE(m._bossRushButton->visible);
    EXPECT_TRUE(m._diffButton->exists);
    bool agentInList = false;
    for (auto& ref : UIControl::controls) agentInList |= ref.get() == m._charSelect->btn;
    EXPECT_TRUE(agentInList);
}

TEST_F(UnlockMessages, InputBeforeTheFadeInEndsIsIgnoredAndTheMouseNeverCloses) {
    start(HARD_MODE_DUE, true);
    step();
    GameClearMessage* msg = message();
    ASSERT_NE(msg, nullptr);
    // Jump went down before the message and comes up during its fade-in.
    key(X, true);
    step(10);
    key(X, false);
    step();
    const double volume = Globals::volumeFX;
    tap(Globals::DEFAULT_KEYS_VOL_DOWN);
    EXPECT_EQ(Globals::volumeFX, volume);  // the volume keys wait too
    step(25);
    ASSERT_EQ(message(), msg);
    EXPECT_EQ(msg->alpha, 1);
    click(80, 60);
    EXPECT_EQ(message(), msg);
    tap(X);
    step();
    EXPECT_EQ(message(), nullptr);
}

TEST_F(UnlockMessages, ThePictureSitsInTheTextsGapAndEveryTextIsKept) {
    for (int kind : {GameClearMessage::STING, GameClearMessage::BOSSRUSH, GameClearMessage::HARDMODE}) {
        SCOPED_TRACE(kind);
        start(ALL_UNLOCKED, true);
        game().state()->openSubState(std::make_shared<GameClearMessage>(kind, nullptr));
        step();
        GameClearMessage* msg = message();
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->msg->text(), GameClearMessage::textOf(kind));
        const double lineH = msg->msg->height / double(msg->msg->numLines());
        for (int i = 0; i < msg->msg->numLines(); ++i) {
            if (msg->msg->lines()[static_cast<size_t>(i)].empty()) continue;
            const double top = msg->msg->y + i * lineH, bottom = top + lineH;
            EXPECT_TRUE(msg->fakeSting->y >= bottom || msg->fakeSting->y + msg->fakeSting->height <= top)
                << "covers line " << i;
        }
        // Centred, and inside the panel.
        EXPECT_NEAR(msg->fakeSting->x + msg->fakeSting->width / 2, 80, 0.5);
        EXPECT_GE(msg->fakeSting->y, msg->back->y);
        TearDown();
        SetUp();
    }
}

TEST_F(UnlockMessages, ThePulseStopsWithTheMessage) {
    start(HARD_MODE_DUE, true);
    step(40);
    ASSERT_NE(message(), nullptr);
    tap(X);
    step(60);  // the pulse would have run on here, over a destroyed text
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(game().tweens.activeCount(), 0);
}
