/*
 * Builds menu buttons from a fixed style table and keeps their captions centred. The constructor
 * loads the style's graphic before it makes the label, because centring reads the button's width
 * and height. setCaption centres again after changing the text, since the offsets depend on the
 * label's size.
 */
#include "shell/GameFontButton.hpp"

#include <array>

namespace {
// Indexed by style number, so the rows must stay in the order of the STYLE_ constants.
const std::array<GameFontButton::StyleInfo, 8> STYLES = {{
    {"assets/images/tiny_blue_button.png", 12, 12},
    {"assets/images/config_button_big_cyan.png", 120, 14},
    {"assets/images/config_button_big_red.png", 120, 14},
    {"assets/images/config_button_med_green.png", 80, 14},
    {"assets/images/config_button_small_green.png", 56, 14},
    {"assets/images/config_button_small_red.png", 56, 14},
    {"assets/images/config_button_big_green.png", 120, 14},
    {"assets/images/config_button_med_cyan.png", 80, 14},
}};
}  // namespace

const GameFontButton::StyleInfo* GameFontButton::styleInfo(int style) {
    if (style < 0 || style >= static_cast<int>(STYLES.size())) return nullptr;
    return &STYLES[static_cast<size_t>(style)];
}

GameFontButton::GameFontButton(double X, double Y, std::optional<std::string> Text, std::function<void()> OnClick,
                               int Style)
    : engine::TypedButton<GameFont>(X, Y, std::move(OnClick)) {
    if (const StyleInfo* s = styleInfo(Style)) loadGraphic(s->image, true, s->frameWidth, s->frameHeight);
    if (!Text) return;
    setLabel(std::make_shared<GameFont>(*Text, GameFont::FONT_ZEPTO));
    for (int i = 0; i < 3; ++i) labelAlphas[static_cast<size_t>(i)] = 1.0;
    centreLabel();
    updateLabelAlpha();
}

void GameFontButton::setCaption(const std::string& text) {
    if (!label()) return;
    label()->setText(text);
    centreLabel();
}

void GameFontButton::centreLabel() {
    // Centred on the button; halves are kept where the sizes differ by an odd number.
    for (int i = 0; i < 3; ++i)
        labelOffsets[static_cast<size_t>(i)] = {width / 2 - label()->frameWidth() / 2.0,
                                                height / 2 - label()->frameHeight() / 2.0 + (i == PRESSED ? 1 : 0)};
    updateLabelPosition();
}

void GameFontButton::updateButton() {
    if (locked) return;
    engine::TypedButton<GameFont>::updateButton();
}
