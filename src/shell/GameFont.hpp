// The game's pixel text: bitmap text in one of the two embedded fonts, laid
// out as soon as its text is set, so its size can be read at once (buttons
// centre their captions with it, the HUD lines its counters up with it).
#pragma once

#include <memory>
#include <string>

#include "engine/bitmap_text.hpp"

class GameFont : public engine::BitmapText {
public:
    static constexpr int FONT_ZEPTO = 0;  // menus, captions, messages
    static constexpr int FONT_NOKIA = 1;  // digits, "%", ":" and "." for counters and times

    static constexpr const char* ZEPTO_IMAGE = "assets/bmfonts/zepto-font-8-export.png";
    static constexpr const char* ZEPTO_XML = "assets/bmfonts/zepto-font-8-export.xml";
    static constexpr const char* NOKIA_IMAGE = "assets/bmfonts/nokia-font-8-export.png";
    static constexpr const char* NOKIA_XML = "assets/bmfonts/nokia-font-8-export.xml";

    // Any other font number takes the default font.
    explicit GameFont(const std::string& Text = "", int Font = FONT_ZEPTO);

    // The font of a font number.
    static std::shared_ptr<engine::BitmapFont> fontFor(int font);

    // The same text again changes nothing; a new text is laid out at once.
    void set_text(const std::string& value) { setText(value); }
    void setText(const std::string& value) override;
};
