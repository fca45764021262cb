/*
 * Draws into an in-memory surface and hands over input that its driver queues. createWindow must
 * come before renderer, which throws otherwise. makeSurface builds the surface and its software
 * renderer as a pair, so both are replaced together when the size changes. Pad and resize calls
 * only append to a pending list, which the next pollEvents delivers in order and empties.
 */
#include "engine/platform/headless/headless_platform.hpp"

#include <SDL.h>

#include <chrono>
#include <stdexcept>

#include "engine/renderer.hpp"

namespace engine {

// winW_ and winH_ are computed from zoom_, viewW_ and viewH_, which must therefore stay declared
// before them in the class.
HeadlessPlatform::HeadlessPlatform(int zoom, int viewWidth, int viewHeight)
    : zoom_(zoom < 1 ? 1 : zoom), viewW_(viewWidth), viewH_(viewHeight), winW_(viewW_ * zoom_), winH_(viewH_ * zoom_) {}

HeadlessPlatform::~HeadlessPlatform() {
    // The renderer draws into the surface's pixels, so it goes before the surface is freed.
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessPlatform::createWindow(const WindowSpec& request) {
    request_ = request;
    // A repeated call only replaces the stored request. The surface takes its size from winW_ and
    // winH_, not from the request.
    if (surface_) return;
    makeSurface();
}

void HeadlessPlatform::setWindowSize(int w, int h) {
    winW_ = w < 1 ? 1 : w;
    winH_ = h < 1 ? 1 : h;
    if (surface_) {
        renderer_.reset();
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        makeSurface();
    }
    pending_.push_back({InputEvent::RESIZE});
}

int HeadlessPlatform::connectPad() {
    InputEvent e{InputEvent::PAD_ADDED};
    // Keys count up and are not reused, so a pad plugged in again gets a new one.
    e.pad = nextPad_++;
    pending_.push_back(e);
    return e.pad;
}

void HeadlessPlatform::disconnectPad(int device) {
    InputEvent e{InputEvent::PAD_REMOVED};
    e.pad = device;
    pending_.push_back(e);
}

void HeadlessPlatform::padButton(int device, int rawId, bool down) {
    InputEvent e{down ? InputEvent::PAD_BUTTON_DOWN : InputEvent::PAD_BUTTON_UP};
    e.pad = device;
    e.code = rawId;
    pending_.push_back(e);
}

void HeadlessPlatform::padAxis(int device, int axis, double value) {
    InputEvent e{InputEvent::PAD_AXIS};
    e.pad = device;
    e.code = axis;
    e.value = value;
    pending_.push_back(e);
}

void HeadlessPlatform::makeSurface() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, winW_, winH_, 32, SDL_PIXELFORMAT_ARGB8888);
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
    w = winW_;
    h = winH_;
}

}  // namespace engine
