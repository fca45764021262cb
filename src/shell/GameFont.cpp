/*
 * Picks a bitmap font by number, falling back to the engine's default, and passes a text to the
 * base class only when it differs from the current one.
 */
#include "shell/GameFont.hpp"

std::shared_ptr<engine::BitmapFont> GameFont::fontFor(int font) {
    switch (font) {
        case FONT_ZEPTO: return engine::BitmapFont::fromAngelCode(ZEPTO_IMAGE, ZEPTO_XML);
        case FONT_NOKIA: return engine::BitmapFont::fromAngelCode(NOKIA_IMAGE, NOKIA_XML);
        default: return engine::BitmapFont::getDefault();
    }
}

GameFont::GameFont(const std::string& Text, int Font) : engine::BitmapText(fontFor(Font)) { setText(Text); }

void GameFont::setText(const std::string& value) {
    if (value == text()) return;
    engine::BitmapText::setText(value);
}
