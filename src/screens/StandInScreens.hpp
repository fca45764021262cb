// A screen the title leads to whose full version comes later: the story
// intro (a caption; jump, shoot, pause or a click returns to the title, and
// so does its end).
#pragma once

#include "screens/Screen.hpp"

class SecretIntroState : public ScreenState {
public:
    static constexpr double SHOW_TIME = 8;
    void create() override;
    void update(double elapsed) override;

private:
    double time_ = 0;
};
