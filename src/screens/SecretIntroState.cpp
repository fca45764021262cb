/*
 * Runs the briefing as a small state machine driven by step. _currentPage stays -1 until the fade
 * in ends and nextPage makes it 0; after that a _currentLetter of -1 means the wait between pages,
 * and 0 or more is the index of the letter being typed. typeLetter and betweenPages both move on
 * through nextLetter, which also turns the page. A skip and the last letter both end in exit,
 * whose _exiting flag stops the typing while the glitch runs on.
 */
#include "screens/SecretIntroState.hpp"

#include "engine/bitmap_font.hpp"
#include "engine/game.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

namespace {
// Below 1 marks a page waiting to fade out (the text area is otherwise fully shown).
constexpr double PENDING_FADE = 0.99;
}  // namespace

// The line breaks are characters too: each takes its own typing turn, with the mouth shut, so a
// blank line adds a short wait.
const std::vector<std::string> SecretIntroState::PAGES = {
    "Greetings, Agent!\n\n36 Hours ago, one of\nour satellites\npicked up abnormal\nheat signatures in\nAntarctica.",
    "Intel suggests that\nit is the hidden\nvolcano base of the\nTerrorist group\nknown as the\nBlack Hand of Fate!",
    "Led by Dr Vesk\nGrumbeltorf, they\nare involved in:\nweapon manufacture,\ncyber-eugenics, & a\nheinous 'Cash 4 "
    "Gold'\noperation which has\nsiphoned most of the\ngold out of the\nworld's economy.",
    "We do not know their\nobjectives, but they\nmust be stopped at\nany cost!\nYou are en route to be\nairdropped "
    "within\ntheir perimeter:\nInfiltrate the base;\nlocate & neutralize\nGrumbeltorf;",
    "eliminate everything\nthat gets in your way.\n\nIt is all up to you,\nKorvenal.\n\nGood Luck.\n\n\n-- END --",
};

SecretIntroState::SecretIntroState() = default;

void SecretIntroState::create() {
    auto& camera = engine::G::camera();
    camera.bgColor = Globals::OUR_BLACK;
    engine::G::mouse().hide();

    _frame = std::make_shared<engine::Sprite>(0, 0, FRAME);

    _icon = std::make_shared<engine::Sprite>(23, 53);
    _icon->loadGraphic(SYMBOL, true, 9, 7);
    _icon->animation.add("default", {0, 1, 2, 1}, 6, true);
    _icon->animation.play("default");

    _face = std::make_shared<engine::Sprite>(15, 15);
    _face->loadGraphic(COMMANDER, true, 24, 36);
    _face->animation.add("closed", {MOUTH_CLOSED}, 6, false);
    _face->animation.add("open", {MOUTH_OPEN}, 6, false);

    _antarc_back = std::make_shared<engine::Sprite>(8, 72, GLOBE_BACK);
    _antarc = std::make_shared<engine::Sprite>(8, 72);
    _antarc->loadRotatedGraphic(GLOBE, GLOBE_TURNS);
    _antarc->angularVelocity = GLOBE_SPEED;

    _scans = std::make_shared<engine::Sprite>(0, 0, SCAN_LINES);

    _glitch = std::make_shared<engine::GlitchEffect>(0, 1, 0.05, engine::GlitchEffect::Direction::HORIZONTAL);
    // The effect sprite wraps _frame and is added in its place, so the glitch bends the frame
    // alone and leaves the text and the face steady.
    _gFrame = std::make_shared<engine::EffectSprite>(_frame);
    _gFrame->effects.push_back(_glitch);
    _glitchTmr = engine::G::random().floatIn(CALM_MIN, CALM_MAX);

    _texts = PAGES;

    auto font = engine::BitmapFont::fromAngelCode(FONT_IMAGE, FONT_XML);
    _textArea = std::make_shared<MyBitmapText>(font);
    _textArea->setX(54);
    _textArea->setY(16);
    _letter = std::make_shared<engine::BitmapText>(font);
    _letter->setX(_textArea->x);
    _letter->setY(_textArea->y);
    _letter->setAlpha(0);

    // Later members lie over earlier ones: the globe goes after its back, and the scan lines come
    // last to cover the whole terminal.
    add(_gFrame);
    add(_icon);
    add(_face);
    add(_letter);
    add(_textArea);
    add(_antarc_back);
    add(_antarc);
    add(_scans);

    _currentPage = -1;
    // A weak pointer, so the camera's callback neither keeps this state alive nor reaches it once
    // it is gone. shared_from_this needs the state to be owned by a shared_ptr already.
    std::weak_ptr<SecretIntroState> weak = std::static_pointer_cast<SecretIntroState>(shared_from_this());
    camera.fade(Globals::OUR_BLACK, FADE_IN, true, [weak] {
        if (auto s = weak.lock()) s->nextPage();
    });
}

