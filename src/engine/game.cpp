#include "engine/game.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/main_thread.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {
Game* g_current = nullptr;
}

Game::Game(Platform& platform, GameConfig config, StateFactory initialState)
    : camera(config.width, config.height), platform_(platform), config_(config), initial_(std::move(initialState)) {
    if (g_current) throw std::logic_error("Only one game can run at a time");
    g_current = this;
    camera.setRandom(&random);
    mouse.onVisibility = [this](bool on) { platform_.setMouseVisible(on); };
    sound = std::make_unique<SoundSystem>();
    // A device that may be slow to open opens beside the first frames (runRealtime).
    if (!platform_.audioOpensSlowly()) sound->setOutput(platform_.audio());
    requested_ = initial_ ? initial_() : nullptr;
    if (config_.startFullscreen) platform_.setFullscreen(true);
    measure();
}

Game::~Game() {
    if (state_) state_->destroy();
    state_.reset();
    requested_.reset();
    if (g_current == this) g_current = nullptr;
}

void Game::switchState(std::shared_ptr<State> next) {
    if (requestedReset_ || requested_) return;  // the first request of the frame wins
    requested_ = std::move(next);
}

void Game::resetGame() { requestedReset_ = true; }

State* Game::activeState() const {
    State* s = state_.get();
    while (s && s->subState_) s = s->subState_.get();
    return s;
}

void Game::resetInput() {
    keys.reset();
    mouse.reset();
    gamepads.reset();
}

void Game::doSwitch(std::shared_ptr<State> next) {
    if (!next) return;
    // Camera effects, tweens and timers belong to the old state.
    Random* r = &random;
    camera = Camera(config_.width, config_.height);
    camera.setRandom(r);
    tweens.clear();
    timers.clear();
    if (sound) sound->onStateSwitch();
    // A state does not inherit the keys held in the one before it. The
    // first state has none before it: what was pressed before the first
    // step (a key held at launch, a script's keys from its step 0) is its
    // own input.
    if (state_) resetInput();
    if (state_) state_->destroy();
    state_.reset();
    Graphics::clear();
    state_ = std::move(next);
    state_->create();
    EventLog::emit("state", {{"name", state_->className()}});
}

void Game::applySubStates() {
    // Walk the chain from the root; each level may close its open sub-state
    // (whose callback may open another or switch state) and open a new one.
    for (State* s = state_.get(); s;) {
        if (s->requestSubStateReset_) {
            s->requestSubStateReset_ = false;
            std::shared_ptr<SubState> old = std::move(s->subState_);
            s->subState_.reset();
            std::shared_ptr<SubState> next = std::move(s->requestedSubState_);
            s->requestedSubState_.reset();
            if (old) {
                std::function<void()> cb = old->closing_ ? old->pendingCallback_ : old->closeCallback;
                old->pendingCallback_ = nullptr;
                old->parent_ = nullptr;
                EventLog::emit("substate", {{"action", "close"}, {"name", old->className()}});
                if (cb) cb();
                old->destroy();
                if (requestedReset_ || requested_) return;  // the callback switched state
            }
            // The close callback may have asked for a sub-state of its own.
            if (!next && s->requestSubStateReset_) continue;
            if (next) {
                next->parent_ = s;
                next->closing_ = false;
                s->subState_ = next;
                resetInput();
                next->create();
                if (next->openCallback) next->openCallback();
                EventLog::emit("substate", {{"action", "open"}, {"name", next->className()}});
            }
        }
        s = s->subState_.get();
    }
}

void Game::applyPending() {
    for (int guard = 0; guard < 8; ++guard) {
        if (requestedReset_) {
            requestedReset_ = false;
            requested_.reset();
            doSwitch(initial_ ? initial_() : nullptr);
        } else if (requested_) {
            auto next = std::move(requested_);
            requested_.reset();
            doSwitch(std::move(next));
        }
        applySubStates();
        if (!requestedReset_ && !requested_) return;
    }
}

void Game::handleEvent(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::KEY_DOWN: keys.pushEvent(e.code, true); break;
        case InputEvent::KEY_UP: keys.pushEvent(e.code, false); break;
        case InputEvent::MOUSE_MOVE: mouse.setWindowPosition(e.x, e.y, zoom_, offX_, offY_); break;
        case InputEvent::MOUSE_DOWN:
            mouse.setWindowPosition(e.x, e.y, zoom_, offX_, offY_);
            mouse.pushButton(true);
            break;
        case InputEvent::MOUSE_UP:
            mouse.setWindowPosition(e.x, e.y, zoom_, offX_, offY_);
            mouse.pushButton(false);
            break;
        case InputEvent::PAD_ADDED: gamepads.deviceAdded(e.pad); break;
        case InputEvent::PAD_REMOVED: gamepads.deviceRemoved(e.pad); break;
        case InputEvent::PAD_BUTTON_DOWN: gamepads.button(e.pad, e.code, true); break;
        case InputEvent::PAD_BUTTON_UP: gamepads.button(e.pad, e.code, false); break;
        case InputEvent::PAD_AXIS: gamepads.axis(e.pad, e.code, e.value); break;
        case InputEvent::RESIZE: measure(); break;
        case InputEvent::QUIT: quit_ = true; break;
        default: break;
    }
}

void Game::step() {
    EventLog::setStep(steps_);
    applyPending();
    keys.update();
    mouse.update();
    gamepads.update();
    // The stage's "mouse up" arrives between frames, before the update.
    if (mouse.justReleased()) mouse.dispatchUp();
    if (sound) sound->update(STEP);
    tweens.update(STEP);
    timers.update(STEP);
    // Work finished by worker threads (HTTP replies) is handled here, on the main thread.
    MainThread::runPending();
    if (State* s = activeState()) s->update(STEP);
    camera.update(STEP);
    ++steps_;
}

