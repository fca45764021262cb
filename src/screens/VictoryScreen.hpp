// The result of an ordinary level, laid over it once its boss is beaten and
// the level saved: the level-complete picture, the shares of enemies killed
// and treasure taken, one row per medal this clear awarded. Any of jump,
// shoot or pause closes it, and the level's continue callback leads out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/state.hpp"

class VictoryScreen : public engine::SubState {
public:
    static constexpr engine::Color BACKGROUND = 0xCC001122;
    static constexpr const char* PICTURE = "assets/images/complete.png";
    static constexpr const char* BADGES = "assets/images/badges.png";

    VictoryScreen(int totalE, int removedE, int totalT, int removedT, std::vector<int> medals,
                  std::function<void()> callback);

    int totalE, removedE, totalT, removedT;

    // The whole share as shown: "90%"; a level that holds none counts as all.
    static std::string percentText(int removed, int total);

    void update(double elapsed) override;

private:
    bool leaving_ = false;
};
