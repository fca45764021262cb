// Frame animations of a sprite sheet.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Random;

struct Animation {
    std::string name;
    std::vector<int> frames;
    double fps = 30;
    bool looped = true;
    // Playback state.
    int curFrame = 0;
    double timer = 0;
    bool finished = true;
};

class AnimationController {
public:
    // Set by the sprite: how many frames its sheet has.
    void setFrameCount(int n);
    int frameCount() const { return frameCount_; }

    // Frames beyond the sheet are dropped; an animation left with no frame is not added.
    void add(const std::string& name, std::vector<int> frames, double fps = 30, bool looped = true);
    bool has(const std::string& name) const { return anims_.count(name) != 0; }
    // Does nothing when that animation is current and not finished; otherwise
    // (a finished one, a different one, or force) it starts from its first
    // frame (or startFrame when given).
    void play(const std::string& name, bool force = false, int startFrame = 0);
    void stop();
    // True when nothing was ever played, or the current animation finished.
    bool finished() const;
    // Name of the current animation ("" when none).
    std::string name() const;
    // Index into the current animation's frame list.
    int curFrame() const;
    void setCurFrame(int i);
    // The sheet frame being shown.
    int frameIndex() const { return frameIndex_; }
    void setFrameIndex(int i);
    // Picks a random sheet frame and stops the current animation.
    void randomFrame(Random& random);

    void update(double elapsed);

    // Called with (name, curFrame, frameIndex) when the shown frame changes
    // through playback, and with the name when a non-looping animation ends.
    std::function<void(const std::string&, int, int)> onFrame;
    std::function<void(const std::string&)> onFinish;

private:
    void showCurrent();
    std::map<std::string, Animation> anims_;
    Animation* cur_ = nullptr;
    int frameCount_ = 1;
    int frameIndex_ = 0;
};

}  // namespace engine
