// The sound system's place in the frame. The audio issue fills this in.
#pragma once

namespace engine {

class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    // The sound phase of a step.
    virtual void update(double elapsed) { (void)elapsed; }
    // A state switch: sounds that do not persist stop.
    virtual void onStateSwitch() {}
};

}  // namespace engine
