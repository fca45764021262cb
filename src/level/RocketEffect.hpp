// The backdrop of the rocket flight and of space. Stars only: 80 flickering
// stars fixed on the screen. The full scene adds a tall sky gradient that
// slides down as the camera climbs, wind streaks, exhaust flames at ten fire
// points of the rocket room and a rumble of the camera that fades as the
// stars come out. The object draws nothing itself; its update drives the
// parts it put into the two layers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/color.hpp"
#include "engine/group.hpp"
#include "engine/object.hpp"

class RocketEffect : public engine::Object {
public:
    // The rocket room's size in pixels.
    static constexpr std::int32_t MASTER_WIDTH = 384;
    static constexpr std::int32_t MASTER_HEIGHT = 1600;
    // The sky from bottom to top: daylight haze, blue, deep blue, black.
    static const std::array<engine::Color, 11> backColors;

    // isFirst: the full scene. backLayer receives the sky, the flames and the
    // stars, frontLayer the wind streaks; null means the level's back and
    // front effect layers.
    explicit RocketEffect(bool isFirst = false, std::shared_ptr<engine::Group> backLayer = nullptr,
                          std::shared_ptr<engine::Group> frontLayer = nullptr);

    std::shared_ptr<engine::Group> _stars;
    // Full scene only (null otherwise).
    std::shared_ptr<engine::Group> _wind;
    std::shared_ptr<engine::Group> _fire;
    // The stars' brightness factor (the streaks get 1 minus it).
    double starAlpha = 0;
    // Full scene only.
    std::shared_ptr<engine::GradientSprite> _backdrop;
    // The smallest camera scroll y seen so far.
    double highestY = MASTER_HEIGHT;
    bool _isFirst = false;

    // Keeps the smaller of highestY and value; returns highestY.
    double set_highestY(double value);
    // Stores a changed value and hands it to every star (and 1 minus it to
    // every streak); returns starAlpha.
    double set_starAlpha(double value);

    void update(double elapsed) override;
};
