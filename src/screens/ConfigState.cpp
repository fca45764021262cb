/*
 * Lays out the options screen and connects its controls to the settings in Globals. create places
 * labels, sliders and buttons, and addButton collects the buttons in cA for the menu cursor.
 * Handlers change a setting at once or open a sub-state, which comes back through
 * returnFromSubState. goBack flushes the save before fading to the map.
 */
#include "screens/ConfigState.hpp"

#include "engine/game.hpp"
#include "screens/BtnConfig.hpp"
#include "screens/ConfirmScreen.hpp"
#include "screens/KeyConfig.hpp"
#include "screens/MenuSwitch.hpp"

namespace {
// The sliders take a function to read the volume instead of a fixed number, because the "-" and
// "+" buttons change the same value.
double fxVolume() { return Globals::volumeFX; }
double musicVolume() { return Globals::volumeMusic; }
}  // namespace

void ConfigState::create() {
    engine::Game& game = engine::G::game();
    const double w = game.width(), h = game.height();
    game.camera.bgColor = Globals::OUR_BLACK;
    // addButton appends to this list, so a second create without clearing would keep the old
    // buttons in the navigation.
    cA.clear();

    auto title = std::make_shared<GameFont>("Volume");
    title->screenCenter(1);
    title->setY(0);
    add(title);

    _txtVolFX = std::make_shared<GameFont>("Effects");
    _txtVolFX->setPosition(5, 14);
    add(_txtVolFX);
    // Both rows line up on the right edge of the longer label.
    const double right = _txtVolFX->x + _txtVolFX->width;
    // Starting 20 past the label leaves room for the "-" button, which stands at right + 2.
    _barFX = addVolumeSlider(*_txtVolFX, right + 20, fxVolume, Globals::set_volumeFX);
    const double fxButtonsY = _txtVolFX->y + _txtVolFX->height / 2 - 6;
    // The order of the addButton calls is the order in cA, and so the navigation order: both
    // volume pairs, the four wide buttons, then Back.
    addButton(right + 2, fxButtonsY, "-", &ConfigState::fxDown, GameFontButton::STYLE_TINY_BLUE);
    addButton(w - 20, fxButtonsY, "+", &ConfigState::fxUp, GameFontButton::STYLE_TINY_BLUE);

    _txtVolMusic = std::make_shared<GameFont>("Music");
    _txtVolMusic->setPosition(5, 26);
    add(_txtVolMusic);
    _barMusic = addVolumeSlider(*_txtVolMusic, right + 20, musicVolume, Globals::set_volumeMusic);
    const double musicButtonsY = _txtVolMusic->y + _txtVolMusic->height / 2 - 6;
    addButton(right + 2, musicButtonsY, "-", &ConfigState::musicDown, GameFontButton::STYLE_TINY_BLUE);
    addButton(w - 20, musicButtonsY, "+", &ConfigState::musicUp, GameFontButton::STYLE_TINY_BLUE);

    _btnFullscreen = addButton(0, 39, "Toggle Fullscreen", &ConfigState::toggleFullscreen, GameFontButton::STYLE_BIG_CYAN);
    _btnBtnConfig = addButton(0, 55, "Gamepad Bindings", &ConfigState::startBtnConfig, GameFontButton::STYLE_BIG_CYAN);
    _btnKeyConfig = addButton(0, 71, "Key Bindings", &ConfigState::startKeyConfig, GameFontButton::STYLE_BIG_CYAN);
    _btnClearSave = addButton(0, _btnKeyConfig->y + _btnKeyConfig->height + 4, "Clear Saved Data",
                              &ConfigState::clearSaves, GameFontButton::STYLE_BIG_RED);
    // Centring needs the finished width of each button, so they are built at x = 0 and moved here.
    for (auto* b : {&_btnFullscreen, &_btnBtnConfig, &_btnKeyConfig, &_btnClearSave}) (*b)->screenCenter(1);

    _btnBack = addButton(0, 0, "Back", &ConfigState::goBack, GameFontButton::STYLE_MED_GREEN);
    _btnBack->setPosition(w - _btnBack->width - 2, h - _btnBack->height - 2);

    // Comes last, when cA holds all nine buttons.
    attachButtons(cA);
}

std::shared_ptr<GameFontButton> ConfigState::addButton(double x, double y, const char* text,
                                                       void (ConfigState::*handler)(), int style) {
    // The handler is a member function pointer, so the lambda also captures this to call it on the
    // screen.
    auto b = std::make_shared<GameFontButton>(x, y, std::string(text), [this, handler] { (this->*handler)(); }, style);
    add(b);
    cA.push_back(b);
    return b;
}

std::shared_ptr<engine::Slider> ConfigState::addVolumeSlider(const GameFont& label, double x, double (*get)(),
                                                             double (*set)(double)) {
    const double length = engine::G::game().width() - 90;
    // The bar is centred on its label: for a label at y = 14 with height 10 the middle is 19, and
    // a bar 8 thick starts at 15. The slider's range is 0 to 1.
    auto slider = std::make_shared<engine::Slider>(
        x, label.y + label.height / 2 - SLIDER_THICKNESS / 2, engine::Slider::Orientation::HORIZONTAL, length,
        SLIDER_THICKNESS, SLIDER_HANDLE, get, [set](double v) { set(v); }, 0.0, 1.0,
        engine::Slider::Style{0xFF333333, 0xFFFFFFFF, SLIDER_ALPHA});
    add(slider);
    return slider;
}

// The four steps apply no limit themselves: at a volume of 1.0, "+" passes 1.1 to the setter.
void ConfigState::fxDown() { Globals::set_volumeFX(Globals::volumeFX - VOLUME_STEP); }
void ConfigState::fxUp() { Globals::set_volumeFX(Globals::volumeFX + VOLUME_STEP); }
void ConfigState::musicDown() { Globals::set_volumeMusic(Globals::volumeMusic - VOLUME_STEP); }
void ConfigState::musicUp() { Globals::set_volumeMusic(Globals::volumeMusic + VOLUME_STEP); }

void ConfigState::toggleFullscreen() {
    engine::Game& game = engine::G::game();
    // The state is read again after the switch, so the stored choice is what the game reports and
    // not merely what was asked for.
    game.setFullscreen(!game.isFullscreen());
    // Stored now, written to disk by Back.
    Globals::setStartFullscreen(game.isFullscreen());
}

void ConfigState::startBtnConfig() {
    // Stops a second list from opening over the first, and any list from opening once the screen
    // is leaving.
    if (listOpen_ || leaving()) return;
    listOpen_ = true;
    openScreen(std::make_shared<BtnConfig>([this] { returnFromSubState(); }));
}

void ConfigState::startKeyConfig() {
    if (listOpen_ || leaving()) return;
    listOpen_ = true;
    openScreen(std::make_shared<KeyConfig>([this] { returnFromSubState(); }));
}

void ConfigState::clearSaves() { openScreen(std::make_shared<ConfirmResetSaves>([this] { returnFromSubState(); })); }

void ConfigState::returnFromSubState() {
    // A sub-state such as ConfirmScreen attaches its own buttons, so this screen's buttons must be
    // attached again on return.
    attachButtons(cA);
    listOpen_ = false;
}

void ConfigState::goBack() {
    // listOpen_ is tested first so that a press while a list is open does not reach beginLeaving
    // and use up the one departure.
    if (listOpen_ || !beginLeaving()) return;
    // Volumes, the full-screen choice and the bindings reach the disk.
    Globals::flushSave();
    fadeToMap(BACK_FADE);
}