void Game::setScaleMode(std::shared_ptr<ScaleMode> mode) {
    scaleMode_ = std::move(mode);
    measure();
}

void Game::setViewScale(double zoom, double offsetX, double offsetY) {
    zoom_ = zoom > 0 ? zoom : 1;
    offX_ = offsetX;
    offY_ = offsetY;
    if (platform_.hasWindow()) platform_.renderer().setView(config_.width, config_.height, zoom_, offX_, offY_);
}

void Game::measure() {
    int w = config_.width, h = config_.height;
    platform_.windowSize(w, h);
    if (w <= 0 || h <= 0) {
        w = config_.width;
        h = config_.height;
    }
    measuredW_ = w;
    measuredH_ = h;
    if (scaleMode_) {
        scaleMode_->onMeasure(*this, w, h);
        return;
    }
    // Largest whole zoom that fits, centred.
    const int z = std::max(1, std::min(w / config_.width, h / config_.height));
    setViewScale(z, std::floor((w - config_.width * z) / 2.0), std::floor((h - config_.height * z) / 2.0));
}

void Game::setFullscreen(bool on) {
    platform_.setFullscreen(on);
    measure();
}

void Game::render() {
    if (!platform_.hasWindow()) return;
    // Window managers do not always report a size change (or report it
    // before it happens): the view is re-measured whenever the size differs.
    int w = 0, h = 0;
    platform_.windowSize(w, h);
    if (w > 0 && h > 0 && (w != measuredW_ || h != measuredH_)) measure();
    Renderer& r = platform_.renderer();
    r.setView(config_.width, config_.height, zoom_, offX_, offY_);
    r.beginFrame(config_.windowColor);
    drawStage(r);
    r.setShake(0, 0);
    r.fillRect({0, 0, double(config_.width), double(config_.height)}, camera.bgColor | 0xFF000000u);
    Point shake = camera.shakeOffset();
    r.setShake(shake.x, shake.y);
    if (state_) state_->draw(r, camera);
    camera.drawFX(r);
    r.setShake(0, 0);
    r.endFrame();
}

void Game::drawStage(Renderer& r) {
    if (stagePieces.empty()) return;
    IntRect strips[4];
    if (r.usesViewTarget() && r.uncoveredStrips(strips) == 0) return;  // the view hides it all
    // The pieces' revisions name the picture: drawn once, then copied.
    std::uint64_t stamp = 0xcbf29ce484222325ull;
    bool cacheable = true;
    for (auto& piece : stagePieces) {
        if (!piece) continue;
        const std::uint64_t rev = piece->revision();
        if (rev == StagePiece::UNCACHED) {
            cacheable = false;
            break;
        }
        stamp = (stamp ^ rev) * 0x100000001b3ull;
    }
    if (cacheable && r.backdropHolds(stamp)) {
        r.copyBackdrop();
        return;
    }
    const bool caching = cacheable && r.beginBackdrop(stamp);
    for (auto& piece : stagePieces)
        if (piece) piece->drawWindow(r);
    if (caching) {
        r.endBackdrop();
        r.copyBackdrop();
    }
}

void Game::runRealtime() {
    std::vector<InputEvent> events;
    double last = platform_.seconds();
    // The first pass runs one step, so the first frame shows the first state.
    double acc = STEP;
    const double frameTime = 1.0 / 61.0;
    bool firstFrame = true;
    // A device that is slow to open opens beside the frames, and is heard
    // from the frame after it is ready.
    bool audioWaits = platform_.audioOpensSlowly() && sound && !sound->output();
    if (audioWaits) platform_.openAudioAhead();
    while (!quit_) {
        const double frameStart = platform_.seconds();
        events.clear();
        platform_.pollEvents(events);
        for (auto& e : events) handleEvent(e);
        if (quit_) break;
        Assets::poll();
        const double now = platform_.seconds();
        acc += now - last;
        last = now;
        int n = 0;
        while (acc >= STEP && n < 6) {
            step();
            acc -= STEP;
            ++n;
        }
        if (n == 6) acc = 0;  // a stall: drop the backlog instead of fast-forwarding
        render();
        platform_.present();
        if (audioWaits && platform_.audioReady()) {
            audioWaits = false;
            sound->setOutput(platform_.audio());
        }
        if (firstFrame) {
            firstFrame = false;
            last = platform_.seconds();
        }
        // Sounds decoded ahead of their first use, one per frame.
        if (sound) sound->warmUpOne();
        // The clock paces every frame that came back early, whatever the
        // platform says of vsync: a software renderer may claim it and still
        // return from each present at once, and the loop would then spin a
        // whole core drawing frames nobody sees. A present that does wait for
        // the display has used up the frame time already.
        const double spent = platform_.seconds() - frameStart;
        if (spent < frameTime) platform_.sleep(frameTime - spent);
    }
}

namespace G {
Game& game() {
    if (!g_current) throw std::logic_error("No game is running");
    return *g_current;
}
bool hasGame() { return g_current != nullptr; }
Camera& camera() { return game().camera; }
Random& random() { return game().random; }
Keyboard& keys() { return game().keys; }
Mouse& mouse() { return game().mouse; }
Gamepads& gamepads() { return game().gamepads; }
TweenManager& tweens() { return game().tweens; }
TimerManager& timers() { return game().timers; }
SoundSystem& sound() { return *game().sound; }
double elapsed() { return STEP; }
void switchState(std::shared_ptr<State> next) { game().switchState(std::move(next)); }
}  // namespace G

}  // namespace engine
