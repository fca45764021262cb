// --window: the run drawn by the real SDL back end in a window on the display,
// everything else as the headless back end has it. The simulator's input
// (script, virtual pads, pointer), folders and sound stay the headless ones,
// and the window's own keys, mouse, pads and focus never reach the game, so a
// run plays step for step as it does headless; only the pictures come from the
// real renderer. The window is the one the game asks for (640x480) and stays a
// window.
#pragma once

#include <string>

#include "engine/platform/headless/headless_platform.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"

class WindowPlatform : public engine::HeadlessPlatform {
public:
    // `driver`: the SDL renderer to draw with ("software", "opengl", ...).
    explicit WindowPlatform(const std::string& driver);

    void createWindow(const engine::WindowSpec& request) override;
    bool hasWindow() const override { return window_.hasWindow(); }
    engine::Renderer& renderer() override { return window_.renderer(); }
    // The simulator's own events, then the window's resizes and its close.
    void pollEvents(std::vector<engine::InputEvent>& out) override;
    void present() override { window_.present(); }
    void windowSize(int& w, int& h) const override { window_.windowSize(w, h); }

    // Empty when the window draws with the renderer asked for, else why not.
    std::string rendererProblem();

private:
    std::string driver_;
    engine::SdlPlatform window_;
    std::vector<engine::InputEvent> windowEvents_;
};
