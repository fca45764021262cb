// The game object: the fixed-step loop, the current state and its
// sub-states, and the services every state uses (camera, random, input,
// sound, tweens). One game runs at a time; G reaches it from anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"
#include "engine/mouse.hpp"
#include "engine/platform/platform.hpp"
#include "engine/random.hpp"
#include "engine/sound.hpp"
#include "engine/state.hpp"
#include "engine/tween.hpp"

namespace engine {

class Game;

// Decides the view's whole-number zoom and offset inside the window; called
// when installed and on every resize or full-screen change. Keeps what it
// measured: the window size, the view's size on screen, its scale and its
// top-left in the window.
class ScaleMode {
public:
    virtual ~ScaleMode() = default;
    virtual void onMeasure(Game& game, int windowWidth, int windowHeight) = 0;

    Point deviceSize, gameSize, scale{1, 1}, offset;
};

// Something drawn in window pixels behind the view (the border).
class StagePiece {
public:
    // A revision that names no picture: the piece is drawn every frame.
    static constexpr std::uint64_t UNCACHED = ~std::uint64_t(0);

    virtual ~StagePiece() = default;
    virtual void drawWindow(Renderer& renderer) = 0;
    // Names what drawWindow would draw now: the same value means the same
    // pixels, so the game keeps the picture and only copies it where the
    // view leaves the window uncovered. UNCACHED for a piece that cannot say.
    virtual std::uint64_t revision() const { return UNCACHED; }
};

struct GameConfig {
    int width = 160, height = 120;
    double zoom = 1;
    int updateRate = 60, drawRate = 60;
    bool skipSplash = true;
    bool startFullscreen = false;
    Color windowColor = 0xFF001122;
};

class Game {
public:
    using StateFactory = std::function<std::shared_ptr<State>()>;

    Game(Platform& platform, GameConfig config, StateFactory initialState);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One fixed step: pending switches, input, sound, tweens and timers, the
    // innermost state's update, the camera.
    void step();
    // Draws the current frame (does not present it).
    void render();
    // Runs in real time until the window closes: as many steps as the clock
    // asks (at most 6 per display frame, so a stall never fast-forwards
    // play), one draw per display frame.
    void runRealtime();

    // Deferred to the start of the next step. The first request of a frame
    // wins; a pending reset beats a switch.
    void switchState(std::shared_ptr<State> next);
    void resetGame();

    State* state() const { return state_.get(); }
    std::shared_ptr<State> stateShared() const { return state_; }
    // The innermost open sub-state, or the state itself.
    State* activeState() const;

    // Input from the platform, applied at the next input phase.
    void handleEvent(const InputEvent& e);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    void setScaleMode(std::shared_ptr<ScaleMode> mode);
    ScaleMode* scaleMode() const { return scaleMode_.get(); }
    // Sets the view's zoom and its top-left in window pixels.
    void setViewScale(double zoom, double offsetX, double offsetY);
    double viewZoom() const { return zoom_; }
    double viewOffsetX() const { return offX_; }
    double viewOffsetY() const { return offY_; }
    // Re-measures the view for the window's current size.
    void measure();

    std::vector<std::shared_ptr<StagePiece>> stagePieces;

    bool isFullscreen() const { return platform_.isFullscreen(); }
    void setFullscreen(bool on);

    Platform& platform() { return platform_; }
    const GameConfig& config() const { return config_; }
    int width() const { return config_.width; }
    int height() const { return config_.height; }

    // Steps run so far; the number of the step being run while in step().
    std::uint64_t stepCount() const { return steps_; }
    double elapsed() const { return STEP; }

    Camera camera;
    Random random;
    Keyboard keys;
    Mouse mouse;
    Gamepads gamepads;
    std::unique_ptr<SoundSystem> sound;
    TweenManager tweens;
    TimerManager timers;
    // Kept for the game's start-up, which turns it off: the loop never pauses on focus loss.
    bool autoPause = true;

private:
    void applyPending();
    // The stage pieces, where the view leaves the window uncovered.
    void drawStage(Renderer& r);
    void applySubStates();
    void doSwitch(std::shared_ptr<State> next);
    void resetInput();

    Platform& platform_;
    GameConfig config_;
    StateFactory initial_;
    std::shared_ptr<State> state_;
    std::shared_ptr<State> requested_;
    bool requestedReset_ = false;
    std::shared_ptr<ScaleMode> scaleMode_;
    double zoom_ = 1, offX_ = 0, offY_ = 0;
    int measuredW_ = 0, measuredH_ = 0;
    std::uint64_t steps_ = 0;
    bool quit_ = false;
};

// The running game from anywhere (the framework's global facade).
namespace G {
Game& game();
bool hasGame();
Camera& camera();
Random& random();
Keyboard& keys();
Mouse& mouse();
Gamepads& gamepads();
TweenManager& tweens();
TimerManager& timers();
SoundSystem& sound();
double elapsed();
void switchState(std::shared_ptr<State> next);
}  // namespace G

}  // namespace engine
