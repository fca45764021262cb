// The boss's health bar along the bottom of the view: a dark red backing
// framing a bright red fill whose length follows Globals::boss_health
// against Globals::boss_max_health. It shows only while a wounded boss of the
// current room is alive.
#pragma once

#include <memory>

#include "engine/group.hpp"
#include "engine/sprite.hpp"

class BossMeter : public engine::Group {
public:
    static constexpr engine::Color FILL = 0xFFCC0000;
    static constexpr engine::Color BACKING = 0xFF330000;

    BossMeter();

    // The fill and the backing (added first, so the fill draws over it).
    std::shared_ptr<engine::Sprite> _rectangle;
    std::shared_ptr<engine::Sprite> _rectangle2;

    void update(double elapsed) override;

protected:
    void onDestroy() override;

private:
    int shownWidth_ = -1;
};
