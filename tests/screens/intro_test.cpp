// The story intro: its typing and timing, the talking mouth, the ways to
// skip it and the forced fade out.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "screens/SecretIntroState.hpp"
#include "story_fixture.hpp"

using story_fixture::StoryTest;

namespace {
bool talks(char c) { return !std::isspace(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) % 2 == 1; }
}  // namespace

class Intro : public StoryTest {
protected:
    SecretIntroState* intro() { return screen<SecretIntroState>(); }
};

TEST_F(Intro, TheFirstLetterLandsAboutThreeSecondsAfterEntry) {
    ASSERT_TRUE(start<SecretIntroState>());
    EXPECT_EQ(intro()->_currentPage, -1);
    int n = 1;
    while (intro()->_textArea->text().empty() && n < 400) {
        step();
        ++n;
    }
    // 0.66 s of fade in, the empty page's 2 s and 0.5 s of fade, 4 frames of letter.
    EXPECT_NEAR(n / 60.0, 3.2, 0.1);
    EXPECT_EQ(intro()->_textArea->text(), "G");
    EXPECT_EQ(intro()->_currentPage, 0);
}

TEST_F(Intro, TypesEveryPageWithATalkBlipForEachOddLetterThenLeaves) {
    ASSERT_TRUE(start<SecretIntroState>());
    int talkSounds = 0, oddLetters = 0;
    std::string typed;
    int lastLetterStep = -1, menuStep = -1;
    for (int i = 1; i < 60 * 120 && menuStep < 0; ++i) {
        step();
        if (inMenu()) {
            menuStep = i;
            break;
        }
        talkSounds += started(Globals::SOUND_TALK);
        SecretIntroState* s = intro();
        // The mouth is open exactly while an odd, visible letter is being typed.
        if (s->_currentLetter >= 0) {
            const char c = s->_texts[static_cast<size_t>(s->_currentPage)][static_cast<size_t>(s->_currentLetter)];
            ASSERT_EQ(s->_face->frame(), talks(c) ? SecretIntroState::MOUTH_OPEN : SecretIntroState::MOUTH_CLOSED)
                << "letter '" << c << "'";
        }
        const std::string& now = s->_textArea->text();
        if (now.size() > typed.size()) {
            // One letter more than last frame (or a new page's first one).
            const char c = now.back();
            if (talks(c)) ++oddLetters;
            if (s->_currentPage == static_cast<int>(s->_texts.size()) - 1 || s->_exiting) lastLetterStep = i;
        }
        typed = now;
    }
    ASSERT_GT(menuStep, 0);
    EXPECT_EQ(talkSounds, oddLetters);
    EXPECT_GT(oddLetters, 100);
    // The last letter starts the exit at once: the 1.33 s fade, then the menu.
    EXPECT_NEAR(menuStep - lastLetterStep, 81, 1);
}

TEST_F(Intro, ALineBreakPutsTheNextLetterAtTheStartOfTheNextLine) {
    ASSERT_TRUE(start<SecretIntroState>());
    SecretIntroState* s = intro();
    // Up to the line break after "Greetings, Agent!".
    while (s->_textArea->text() != "Greetings, Agent!" && s->_textArea->text().size() < 30) step();
    const double endOfLine = s->_letter->x;
    EXPECT_GT(endOfLine, s->_textArea->x + 30);
    EXPECT_EQ(s->_letter->text(), "\n");
    EXPECT_EQ(s->_face->frame(), SecretIntroState::MOUTH_CLOSED);
    // The break is typed, then an empty line and its break, then "36".
    while (s->_textArea->text() != "Greetings, Agent!\n\n") step();
    step(1);
    EXPECT_EQ(s->_letter->text(), "3");
    const int lineHeight = s->_textArea->font()->lineHeight();
    EXPECT_DOUBLE_EQ(s->_letter->y, s->_textArea->y + 2 * lineHeight);
    EXPECT_NEAR(s->_letter->x, s->_textArea->x, 1);
}

TEST_F(Intro, ASkipDuringTheOpeningFadeLeavesAfterTheExitFadeAlone) {
    struct Case {
        const char* name;
        int control;  // -1: a click
        bool mouseless;
    };
    for (const Case c : {Case{"jump", Globals::DEFAULT_KEYS_JUMP, true}, Case{"shoot", Globals::DEFAULT_KEYS_SHOOT, true},
                         Case{"click", -1, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start<SecretIntroState>());
        UIControl::mouseless = !c.mouseless;
        step(10);
        if (c.control < 0)
            click(80, 60);
        else
            tap(c.control);
        // The release came in the second of those two steps.
        EXPECT_TRUE(intro()->_exiting);
        EXPECT_EQ(UIControl::mouseless, c.mouseless);
        const int n = stepsToMenu(200);
        EXPECT_EQ(n + 1, 81);  // counting the release's frame
        TearDown();
        SetUp();
    }
}

TEST_F(Intro, OnlyTheFirstSkipCountsAndThePageIsNeverArmed) {
    ASSERT_TRUE(start<SecretIntroState>());
    step(5);
    // Jump and shoot together, then again and again during the fade.
    key(Globals::DEFAULT_KEYS_JUMP, true);
    key(Globals::DEFAULT_KEYS_SHOOT, true);
    step();
    key(Globals::DEFAULT_KEYS_JUMP, false);
    key(Globals::DEFAULT_KEYS_SHOOT, false);
    step();
    int n = 0;
    for (; n < 70; n += 2) {
        tap(Globals::DEFAULT_KEYS_JUMP);
        EXPECT_EQ(intro()->_currentPage, -1);
        EXPECT_EQ(intro()->_textArea->text(), "");
    }
    // Later skips neither restart the fade nor delay the menu.
    // The menu on the 81st frame counting the first release's.
    EXPECT_EQ(1 + n + stepsToMenu(200), 81);
}

TEST_F(Intro, TheFrameKeepsGlitchingDuringTheExitFade) {
    ASSERT_TRUE(start<SecretIntroState>());
    step(60 * 5);
    intro()->exit();
    int toggles = 0, last = intro()->_glitch->strength();
    for (int i = 0; i < 75; ++i) {
        // A calm spell would outlast the fade: cut it short.
        if (intro()->_glitch->strength() == 0) intro()->_glitchTmr = std::min(intro()->_glitchTmr, 0.1);
        step();
        if (intro()->_glitch->strength() != last) ++toggles;
        last = intro()->_glitch->strength();
    }
    EXPECT_GE(toggles, 2);
    EXPECT_TRUE(intro()->_exiting);
}
