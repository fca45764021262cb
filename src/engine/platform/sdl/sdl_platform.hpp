// The real back end: an SDL window with an accelerated renderer (software
// when none exists), keyboard, mouse and game controllers.
//
// The window is made hidden and shown with the first frame, so it appears in
// the mode the game chose (full screen or not) at once. Full screen is a
// request to the window manager: on X11 it is only asked for when a window
// manager that does full screen is running, and when the window it really
// got differs from what SDL believes (full screen not granted), the window
// goes back to being a window, so SDL, the renderer and the game's scale all
// work from the size the window really has.
#pragma once

#include <map>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/platform/platform.hpp"

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    void createWindow(const WindowSpec& request) override;
    void closeWindow() override;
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
    // Opens the device on the first call (or waits for openAudioAhead's
    // thread to finish); nullptr when the machine has none.
    AudioOutput* audio() override;
    bool audioOpensSlowly() const override { return true; }
    // Opens the device on a thread of its own.
    void openAudioAhead() override;
    bool audioReady() const override;

    SDL_Window* window() const { return window_; }
    // The window's size as the display server has it (X11), or SDL's idea
    // of it on other systems; false when there is no window.
    bool realWindowSize(int& w, int& h) const;

private:
    // Full screen was asked for: when SDL believes it has it but the window
    // is not the size SDL believes, it was not granted: back to a window.
    void checkFullscreenGranted();

    SDL_Window* window_ = nullptr;
    bool shown_ = false;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioOutput> audio_;
    bool audioTried_ = false;
    // The thread opening the device, and whether it has finished.
    std::thread audioThread_;
    std::atomic<bool> audioOpened_{false};
    bool vsync_ = false;
    bool sdlInit_ = false;
    // Open game controllers by joystick instance id (the pad key of events).
    std::map<int, _SDL_GameController*> pads_;
};

// Maps an SDL scancode (a physical key position) to the legacy key code;
// -1 when the key has none.
int keyCodeFromScancode(int scancode);

}  // namespace engine
