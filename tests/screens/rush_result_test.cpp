// The boss-rush result: the time texts, the initials entry, the run placed
// in the table of ten best times (ties within a second keep the older row
// above), the table shown with the first row of the run's exact time
// highlighted, stored tables that a damaged save holds, and leaving, which
// marks the rush cleared and saves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/value.hpp"
#include "level_fixture.hpp"
#include "screens/BossRushEnd.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

using level_fixture::LevelTest;
using Row = Globals::BossScore;

namespace {

// The table a fresh save reads as: every row comes from Globals::defaultBossScore, best time
// first. The tests treat a stored table equal to this one as never written to.
std::vector<Row> defaults() {
    std::vector<Row> rows;
    for (int i = 0; i < Globals::BOSS_SCORE_ROWS; ++i) rows.push_back(Globals::defaultBossScore(i));
    return rows;
}

class RushResultTest : public LevelTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the level number is already in
    // place when the level is started. The leaving test asks levelCleared about this same level 6.
    RushResultTest() { startLevel_ = 6; }
    // Opens the result over the running level with a callback that only counts, then runs one
    // frame so that the screen becomes the current sub-state. The result is null if something else
    // is open there, so callers assert on it before using it.
    std::shared_ptr<BossRushEnd> open(double time) {
        left = 0;
        state->openSubState(std::make_shared<BossRushEnd>(time, [this] { ++left; }));
        steps(1);
        return std::dynamic_pointer_cast<BossRushEnd>(state->subState());
    }
    // Releases several controls in the same step.
    void tapTogether(const std::vector<int>& controls) {
        // All the keys go down before the first frame and all come up before the second, so the
        // screen meets the releases in one update and has to choose between them. Separate taps
        // would spread them over several frames.
        for (int c : controls) key(Globals::keyBind(c), true);
        steps(1);
        for (int c : controls) key(Globals::keyBind(c), false);
        steps(1);
    }
    // How often the leaving callback has run since the last open(), which sets it back to zero.
    int left = 0;
};

}  // namespace

// Checks three rules: hours are dropped, bad or negative input counts as zero, and huge input
// stops at the same text as 359999.999. For example 3605 seconds is one hour and five seconds and
// shows 0:05.000, while 83.25 is one minute and 23.25 seconds.
TEST(RushTimes, TheDottedTimeIsMinutesSecondsAndMillisecondsOfAClampedTime) {
    struct Case {
        double seconds;
        const char* shown;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {83.25, "1:23.250"},
        {60, "1:00.000"},
        {3605, "0:05.000"},  // hours are not shown
        {0, "0:00.000"},
        {std::nan(""), "0:00.000"},
        {-12, "0:00.000"},
        {-inf, "0:00.000"},
        {1e300, "59:59.999"},
        {inf, "59:59.999"},
        {359999.999, "59:59.999"},
    };
    for (const Case& c : cases) {
        const std::string text = BossRushEnd::dottedTime(c.seconds);
        ASSERT_EQ(text.size(), 24u) << c.seconds;
        const std::string time(c.shown);
        // Dots fill the text from the left up to 24 letters: 1:23.250 has 8 letters, so 16 dots
        // stand before it. The fixed length keeps the times of a table lined up at their right
        // end.
        EXPECT_EQ(text, std::string(24 - time.size(), '.') + time) << c.seconds;
    }
}

