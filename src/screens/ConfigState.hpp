// The options: effect and music volumes (a slider and "-"/"+" each), full
// screen on and off (remembered for the next start), the key and gamepad
// binding lists (opened over this screen), clearing all saved data behind a
// Yes/No question, and Back, which saves and returns to the map.
#pragma once

#include <memory>
#include <vector>

#include "engine/slider.hpp"
#include "screens/Screen.hpp"
#include "shell/GameFont.hpp"

class ConfigState : public ScreenState {
public:
    static constexpr double VOLUME_STEP = 0.1;
    static constexpr double SLIDER_HANDLE = 3;
    static constexpr double SLIDER_THICKNESS = 8;
    static constexpr double SLIDER_ALPHA = 0.8;
    static constexpr double BACK_FADE = 0.2;

    void create() override;

    void fxDown();
    void fxUp();
    void musicDown();
    void musicUp();
    void toggleFullscreen();
    void startBtnConfig();
    void startKeyConfig();
    void clearSaves();
    void goBack();
    // The close callback of every sub-state opened here.
    void returnFromSubState();

    // A binding list is open over the screen.
    bool listOpen() const { return listOpen_; }
    // The nine buttons in navigation order.
    const std::vector<std::shared_ptr<GameFontButton>>& buttons() const { return cA; }
    const std::shared_ptr<engine::Slider>& fxSlider() const { return _barFX; }
    const std::shared_ptr<engine::Slider>& musicSlider() const { return _barMusic; }

private:
    std::shared_ptr<GameFontButton> addButton(double x, double y, const char* text, void (ConfigState::*handler)(),
                                              int style);
    std::shared_ptr<engine::Slider> addVolumeSlider(const GameFont& label, double x, double (*get)(),
                                                    double (*set)(double));

    std::shared_ptr<GameFont> _txtVolMusic, _txtVolFX;
    std::shared_ptr<engine::Slider> _barFX, _barMusic;
    std::shared_ptr<GameFontButton> _btnBtnConfig, _btnKeyConfig, _btnClearSave, _btnBack, _btnFullscreen;
    std::vector<std::shared_ptr<GameFontButton>> cA;
    bool listOpen_ = false;
};
