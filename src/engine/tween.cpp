/*
 * Turns elapsed seconds into changing values and timed callbacks. TweenManager::update first
 * advances each tween, which computes its progress, eases it and hands the result to the
 * subclass's apply; completeLeg then closes the legs that ended, and finished or cancelled tweens
 * are swept out last. TimerManager follows the same pattern with a plain counter and no second
 * pass. Both managers loop over a copy of their list, so callbacks can start or clear entries
 * meanwhile, and cancelling only sets a flag that later steps check.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object.hpp"
#include "engine/sprite.hpp"

namespace engine {

namespace ease {
namespace {
constexpr double PI = 3.14159265358979323846;
}
double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return -t * (t - 2); }
// A t slightly above 1 would make the radicand negative and sqrt return NaN; the max holds it at
// zero.
double circIn(double t) { return 1 - std::sqrt(std::max(0.0, 1 - t * t)); }
double circOut(double t) { return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1))); }
double circInOut(double t) {
    if (t <= 0.5) return (1 - std::sqrt(std::max(0.0, 1 - 4 * t * t))) / 2;
    const double u = 2 * t - 2;
    return (std::sqrt(std::max(0.0, 1 - u * u)) + 1) / 2;
}
double quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double sineInOut(double t) { return -std::cos(PI * t) / 2 + 0.5; }
}  // namespace ease

namespace {
// An empty weak pointer (never assigned) as opposed to one whose object died.
bool isEmpty(const std::weak_ptr<Basic>& w) {
    std::weak_ptr<Basic> none;
    // An expired pointer still refers to its control block and so orders differently from an empty
    // one; expired() is true for both and could not tell them apart.
    return !w.owner_before(none) && !none.owner_before(w);
}

bool gone(const std::weak_ptr<Basic>& w) {
    auto p = w.lock();
    return !p || p->destroyed();
}
}  // namespace

// ---------------------------------------------------------------- Tween

Tween::Tween(double duration, TweenOptions options)
    : duration_(std::isfinite(duration) ? duration : 0), options_(std::move(options)) {
    if (!options_.ease) options_.ease = ease::linear;
    if (!std::isfinite(options_.startDelay) || options_.startDelay < 0) options_.startDelay = 0;
    hasOwner_ = !isEmpty(options_.owner);
}

bool Tween::ownerGone() const { return hasOwner_ && gone(options_.owner); }

bool Tween::active() const { return !finished_ && !cancelled_ && !ownerGone(); }

bool Tween::advance(double elapsed) {
    if (!active()) {
        // The owner is gone: record that as a cancel, because the manager's sweep looks only at
        // the two flags.
        if (!finished_) cancelled_ = true;
        return false;
    }
    time_ += elapsed;
    const double delay = executions_ > 0 ? 0.0 : options_.startDelay;
    if (time_ < delay) return false;
    if (!started_) {
        started_ = true;
        begin();
        if (options_.onStart) {
            auto keep = shared_from_this();
            options_.onStart(*this);
            // onStart may have cancelled the tween or destroyed its owner; then nothing is applied
            // and no leg ends.
            if (!active()) return false;
        }
    }
    // With a delay of 0.5 and a duration of 2, a time of 1.5 gives (1.5 - 0.5) / 2 = 0.5. A
    // duration of 0 cannot be divided by and counts as complete.
    const double t = duration_ > 0 ? std::clamp((time_ - delay) / duration_, 0.0, 1.0) : 1.0;
    percent_ = t;
    double s = t >= 1 ? 1.0 : options_.ease(t);
    // Flipping after easing gives the way back the curve's own shape, not the forward leg in
    // reverse: quadIn at t = 0.5 yields 0.25, flipped to 0.75, so both legs set off slowly.
    if (backward_) s = 1 - s;
    scale_ = s;
    apply(s);
    return t >= 1;
}

void Tween::completeLeg() {
    // A callback run earlier in the same pass may have cancelled this tween or destroyed its
    // owner. Its end value is already applied, but the leg is not counted and onComplete is
    // skipped.
    if (cancelled_ || ownerGone()) {
        cancelled_ = true;
        return;
    }
    ++executions_;
    if (options_.type == TweenType::ONESHOT) {
        finished_ = true;
    } else {
        // Turn round; the surplus time carries into the next leg.
        const double delay = executions_ > 1 ? 0.0 : options_.startDelay;
        // executions_ was raised above, so after the first leg it is 1 and the delay is still
        // subtracted: time 2.7, delay 0.5 and duration 2 leave 0.2 for the next update to add to.
        time_ = duration_ > 0 ? std::max(0.0, time_ - delay - duration_) : 0.0;
        backward_ = !backward_;
    }
    if (options_.onComplete) {
        auto keep = shared_from_this();
        options_.onComplete(*this);
    }
}

// ---------------------------------------------------------------- NumTween

NumTween::NumTween(double from, double to, double duration, TweenOptions options, std::function<void(double)> update)
    : Tween(duration, std::move(options)), from_(from), to_(to), value_(from), update_(std::move(update)) {}

void NumTween::apply(double s) {
    // The ends are returned as given, since from + (to - from) can round to something else. A
    // curve that overshoots is cut off at the ends.
    value_ = s >= 1 ? to_ : (s <= 0 ? from_ : from_ + (to_ - from_) * s);
    if (update_) update_(value_);
}

// ---------------------------------------------------------------- PropertyTween

namespace {
TweenOptions ownedBy(TweenOptions o, const std::shared_ptr<Object>& target) {
    // Replaces any owner the caller set. A null target leaves the tween without one: it still runs
    // and calls back, but writes nothing.
    o.owner = std::static_pointer_cast<Basic>(target);
    return o;
}
}  // namespace

PropertyTween::PropertyTween(const std::shared_ptr<Object>& target, TweenProperties to, double duration,
                             TweenOptions options)
    : Tween(duration, ownedBy(std::move(options), target)), target_(target), to_(to) {}

// Only fields with a target get a start value, and sprite fields only on a sprite; apply() skips a
// field that lacks either. This is read once, so ping-pong legs keep returning to the same values.
void PropertyTween::begin() {
    auto o = target_.lock();
    if (!o) return;
    Sprite* s = o->asSprite();
    if (to_.x) from_.x = o->x;
    if (to_.y) from_.y = o->y;
    if (to_.angle) from_.angle = o->angle;
    if (s) {
        if (to_.alpha) from_.alpha = s->alpha();
        if (to_.scaleX) from_.scaleX = s->scale.x;
        if (to_.scaleY) from_.scaleY = s->scale.y;
    }
}

void PropertyTween::apply(double s) {
    auto o = target_.lock();
    if (!o) return;
    auto lerp = [s](const std::optional<double>& a, const std::optional<double>& b) {
        return s >= 1 ? *b : (s <= 0 ? *a : *a + (*b - *a) * s);
    };
    if (to_.x && from_.x) o->setX(lerp(from_.x, to_.x));
    if (to_.y && from_.y) o->setY(lerp(from_.y, to_.y));
    if (to_.angle && from_.angle) o->angle = lerp(from_.angle, to_.angle);
    if (Sprite* sp = o->asSprite()) {
        if (to_.alpha && from_.alpha) sp->setAlpha(lerp(from_.alpha, to_.alpha));
        if (to_.scaleX && from_.scaleX) sp->scale.x = lerp(from_.scaleX, to_.scaleX);
        if (to_.scaleY && from_.scaleY) sp->scale.y = lerp(from_.scaleY, to_.scaleY);
    }
}

// ---------------------------------------------------------------- TweenManager

TweenManager::~TweenManager() { clear(); }

std::shared_ptr<NumTween> TweenManager::num(double from, double to, double duration, TweenOptions options,
                                            std::function<void(double)> update) {
    return add(std::make_shared<NumTween>(from, to, duration, std::move(options), std::move(update)));
}

std::shared_ptr<PropertyTween> TweenManager::tween(const std::shared_ptr<Object>& target, TweenProperties to,
                                                   double duration, TweenOptions options) {
    return add(std::make_shared<PropertyTween>(target, to, duration, std::move(options)));
}

void TweenManager::update(double elapsed) {
    // Only the tweens that existed when the update began; callbacks may add
    // tweens, cancel them or clear the manager.
    std::vector<std::shared_ptr<Tween>> current = tweens_;
    std::vector<std::shared_ptr<Tween>> ended;
    for (auto& t : current)
        if (t->advance(elapsed)) ended.push_back(t);
    for (auto& t : ended) t->completeLeg();
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::shared_ptr<Tween>& t) { return t->finished_ || t->cancelled_; }),
                  tweens_.end());
}

void TweenManager::clear() {
    // Cancelling matters even though the list is dropped: an update in progress holds its own
    // copy, and the flag is what stops those tweens.
    auto old = std::move(tweens_);
    tweens_.clear();
    for (auto& t : old) t->cancel();
}

void TweenManager::cancelTweensOf(const Basic* owner) {
    for (auto& t : tweens_)
        if (t->hasOwner_) {
            auto p = t->options_.owner.lock();
            // The cancelled tween stays in the list until the next sweep, so calling this from a
            // callback does not shift any entries.
            if (p && p.get() == owner) t->cancel();
        }
}

int TweenManager::activeCount() const {
    int n = 0;
    // Entries cancelled since the last sweep are still listed, so the list's size would overcount.
    for (auto& t : tweens_)
        if (t->active()) ++n;
    return n;
}

// ---------------------------------------------------------------- Timer

Timer::Timer(double duration, Callback callback, int loops, std::weak_ptr<Basic> owner)
    : duration_(std::isfinite(duration) ? duration : 0), callback_(std::move(callback)), loops_(std::max(0, loops)),
      owner_(std::move(owner)) {
    hasOwner_ = !isEmpty(owner_);
}

bool Timer::ownerGone() const { return hasOwner_ && gone(owner_); }

bool Timer::active() const { return !finished_ && !cancelled_ && !ownerGone(); }

void Timer::advance(double elapsed) {
    if (!active()) return;
    counter_ += elapsed;
    auto fire = [this] {
        ++done_;
        // Set before the callback, so active() is already false during the last one.
        if (loops_ > 0 && done_ >= loops_) finished_ = true;
        if (callback_) callback_(*this);
    };
    // The loop below could never use up a duration of 0, so this case fires once and leaves.
    if (duration_ <= 0) {
        counter_ = 0;
        fire();
        return;
    }
    // A duration of 0.5 and an update of 1.2 seconds fire twice and keep about 0.2. active() is
    // asked each time because a callback may cancel the timer or destroy its owner.
    while (counter_ >= duration_ && active()) {
        counter_ -= duration_;
        fire();
    }
}

// ---------------------------------------------------------------- TimerManager

std::shared_ptr<Timer> TimerManager::start(double duration, Timer::Callback callback, int loops,
                                           std::weak_ptr<Basic> owner) {
    auto t = std::make_shared<Timer>(duration, std::move(callback), loops, std::move(owner));
    timers_.push_back(t);
    return t;
}

void TimerManager::update(double elapsed) {
    std::vector<std::shared_ptr<Timer>> current = timers_;
    for (auto& t : current) t->advance(elapsed);
    // active() also drops timers whose owner has died, which carry no flag of their own.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<Timer>& t) { return !t->active(); }),
                  timers_.end());
}

void TimerManager::clear() {
    auto old = std::move(timers_);
    timers_.clear();
    for (auto& t : old) t->cancel();
}

int TimerManager::activeCount() const {
    int n = 0;
    for (auto& t : timers_)
        if (t->active()) ++n;
    return n;
}

}  // namespace engine