// The 31 letters are a rank right-aligned in three, a dot, initials padded with spaces to three,
// and the 24 of the dotted time. Rank 10 therefore loses one leading space, and the longer
// 10:00.000 takes one dot less.
TEST(RushTimes, ARowIsRankInitialsAndDottedTimeInThirtyOneLetters) {
    struct Case {
        int rank;
        Row row;
        const char* text;
    };
    const Case cases[] = {
        {1, {0, "ABC", 83.25}, "  1.ABC................1:23.250"},
        {10, {1, "Z", 600}, " 10.Z  ...............10:00.000"},
        {3, {0, "", 360}, "  3.   ................6:00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BossRushEnd::rowText(c.rank, c.row), c.text);
        EXPECT_EQ(std::string(c.text).size(), 31u);
    }
}

TEST(RushTable, TheNewRowGoesBelowTheLastRowLessThanASecondSlowerAndTheEleventhGoes) {
    // The default table: 360, 390, ... 630 seconds.
    struct Case {
        const char* what;
        double score;
        int placed;  // -1: dropped
    };
    // A new run passes a stored row only when it is at least a full second faster. At 389.5 the
    // 390 row is just 0.5 slower, so the run lands at index 2; at 389 the gap is exactly 1 and it
    // takes index 1. At 630 it would come eleventh, so it is dropped.
    const Case cases[] = {
        {"half a second faster than the second row ranks below it", 389.5, 2},
        {"a second faster than the second row ranks above it", 389, 1},
        {"much faster than the first row leads", 100, 0},
        {"equal to the second row stays below it", 390, 2},
        {"between two rows", 400, 2},
        {"a second faster than the tenth row takes its place", 629, 9},
        {"equal to the tenth row is dropped", 630, -1},
        {"slower than the tenth row is dropped", 700, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> table = defaults();
        const Row mine{1, "NEW", c.score};
        EXPECT_EQ(BossRushEnd::placeRow(table, mine), c.placed);
        ASSERT_EQ(table.size(), 10u);
        // The expected table is built apart from placeRow: insert at the given index, then drop
        // the last row so that ten remain. For a dropped run it stays the default table, which
        // proves that placeRow changed nothing.
        std::vector<Row> expected = defaults();
        if (c.placed >= 0) {
            expected.insert(expected.begin() + c.placed, mine);
            expected.pop_back();
        }
        EXPECT_EQ(table, expected);
    }
}

TEST_F(RushResultTest, InitialsCycleThroughTheBlankAndTheAlphabetAndShootConfirmsEachSlot) {
    struct Case {
        const char* what;
        // Each inner list is one call of tapTogether, so {UP, DOWN, SHOOT} is a single step with
        // three releases and not three steps.
        std::vector<std::vector<int>> steps;  // controls released together, step by step
        const char* shownAfterFirst;          // the initials text after the first step
        const char* stored;
    };
    using G = Globals;
    // A slot never touched is stored as a space, while one turned back to the blank is stored as
    // an underscore. In the third case down gives Z, down then up gives the underscore, and up
    // twice gives B, hence "Z_B". In the last case the joint release only picks A and confirms
    // nothing, so three more shoots are needed to end the entry.
    const Case cases[] = {
        {"up shows A and two blanks", {{G::KEY_UP}, {G::KEY_SHOOT}, {G::KEY_SHOOT}, {G::KEY_SHOOT}}, "A  ", "A  "},
        {"confirming untouched slots keeps three blanks", {{G::KEY_SHOOT}, {G::KEY_SHOOT}, {G::KEY_SHOOT}}, "___",
         "   "},
        {"down from the blank is Z, up after Z is the blank",
         {{G::KEY_DOWN}, {G::KEY_SHOOT}, {G::KEY_DOWN}, {G::KEY_UP}, {G::KEY_SHOOT}, {G::KEY_UP}, {G::KEY_UP},
          {G::KEY_SHOOT}},
         "Z  ", "Z_B"},
        {"down after A is the blank", {{G::KEY_UP}, {G::KEY_DOWN}, {G::KEY_SHOOT}, {G::KEY_SHOOT}, {G::KEY_SHOOT}},
         "A  ", "_  "},
        {"jump and pause do nothing; up, down and shoot together act as up",
         {{G::KEY_JUMP, G::KEY_PAUSE}, {G::KEY_UP, G::KEY_DOWN, G::KEY_SHOOT}, {G::KEY_SHOOT}, {G::KEY_SHOOT},
          {G::KEY_SHOOT}},
         "___", "A  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = open(83.25);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->init->text(), "___");
        // Read before any tap, because each confirmed slot moves the cursor on and the starting
        // place could not be checked afterwards.
        const double cursorX = screen->letterCursor->x;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            tapTogether(c.steps[i]);
            if (i == 0) {
                EXPECT_EQ(screen->init->text(), c.shownAfterFirst);
            }
        }
        EXPECT_EQ(screen->phase, BossRushEnd::Phase::TABLE);
        EXPECT_FALSE(screen->letterCursor->alive);
        EXPECT_FALSE(screen->enterInitials->alive);
        EXPECT_EQ(Globals::getBossScores(0)[0].initials, c.stored);
        EXPECT_DOUBLE_EQ(cursorX, screen->init->x - 1);
        EXPECT_EQ(left, 0);  // the release that ends the entry does not leave
        // Each case needs a fresh table. With the previous case's 83.25 still stored, the equal
        // time would rank below it and row 0 would show the old initials.
        TearDown();
        SetUp();
    }
}

TEST_F(RushResultTest, TheLetterCursorMovesFivePixelsPerSlotAndBlinksUntilTheEntryEnds) {
    auto screen = open(83.25);
    ASSERT_TRUE(screen);
    const double x0 = screen->letterCursor->x;
    EXPECT_DOUBLE_EQ(x0, screen->init->x - 1);
    EXPECT_DOUBLE_EQ(screen->letterCursor->y, screen->init->y + screen->init->height + 1);
    // The initials stand directly left of the dotted time.
    EXPECT_DOUBLE_EQ(screen->init->x + screen->init->width, screen->timeShown->x);
    tap(Globals::KEY_SHOOT);
    EXPECT_DOUBLE_EQ(screen->letterCursor->x, x0 + 5);
    tap(Globals::KEY_SHOOT);
    EXPECT_DOUBLE_EQ(screen->letterCursor->x, x0 + 10);
    // Blinking: its alpha moves.
    double lo = 1, hi = 0;
    // Thirty frames are half a second of play. The lowest and highest alpha seen must lie near
    // both ends of the range, which a cursor that is merely shown or hidden would not give.
    for (int i = 0; i < 30; ++i) {
        steps(1);
        lo = std::min(lo, screen->letterCursor->alpha());
        hi = std::max(hi, screen->letterCursor->alpha());
    }
    EXPECT_LT(lo, 0.2);
    EXPECT_GT(hi, 0.8);
    tap(Globals::KEY_SHOOT);
    // The entry is over: the blink is stopped, not left running on a dead sprite.
    const double alpha = screen->letterCursor->alpha();
    // A blink that was still running would change the alpha within these ten frames.
    steps(10);
    EXPECT_DOUBLE_EQ(screen->letterCursor->alpha(), alpha);
}

TEST_F(RushResultTest, FiveMinutesWithoutConfirmingEndTheEntryWithTheLettersSoFar) {
    auto screen = open(200);
    ASSERT_TRUE(screen);
    EXPECT_NEAR(screen->waitingTimer, 300, 1.0 / 60 + 1e-9);  // one frame has run
    tap(Globals::KEY_UP);
    tap(Globals::KEY_SHOOT);
    tap(Globals::KEY_DOWN);
    // Most of the five minutes pass.
    screen->waitingTimer = 2.0 / 60;
    steps(1);
    EXPECT_EQ(screen->phase, BossRushEnd::Phase::INITIALS);
    steps(1);
    EXPECT_EQ(screen->phase, BossRushEnd::Phase::TABLE);
    const Row first = Globals::getBossScores(0)[0];
    // A was confirmed, Z was only picked when the time ran out, and the third slot was untouched.
    // The letter on show counts even without a confirm, and the run still enters the table.
    EXPECT_EQ(first.initials, "AZ ");
    EXPECT_DOUBLE_EQ(first.score, 200);
}

TEST_F(RushResultTest, TheTableShowsTenRowsWithTheFirstRowOfTheRunsTimeHighlightedAndAnIconEachInView) {
    // The default table: 360, 390, ... 630 seconds; row 1 is the second agent's.
    struct Case {
        const char* what;
        double time;
        int difficulty, agent;
        int placed;       // where the new row went; -1: dropped
        int highlighted;  // -1: none
    };
    // Placing and highlighting follow different rules. A run of 390 goes below the stored 390 to
    // index 2, but the highlight takes the first row with exactly that time, index 1. A run of 630
    // is not stored at all, yet the default tenth row has the same time and lights up.
    const Case cases[] = {
        {"a new best time on easy", 83.25, 0, 0, 0, 0},
        {"equal to a stored row on hard, by the second agent: the stored row above is highlighted", 390, 1, 1, 2, 1},
        {"equal to the stored tenth row: dropped, yet the stored row is highlighted", 630, 0, 0, -1, 9},
        {"too slow for the table", 1000, 0, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are set before the screen opens: the difficulty picks the table that is read and
        // written, and the agent becomes the character of the new row.
        Globals::CurrentDifficulty = c.difficulty;
        Globals::playingAs = c.agent;
        auto screen = open(c.time);
        ASSERT_TRUE(screen);
        // Three confirms on untouched slots end the entry with three spaces, which is why the
        // placed row is expected with blank initials.
        for (int i = 0; i < 3; ++i) tap(Globals::KEY_SHOOT);
        ASSERT_EQ(screen->phase, BossRushEnd::Phase::TABLE);
        ASSERT_EQ(screen->rows.size(), 10u);
        ASSERT_EQ(screen->icons.size(), 10u);
        EXPECT_EQ(screen->highlightedRow, c.highlighted);
        const std::vector<Row> table = Globals::getBossScores(c.difficulty);
        if (c.placed >= 0)
            EXPECT_EQ(table[static_cast<std::size_t>(c.placed)], (Row{c.agent, "   ", c.time}));
        else
            EXPECT_EQ(table, defaults());
        for (std::size_t i = 0; i < 10; ++i) {
            const GameFont& row = *screen->rows[i];
            EXPECT_EQ(row.text(), BossRushEnd::rowText(int(i) + 1, table[i]));
            // Rows stand 8 pixels apart from y 24, so the tenth is at 96.
            EXPECT_DOUBLE_EQ(row.y, 24 + 8.0 * double(i));
            const engine::Sprite& icon = *screen->icons[i];
            EXPECT_EQ(icon.frame(), table[i].character);
            EXPECT_DOUBLE_EQ(icon.y, row.y);
            EXPECT_GE(icon.x, 0);
            EXPECT_LE(icon.x + icon.width, 160);
        }
        if (c.highlighted >= 0) {
            const GameFont& row = *screen->rows[static_cast<std::size_t>(c.highlighted)];
            EXPECT_EQ(table[static_cast<std::size_t>(c.highlighted)].score, c.time);
            ASSERT_TRUE(screen->rainbow);
            // The effect must hold the very text object of the highlighted row, not another row
            // with the same text.
            EXPECT_EQ(screen->rainbow->target().get(), &row);
            EXPECT_DOUBLE_EQ(screen->effRain->alpha, 0.66);
            ASSERT_TRUE(screen->scorePointer);
            EXPECT_GE(screen->scorePointer->x, 0);
            // The pointer stands at the left of the row and may overlap its first 5 pixels; the
            // tiny extra term only absorbs rounding.
            EXPECT_LE(screen->scorePointer->x + screen->scorePointer->width, row.x + 1e-9 + 5);
            EXPECT_DOUBLE_EQ(screen->scorePointer->y, row.y + row.height / 2 - 5);
        } else {
            EXPECT_FALSE(screen->rainbow);
            EXPECT_FALSE(screen->scorePointer);
        }
        // The other difficulty's table is untouched.
        EXPECT_EQ(Globals::getBossScores(1 - c.difficulty), defaults());
        TearDown();
        SetUp();
    }
}

TEST_F(RushResultTest, AShortOrGarbledStoredTableIsReadWithDefaultRows) {
    using engine::Value;
    // Builds a stored row from values of any type, so that a single field can be wrong while the
    // others stay good.
    auto row = [](Value score, Value initials, Value character) {
        Value v = Value::object();
        v.set("score", std::move(score));
        v.set("initials", std::move(initials));
        v.set("character", std::move(character));
        return v;
    };
    Value easy = Value::list();
    easy.push(row(Value(100), Value("ABCDE"), Value(1)));           // initials cut to three
    easy.push(Value("junk"));                                       // not a row
    easy.push(row(Value("fast"), Value("XY"), Value(0)));           // score not a number
    easy.push(row(Value(std::nan("")), Value("XY"), Value(0)));     // score not finite
    easy.push(row(Value(200), Value(7), Value(0)));                 // initials not a text
    easy.push(row(Value(210), Value("Q"), Value(2)));               // no such agent
    easy.push(row(Value(220), Value("R"), Value(1.5)));             // no such agent
    easy.push(row(Value(230.5), Value(""), Value(0)));              // fine, to the end
    Value table = Value::list();
    // The outer list holds one table per difficulty, easy first. Only easy is pushed, so the hard
    // table has no entry to read.
    table.push(std::move(easy));
    Globals::saveData().set("bossscores", std::move(table));

    const std::vector<Row> read = Globals::getBossScores(0);
    ASSERT_EQ(read.size(), 10u);
    const std::vector<Row> d = defaults();
    // A bad row is replaced by the default row of its own index and the good rows keep their
    // places; nothing moves up and nothing is sorted again. So 230.5 stays at index 7 below slower
    // times, and the last two rows, which the stored list lacks, are defaults too.
    const std::vector<Row> expected = {{1, "ABC", 100}, d[1], d[2], d[3], d[4], d[5], d[6], {0, "", 230.5}, d[8], d[9]};
    EXPECT_EQ(read, expected);
    // The hard table is missing altogether.
    EXPECT_EQ(Globals::getBossScores(1), d);

    // The screen shows what was read and stores ten good rows.
    auto screen = open(150);
    ASSERT_TRUE(screen);
    for (int i = 0; i < 3; ++i) tap(Globals::KEY_SHOOT);
    std::vector<Row> placed = expected;
    // A run of 150 goes below the 100 at index 0 and above the 390 at index 1, and the 630 at the
    // end falls out. The same call on the expected rows gives the table the screen must have
    // stored.
    EXPECT_EQ(BossRushEnd::placeRow(placed, {0, "   ", 150}), 1);
    EXPECT_EQ(Globals::getBossScores(0), placed);
    EXPECT_EQ(screen->rows[1]->text(), BossRushEnd::rowText(2, placed[1]));
}

TEST_F(RushResultTest, LeavingTheTableMarksTheRushClearedSavesAndClosesOnce) {
    for (int leaveWith : {Globals::KEY_SHOOT, Globals::KEY_JUMP, Globals::KEY_PAUSE}) {
        SCOPED_TRACE(leaveWith);
        auto screen = open(300);
        ASSERT_TRUE(screen);
        for (int i = 0; i < 3; ++i) tap(Globals::KEY_SHOOT);
        // Reaching the table is not enough: the level counts as cleared only once the player
        // leaves it.
        EXPECT_FALSE(Globals::levelCleared(0, 6));
        // Frames without a key must not close the table.
        steps(5);
        EXPECT_EQ(left, 0);
        tap(leaveWith);
        EXPECT_TRUE(Globals::levelCleared(0, 6));
        EXPECT_EQ(left, 0);  // the level runs the callback on its next frame
        steps(1);
        EXPECT_FALSE(state->subState());
        EXPECT_EQ(left, 1);
        // By now the overlay is gone, so a second release of the same control must not run the
        // callback again.
        tap(leaveWith);
        EXPECT_EQ(left, 1);
        TearDown();
        SetUp();
    }
}
