// What the engine needs from the machine: a window (or an off-screen
// surface), a renderer, input events, a clock and a storage folder. Two back
// ends implement it: SDL (a real window) and headless (tests, simulator).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core.hpp"

namespace engine {

class Renderer;
class AudioOutput;

// The XDG data home: XDG_DATA_HOME when it is an absolute path (an empty or
// relative one is ignored), else $HOME/.local/share, else the account's home
// folder's .local/share; "" when there is none.
std::string dataHome(const char* xdgDataHome, const char* home);

struct PackageInfo {
    std::string company, file, identifier, version;
};

namespace window_flags {
constexpr unsigned FULLSCREEN = 1, BORDERLESS = 2, RESIZABLE = 4, HARDWARE = 8, VSYNC = 16, ALLOW_SHADERS = 128;
}

struct WindowSpec {
    int width = 640, height = 480;
    double frameRate = 61;
    Color background = 0xFF001122;
    unsigned flags = 0;
    std::string title;
};

struct InputEvent {
    enum Type {
        KEY_DOWN,
        KEY_UP,
        MOUSE_MOVE,  // x, y in window pixels
        MOUSE_DOWN,
        MOUSE_UP,
        PAD_ADDED,  // pad: device index
        PAD_REMOVED,
        PAD_BUTTON_DOWN,  // pad, code: button id
        PAD_BUTTON_UP,
        PAD_AXIS,  // pad, code: axis, value in [-1, 1]
        RESIZE,    // the window's drawable size changed
        FOCUS_LOST,
        FOCUS_GAINED,
        QUIT,
    };
    Type type;
    int code = 0;
    int pad = 0;
    double x = 0, y = 0;
    double value = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual void setPackage(const PackageInfo& info) { package_ = info; }
    const PackageInfo& package() const { return package_; }

    // Opens the window (or the off-screen surface). Throws on failure.
    virtual void createWindow(const WindowSpec& request) = 0;
    // Takes the window off the screen at once (the program is ending); the
    // renderer goes with it. Nothing draws afterwards.
    virtual void closeWindow() {}
    virtual bool hasWindow() const = 0;
    virtual Renderer& renderer() = 0;

    // Appends the events that arrived since the last call.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    virtual void present() = 0;
    // Monotonic seconds.
    virtual double seconds() const = 0;
    virtual void sleep(double seconds) = 0;
    // Whether the renderer was asked to wait for the display on present().
    // Only a hint: some renderers say so and return at once, so the loop
    // paces every frame by the clock all the same.
    virtual bool vsync() const { return false; }

    virtual bool isFullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    // Drawable size of the window in pixels.
    virtual void windowSize(int& w, int& h) const = 0;
    virtual void setMouseVisible(bool visible) { (void)visible; }

    // The folder for saves: <data home>/<company>/<file>/ with a trailing
    // slash, created when missing; "" when none can be had.
    virtual std::string storagePath() const;
    // The folder holding the running executable, with a trailing slash; ""
    // when the system cannot say.
    virtual std::string basePath() const;

    // The error report of last resort; headless back ends have no box.
    virtual void showError(const std::string& caption, const std::string& text) = 0;
    virtual bool headless() const = 0;

    // Sound output; nullptr when there is no audio device.
    virtual AudioOutput* audio() { return nullptr; }
    // Whether opening the device may take a while (a real sound system
    // trying its drivers): the game then asks for it ahead with
    // openAudioAhead(), which goes on off the caller's thread, and takes it
    // from audio() once audioReady() says that answers at once.
    virtual bool audioOpensSlowly() const { return false; }
    virtual void openAudioAhead() {}
    virtual bool audioReady() const { return true; }

private:
    PackageInfo package_{"Vemo Studio", "Korvenal", "", ""};
};

}  // namespace engine
