// The real back end: an SDL window with an accelerated renderer (software
// when none exists), keyboard, mouse and game controllers.
#pragma once

#include <map>
#include <memory>

#include "engine/platform/platform.hpp"

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    void createWindow(const WindowSpec& request) override;
    bool hasWindow() const override { return window_ != nullptr; }
    Renderer& renderer() override;
    void pollEvents(std::vector<InputEvent>& out) override;
    void present() override;
    double seconds() const override;
    void sleep(double s) override;
    bool vsync() const override { return vsync_; }
    bool isFullscreen() const override;
    void setFullscreen(bool on) override;
    void windowSize(int& w, int& h) const override;
    void setMouseVisible(bool visible) override;
    void showError(const std::string& caption, const std::string& text) override;
    bool headless() const override { return false; }
    // Opens the device on the first call; nullptr when the machine has none.
    AudioOutput* audio() override;

private:
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioOutput> audio_;
    bool audioTried_ = false;
    bool vsync_ = false;
    bool sdlInit_ = false;
    // Open game controllers by joystick instance id (the pad key of events).
    std::map<int, _SDL_GameController*> pads_;
};

// Maps an SDL scancode (a physical key position) to the legacy key code;
// -1 when the key has none.
int keyCodeFromScancode(int scancode);

}  // namespace engine
