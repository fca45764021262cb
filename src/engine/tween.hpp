// Tweens and timers. Both run in their own phase of every step, after sound
// and before the state's update, on the main thread; a state switch clears
// them (nothing of the old state is called again).
//
// Tween rules:
// - The value at progress t (seconds run / duration, clamped to [0, 1]) is
//   from + (to - from) * ease(t); a ping-pong tween running backwards uses
//   from + (to - from) * (1 - ease(t)).
// - startDelay: nothing happens until that many seconds have passed; the
//   first update after it calls onStart (property tweens read their start
//   values there), then applies the value of that update's progress.
// - ONESHOT: when t reaches 1 the end value is applied exactly, onComplete
//   runs and the tween is gone. PINGPONG: at each end it turns round
//   (carrying the surplus time into the next leg, with no new delay) and
//   calls onComplete, and it runs until cancelled.
// - onComplete callbacks of one update run after every tween of that update
//   has been advanced, in the order the tweens were started. A tween started
//   inside an update or a callback is first advanced in the next update.
// - cancel() stops a tween for good and never calls onComplete. A tween with
//   an owner is cancelled as soon as its owner is destroyed (or freed): it
//   touches nothing of a dead object.
// - A tween of duration 0 or less completes on its first update after the
//   delay.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/basic.hpp"

namespace engine {

class Object;

// Easing curves: progress in [0, 1] to eased progress; each maps 0 to 0 and
// 1 to 1.
using EaseFunction = double (*)(double);
namespace ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double circIn(double t);
double circOut(double t);
double circInOut(double t);
double quintOut(double t);
double sineInOut(double t);
}  // namespace ease

enum class TweenType { ONESHOT, PINGPONG };

class Tween;

struct TweenOptions {
    TweenType type = TweenType::ONESHOT;
    EaseFunction ease = nullptr;  // nullptr: linear
    double startDelay = 0;
    std::function<void(Tween&)> onStart;
    std::function<void(Tween&)> onComplete;
    // Optional: destroying this object cancels the tween. Property tweens
    // are always owned by their target.
    std::weak_ptr<Basic> owner;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Stops the tween for good; onComplete is not called. Safe at any time,
    // from inside its own callbacks too.
    void cancel() { cancelled_ = true; }
    // Waiting for its delay or running: not finished, not cancelled, and its
    // owner (if it has one) still there.
    bool active() const;
    bool finished() const { return finished_; }
    bool cancelled() const { return cancelled_; }
    bool started() const { return started_; }
    // Progress of the current leg in [0, 1] before easing, and after.
    double percent() const { return percent_; }
    double scale() const { return scale_; }
    bool backward() const { return backward_; }
    // Legs completed so far (a one-shot tween has at most 1).
    int executions() const { return executions_; }

    double duration() const { return duration_; }
    TweenType type() const { return options_.type; }

protected:
    Tween(double duration, TweenOptions options);
    // Writes the value for the eased progress s (already flipped when backward).
    virtual void apply(double s) = 0;
    // Runs once, when the delay has passed, before onStart.
    virtual void begin() {}

private:
    friend class TweenManager;
    // Advances the tween; true when a leg ended in this update.
    bool advance(double elapsed);
    // Runs the end of a leg: onComplete and, for a ping-pong tween, the turn.
    void completeLeg();
    bool ownerGone() const;

    double duration_;
    TweenOptions options_;
    bool hasOwner_ = false;
    double time_ = 0;
    double percent_ = 0, scale_ = 0;
    bool started_ = false, finished_ = false, cancelled_ = false, backward_ = false;
    int executions_ = 0;
};

// A tween of a plain number: the update function receives the value on every
// update once the delay has passed.
class NumTween : public Tween {
public:
    NumTween(double from, double to, double duration, TweenOptions options, std::function<void(double)> update);
    double value() const { return value_; }

private:
    void apply(double s) override;
    double from_, to_, value_;
    std::function<void(double)> update_;
};

// Target values of a property tween; unset fields are left alone. alpha and
// the scales apply to sprites only; x and y go through the object's setters.
struct TweenProperties {
    std::optional<double> x = {}, y = {}, alpha = {}, angle = {}, scaleX = {}, scaleY = {};
    // Both scales at once.
    TweenProperties& scale(double s) {
        scaleX = s;
        scaleY = s;
        return *this;
    }
};

class PropertyTween : public Tween {
public:
    PropertyTween(const std::shared_ptr<Object>& target, TweenProperties to, double duration, TweenOptions options);

private:
    void begin() override;
    void apply(double s) override;
    std::weak_ptr<Object> target_;
    TweenProperties to_, from_;
};

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // A number tween from `from` to `to` over `duration` seconds.
    std::shared_ptr<NumTween> num(double from, double to, double duration, TweenOptions options = {},
                                  std::function<void(double)> update = {});
    // A tween of the target's properties to the given values; the start
    // values are the target's own when the tween starts (after its delay).
    std::shared_ptr<PropertyTween> tween(const std::shared_ptr<Object>& target, TweenProperties to, double duration,
                                         TweenOptions options = {});

    void update(double elapsed);
    // Cancels every tween (no onComplete). A state switch calls it.
    void clear();
    // Cancels the tweens owned by the object.
    void cancelTweensOf(const Basic* owner);
    // Tweens that are still active.
    int activeCount() const;

private:
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> t) {
        tweens_.push_back(t);
        return t;
    }
    std::vector<std::shared_ptr<Tween>> tweens_;
};

// A countdown that calls back when it runs out, `loops` times (0: forever).
class Timer {
public:
    using Callback = std::function<void(Timer&)>;
    Timer(double duration, Callback callback, int loops, std::weak_ptr<Basic> owner);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops the timer; its callback is not called again.
    void cancel() { cancelled_ = true; }
    bool active() const;
    bool finished() const { return finished_; }
    double duration() const { return duration_; }
    int loops() const { return loops_; }
    int elapsedLoops() const { return done_; }
    // Seconds until the next callback.
    double timeLeft() const { return duration_ - counter_; }

private:
    friend class TimerManager;
    void advance(double elapsed);
    bool ownerGone() const;

    double duration_;
    Callback callback_;
    int loops_;
    std::weak_ptr<Basic> owner_;
    bool hasOwner_ = false;
    double counter_ = 0;
    int done_ = 0;
    bool finished_ = false, cancelled_ = false;
};

// Timer rules: every update adds the elapsed time; each time the count
// reaches the duration the surplus is kept, one loop is counted and the
// callback runs (several times in one update if the update was long). A
// duration of 0 or less calls back once per update. A timer that has run
// all its loops is finished and gone; cancel() stops it at once; an owned
// timer stops when its owner is destroyed.
class TimerManager {
public:
    TimerManager() = default;
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    std::shared_ptr<Timer> start(double duration, Timer::Callback callback, int loops = 1,
                                 std::weak_ptr<Basic> owner = {});
    void update(double elapsed);
    // Cancels every timer. A state switch calls it.
    void clear();
    int activeCount() const;

private:
    std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace engine
