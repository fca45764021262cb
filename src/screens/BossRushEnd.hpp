// The result of the boss rush, laid over the last boss room: the run's time.
// Any of jump, shoot or pause marks the rush cleared, saves and closes; the
// level's callback then leaves for the menu.
#pragma once

#include <functional>

#include "engine/state.hpp"

class BossRushEnd : public engine::SubState {
public:
    static constexpr engine::Color BACKGROUND = 0xCC001122;

    BossRushEnd(double time, std::function<void()> callback);

    // The run's time in seconds.
    double yourTime;

    void update(double elapsed) override;

private:
    bool leaving_ = false;
};