void SecretIntroState::step(double elapsed) {
    checkSkip();
    updateGlitch(elapsed);
    if (!_exiting) {
        if (_currentLetter >= 0 && _currentPage >= 0)
            typeLetter(elapsed);
        else if (_currentLetter == -1 && _currentPage >= 0)
            betweenPages(elapsed);
    }
}

// Also notes which device the player used, for the menu cursor; keys win when both are released in
// the same frame. It still runs during the exit fade, where a second call of exit does nothing.
void SecretIntroState::checkSkip() {
    if (UIControl::wasJustReleased({Globals::KEY_JUMP, Globals::KEY_SHOOT})) {
        UIControl::mouseless = true;
        exit();
    } else if (engine::G::mouse().justReleased()) {
        UIControl::mouseless = false;
        exit();
    }
}

void SecretIntroState::updateGlitch(double elapsed) {
    _glitchTmr -= elapsed;
    if (_glitchTmr > 0) return;
    auto& random = engine::G::random();
    // The strength doubles as the on/off flag, so it must only ever be set to exactly 0 or 1 here.
    if (_glitch->strength() == 1) {
        _glitch->setStrength(0);
        _glitchTmr = random.floatIn(CALM_MIN, CALM_MAX);
    } else {
        _glitch->setStrength(1);
        // The frame's own length is the lower bound, so a glitch is not over before it has been
        // seen for about a frame.
        _glitchTmr = random.floatIn(elapsed, GLITCH_MAX);
    }
}

void SecretIntroState::typeLetter(double elapsed) {
    if (_letter->alpha() < 1) {
        _letter->setAlpha(_letter->alpha() + elapsed * LETTER_RATE);
        return;
    }
    // Reached on the frame after the letter became fully opaque: it joins the page text, and the
    // single-letter sprite is hidden before nextLetter moves it.
    _textArea->setText(_textArea->text() + _letter->text());
    _letter->setAlpha(0);
    nextLetter();
}

void SecretIntroState::betweenPages(double elapsed) {
    if (_txtFadeTmr > 0) {
        _txtFadeTmr -= elapsed;
        return;
    }
    // A full alpha means no fade is armed. After armPageFade it starts at 0.99 and loses 2 per
    // second: at 60 frames a second that is 0.033 a frame, gone in 30 frames.
    if (_textArea->alpha() >= 1) return;
    _textArea->setAlpha(_textArea->alpha() - PAGE_FADE_RATE * elapsed);
    if (_textArea->alpha() <= 0) {
        // The alpha goes back to 1 while the text is emptied, so the next page's letters show at
        // full strength as they are added.
        _textArea->setAlpha(1);
        _textArea->setText("");
        nextLetter();
    }
}

void SecretIntroState::armPageFade() {
    _txtFadeTmr = PAGE_HOLD;
    _textArea->setAlpha(PENDING_FADE);
}

void SecretIntroState::nextPage() {
    ++_currentPage;
    if (_currentPage < static_cast<int>(_texts.size())) {
        _currentLetter = -1;
        armPageFade();
    } else {
        exit();
    }
}

void SecretIntroState::nextLetter() {
    ++_currentLetter;
    // Needs a valid _currentPage. After the last page it equals _texts.size(), and _exiting is
    // what keeps step from coming back here with it.
    const std::string& page = _texts[static_cast<size_t>(_currentPage)];
    if (_currentLetter >= static_cast<int>(page.size())) {
        _currentLetter = -1;
        _face->setFrame(MOUTH_CLOSED);
        ++_currentPage;
        if (_currentPage >= static_cast<int>(_texts.size()))
            exit();
        else
            armPageFade();
        return;
    }
    // The caret sits right after the last glyph of the last line typed.
    const int n = _textArea->numLines();
    _letter->setX(_textArea->x + _textArea->getLineWidthFloat(n - 1));
    // Lines count from 0: with three lines typed so far, the letter sits two line steps below the
    // top of the text area.
    _letter->setY(_textArea->y + (_textArea->font()->lineHeight() + _textArea->lineSpacing()) * (n - 1));
    const char letter = page[static_cast<size_t>(_currentLetter)];
    _letter->setText(std::string(1, letter));
    setMouth(letter);
    _letter->setAlpha(0);
}

void SecretIntroState::setMouth(char letter) {
    const auto code = static_cast<unsigned char>(letter);
    // Tab to carriage return (9 to 13) and the blank (32) keep the mouth shut, even where the code
    // is odd. Otherwise 'e' (101) opens it with a blip and 't' (116) closes it.
    const bool space = (code >= 9 && code <= 13) || code == 32;
    if (!space && code % 2 == 1) {
        _face->setFrame(MOUTH_OPEN);
        Globals::playSound(Globals::SOUND_TALK);
    } else {
        _face->setFrame(MOUTH_CLOSED);
    }
}

void SecretIntroState::exit() {
    if (!beginLeaving()) return;
    _exiting = true;
    engine::G::camera().fade(Globals::OUR_BLACK, FADE_OUT, false, [] { switchToMenu(); }, true);
}
