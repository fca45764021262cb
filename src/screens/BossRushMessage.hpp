// One line of the boss rush's reward list: a short text with an optional
// animated icon. It appears in the bottom-right corner of the view, fades in
// and slides up one line, moves up again when the next line comes in under
// it, and fades away at the end. The level's Messages queue stacks them.
#pragma once

#include <memory>
#include <string>

#include "level/RushBanner.hpp"

class GameFont;

class BossRushMessage : public RushBanner {
public:
    // Icon kinds: 0 range, 1 spread, 2 explode (the gun upgrade pictures),
    // 3 the heart pickup; -1 no icon.
    static constexpr const char* GUN_IMAGE = "assets/images/gun_upgrade.jpg";
    static constexpr const char* HEART_IMAGE = "assets/images/HealthUp.png";
    static constexpr double LINE_STEP = 12;
    static constexpr double ENTRANCE_TIME = 0.33;
    static constexpr double FADE_OUT_TIME = 0.66;

    // Built dead: nothing shows until spawn.
    explicit BossRushMessage(const std::string& Text, int IconNo = -1);

    std::shared_ptr<GameFont> txt;
    std::shared_ptr<engine::Sprite> icon;
    int iconNo = -1;

    // Shows the banner as the newest line in the bottom-right corner: it
    // fades in and then moves up one line.
    void spawn() override;
    void fadeIn();
    // Moves up one line after a short wait; done again when there.
    void moveUp() override;
    // Fades away and dies at the end.
    void fadeOut() override;

    // The extent of the members, relative to the group's position.
    double extentWidth() const;
    double extentHeight() const;

private:
    std::shared_ptr<engine::Object> self();
};
