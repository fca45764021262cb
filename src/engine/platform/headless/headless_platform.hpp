// The back end for tests and the simulator: no window and no sound card;
// the view is drawn by SDL's software renderer into a surface, so
// screenshots need no display. Input comes from whoever drives it.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/platform.hpp"

struct SDL_Surface;

namespace engine {

class Image;

class HeadlessPlatform : public Platform {
public:
    // zoom: window pixels per view pixel of the off-screen surface.
    explicit HeadlessPlatform(int zoom = 1, int viewWidth = 160, int viewHeight = 120);
    ~HeadlessPlatform() override;

    void createWindow(const WindowSpec& request) override;
    bool hasWindow() const override { return surface_ != nullptr; }
    Renderer& renderer() override;
    void pollEvents(std::vector<InputEvent>& out) override;
    void present() override {}
    double seconds() const override;
    void sleep(double) override {}
    bool isFullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override { fullscreen_ = on; }
    void windowSize(int& w, int& h) const override;
    void showError(const std::string&, const std::string&) override {}
    bool headless() const override { return true; }

    // Queues an event for the next pollEvents.
    void push(const InputEvent& e) { pending_.push_back(e); }
    const WindowSpec& windowRequest() const { return request_; }

    // Gives the off-screen window another size (a new surface) and queues a
    // resize event, as a window manager would.
    void setWindowSize(int w, int h);

    // Virtual gamepads that tests and simulator scripts plug in and drive.
    // Each call queues the event a real pad would send; connectPad returns
    // the pad's device key for the others.
    int connectPad();
    void disconnectPad(int device);
    void padButton(int device, int rawId, bool down);
    void padAxis(int device, int axis, double value);

    bool mouseVisible() const { return mouseVisible_; }
    void setMouseVisible(bool visible) override { mouseVisible_ = visible; }

private:
    void makeSurface();
    int zoom_, viewW_, viewH_;
    WindowSpec request_;
    int winW_, winH_;
    int nextPad_ = 0;
    bool mouseVisible_ = true;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::vector<InputEvent> pending_;
    bool fullscreen_ = false;
};

}  // namespace engine
