/*
 * Joins two back ends: the headless base fills the event list first, then the SDL member, which
 * owns window and renderer, adds its filtered events behind.
 */
#include "window_platform.hpp"

#include <cstdlib>

#include "engine/renderer.hpp"

namespace {
// SDL reads the renderer to use from its environment when the window's
// renderer is made: set before the back end starts.
const std::string& chooseDriver(const std::string& driver) {
    // The 1 replaces a value already in the environment.
    setenv("SDL_RENDER_DRIVER", driver.c_str(), 1);
    return driver;
}
}  // namespace

// Members initialise in declaration order, so the variable is set before window_ is constructed.
WindowPlatform::WindowPlatform(const std::string& driver) : driver_(chooseDriver(driver)) {}

void WindowPlatform::createWindow(const engine::WindowSpec& request) {
    engine::WindowSpec windowed = request;
    windowed.flags &= ~engine::window_flags::FULLSCREEN;
    window_.createWindow(windowed);
}

void WindowPlatform::pollEvents(std::vector<engine::InputEvent>& out) {
    HeadlessPlatform::pollEvents(out);
    windowEvents_.clear();
    window_.pollEvents(windowEvents_);
    for (const engine::InputEvent& e : windowEvents_)
        if (e.type == engine::InputEvent::RESIZE || e.type == engine::InputEvent::QUIT) out.push_back(e);
}

std::string WindowPlatform::rendererProblem() {
    // Tested first, so the renderer is only asked for its name once a window exists.
    if (!hasWindow()) return "no window";
    const std::string name = renderer().driverName();
    if (name != driver_) return "the window draws with the renderer \"" + name + "\", not \"" + driver_ + "\"";
    return "";
}
