// Tweens and timers run in their own phase of every step.
#pragma once

namespace engine {

class TweenManager {
public:
    void update(double elapsed) { (void)elapsed; }
    // A state switch clears every tween.
    void clear() {}
};

class TimerManager {
public:
    void update(double elapsed) { (void)elapsed; }
    void clear() {}
};

}  // namespace engine
