/*
 * Plays named lists of sheet frames and keeps the index of the frame to show. play() selects an
 * animation and resets its playback state, update() spends elapsed time on it frame by frame, and
 * showCurrent() turns the position in the list into a sheet index. cur_ points into the animation
 * map, from which nothing is ever erased.
 */
#include "engine/animation.hpp"

#include <algorithm>

#include "engine/random.hpp"

namespace engine {

void AnimationController::setFrameCount(int n) {
    // Animations already added are not filtered again, so the count has to be set before add().
    frameCount_ = std::max(1, n);
    if (frameIndex_ >= frameCount_) frameIndex_ = 0;
}

void AnimationController::add(const std::string& name, std::vector<int> frames, double fps, bool looped) {
    frames.erase(std::remove_if(frames.begin(), frames.end(), [&](int f) { return f < 0 || f >= frameCount_; }),
                 frames.end());
    // With four sheet frames {0, 5, 1} becomes {0, 1}; if nothing remains, an earlier animation of
    // that name stays as it was.
    if (frames.empty()) return;
    const std::string curName = cur_ ? cur_->name : std::string();
    Animation a;
    a.name = name;
    a.frames = std::move(frames);
    a.fps = fps;
    a.looped = looped;
    anims_[name] = std::move(a);
    // Adding the current animation again keeps it current but resets its playback state: it counts
    // as finished until play() is called.
    if (!curName.empty()) cur_ = &anims_[curName];
}

void AnimationController::play(const std::string& name, bool force, int startFrame) {
    auto it = anims_.find(name);
    if (it == anims_.end()) return;
    Animation* next = &it->second;
    if (!force && next == cur_ && !cur_->finished) return;
    if (cur_ && cur_ != next) cur_->finished = true;
    cur_ = next;
    // The upper bound is never below zero, since add() refuses empty lists.
    cur_->curFrame = std::clamp(startFrame, 0, static_cast<int>(cur_->frames.size()) - 1);
    cur_->timer = 0;
    cur_->finished = false;
    showCurrent();
}

void AnimationController::stop() {
    // The shown frame stays and onFinish is not called.
    if (cur_) cur_->finished = true;
}

bool AnimationController::finished() const { return cur_ == nullptr || cur_->finished; }
std::string AnimationController::name() const { return cur_ ? cur_->name : std::string(); }
int AnimationController::curFrame() const { return cur_ ? cur_->curFrame : 0; }

void AnimationController::setCurFrame(int i) {
    if (!cur_) return;
    cur_->curFrame = std::clamp(i, 0, static_cast<int>(cur_->frames.size()) - 1);
    showCurrent();
}

void AnimationController::setFrameIndex(int i) {
    if (i < 0 || i >= frameCount_) return;
    // A running animation overwrites this at its next frame change.
    frameIndex_ = i;
}

void AnimationController::randomFrame(Random& random) {
    if (cur_) {
        cur_->finished = true;
        cur_ = nullptr;
    }
    frameIndex_ = random.intIn(0, frameCount_ - 1);
}

void AnimationController::showCurrent() {
    if (cur_ && !cur_->frames.empty()) frameIndex_ = cur_->frames[static_cast<size_t>(cur_->curFrame)];
}

// A frame lasts exactly 1/fps seconds (a tiny tolerance keeps 30 fps on
// every second 60 Hz step despite rounding), so a non-looping animation of
// n frames finishes after n/fps seconds and stays on its last frame.
void AnimationController::update(double elapsed) {
    // With fps of zero or less the start frame is held and the animation never finishes by itself.
    if (!cur_ || cur_->finished || cur_->fps <= 0) return;
    const double delay = 1.0 / cur_->fps;
    cur_->timer += elapsed;
    Animation* a = cur_;
    // A long step catches up: 0.1 seconds at 30 fps advances three frames, with onFrame called for
    // each. A callback may call play(); the test against cur_ then ends the loop for the old
    // animation.
    while (a == cur_ && !a->finished && a->timer >= delay - 1e-9) {
        a->timer -= delay;
        const int n = static_cast<int>(a->frames.size());
        if (a->curFrame >= n - 1) {
            if (a->looped) {
                a->curFrame = 0;
            } else {
                a->finished = true;
                showCurrent();
                if (onFinish) onFinish(a->name);
                return;
            }
        } else {
            ++a->curFrame;
        }
        showCurrent();
        if (onFrame) onFrame(a->name, a->curFrame, frameIndex_);
    }
}

}  // namespace engine
