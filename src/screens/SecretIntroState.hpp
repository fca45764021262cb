// The story briefing the title card plays when it is left idle: a green
// transmission terminal (the commander's face, a blinking transmission
// symbol, a turning globe, scan lines, a frame that glitches now and then)
// types five pages letter by letter, the commander's mouth opening and a
// talk blip playing on letters with odd character codes. At the end, or as
// soon as jump, shoot or the left mouse button is released, it fades out
// and returns to the title.
//
// Timeline: 0.66 s fade in; page 0 is armed (its still empty text area
// waits 2 s and fades for up to 0.5 s); each letter fades in within 0.05 s
// (four frames); a finished page stays 2 s, fades in 0.5 s and the next one
// starts; the last letter of the last page starts the exit at once. The exit
// is a 1.33 s fade that replaces any fade still running (a skip during the
// fade in), then the menu switch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap_text.hpp"
#include "engine/effect_sprite.hpp"
#include "engine/sprite.hpp"
#include "screens/Screen.hpp"
#include "shell/MyBitmapText.hpp"

class SecretIntroState : public ScreenState {
public:
    static constexpr const char* FRAME = "assets/images/transmission.png";
    static constexpr const char* SYMBOL = "assets/images/transmission_symbol.png";
    static constexpr const char* COMMANDER = "assets/images/commander.png";
    static constexpr const char* GLOBE = "assets/images/antarctica.png";
    static constexpr const char* GLOBE_BACK = "assets/images/antarctica_back.png";
    static constexpr const char* SCAN_LINES = "assets/images/transmission_scanline.png";
    static constexpr const char* FONT_IMAGE = "assets/bmfonts/intro_font-export.png";
    static constexpr const char* FONT_XML = "assets/bmfonts/intro_font-export.xml";

    static constexpr double FADE_IN = 0.66;
    static constexpr double FADE_OUT = 1.33;
    // A finished page stays this long, then fades at PAGE_FADE_RATE per second.
    static constexpr double PAGE_HOLD = 2;
    static constexpr double PAGE_FADE_RATE = 2;
    // A letter's alpha rises this much per second (0.05 s a letter).
    static constexpr double LETTER_RATE = 20;
    // Calm spells between glitches, and the longest glitch.
    static constexpr double CALM_MIN = 0.66, CALM_MAX = 4.5, GLITCH_MAX = 0.66;
    static constexpr int GLOBE_TURNS = 16;
    static constexpr double GLOBE_SPEED = 60;
    static constexpr int MOUTH_CLOSED = 0, MOUTH_OPEN = 1;

    static const std::vector<std::string> PAGES;

    SecretIntroState();

    void create() override;
    // The skip is the only input read here; the volume keys wait for the menu.
    bool hearsVolumeKeys() const override { return false; }
    void step(double elapsed) override;

    void nextLetter();
    void nextPage();
    void exit();

    std::shared_ptr<engine::Sprite> _frame;
    std::shared_ptr<engine::Sprite> _face;
    std::shared_ptr<engine::Sprite> _icon;
    std::shared_ptr<engine::Sprite> _scans;
    std::shared_ptr<engine::EffectSprite> _gFrame;
    std::shared_ptr<engine::GlitchEffect> _glitch;
    double _glitchTmr = 0;
    std::vector<std::string> _texts;
    std::shared_ptr<MyBitmapText> _textArea;
    int _currentPage = -1;
    int _currentLetter = -1;
    std::shared_ptr<engine::BitmapText> _letter;
    double _txtFadeTmr = 0;
    bool _exiting = false;
    std::shared_ptr<engine::Sprite> _antarc;
    std::shared_ptr<engine::Sprite> _antarc_back;

private:
    void checkSkip();
    void updateGlitch(double elapsed);
    void typeLetter(double elapsed);
    void betweenPages(double elapsed);
    void setMouth(char letter);
    // Arms the pause and fade after a page (the 0.99 alpha marks the fade).
    void armPageFade();
};
