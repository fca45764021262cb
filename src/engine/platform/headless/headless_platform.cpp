#include "engine/platform/headless/headless_platform.hpp"

#include <SDL.h>

#include <chrono>
#include <stdexcept>

#include "engine/renderer.hpp"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int zoom, int viewWidth, int viewHeight)
    : zoom_(zoom < 1 ? 1 : zoom), viewW_(viewWidth), viewH_(viewHeight) {}

HeadlessPlatform::~HeadlessPlatform() {
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessPlatform::createWindow(const WindowSpec& request) {
    request_ = request;
    if (surface_) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, viewW_ * zoom_, viewH_ * zoom_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("Could not create the off-screen surface: ") + SDL_GetError());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
    if (!r) throw std::runtime_error(std::string("Could not create the software renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<Renderer>(r);
    renderer_->setView(viewW_, viewH_, zoom_, 0, 0);
}

Renderer& HeadlessPlatform::renderer() {
    if (!renderer_) throw std::runtime_error("No renderer: the window was not created");
    return *renderer_;
}

void HeadlessPlatform::pollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

double HeadlessPlatform::seconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HeadlessPlatform::windowSize(int& w, int& h) const {
    w = viewW_ * zoom_;
    h = viewH_ * zoom_;
}

}  // namespace engine
