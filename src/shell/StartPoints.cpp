/*
 * Holds the chosen start options in one file-local value, which select replaces after checking the
 * name, and supplies the factory for the first state.
 */
#include "shell/StartPoints.hpp"

#include <stdexcept>

#include "screens/SplashState.hpp"

namespace {
StartOptions g_options;
}

std::vector<std::string> StartPoints::names() { return {"splash"}; }

void StartPoints::select(const StartOptions& options) {
    bool known = false;
    for (auto& n : names())
        if (n == options.start) known = true;
    if (!known) {
        std::string list;
        for (auto& n : names()) list += (list.empty() ? "" : ", ") + n;
        throw std::invalid_argument("Unknown start point \"" + options.start + "\" (known: " + list + ")");
    }
    // An unknown name has thrown by now, so a failed select leaves the earlier options in place.
    g_options = options;
}

const StartOptions& StartPoints::options() { return g_options; }

std::function<std::shared_ptr<engine::State>()> StartPoints::initialState() {
    return [] { return std::make_shared<SplashState>(); };
}

void StartPoints::staticInit() { g_options = StartOptions{}; }
