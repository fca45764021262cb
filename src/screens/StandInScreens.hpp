// Screens the map leads to whose full versions come later: the medals list
// and the options (a caption and a Back button that returns to the map),
// and the story intro (a caption; jump, shoot, pause or a click returns to
// the title, and so does its end).
#pragma once

#include <memory>
#include <string>

#include "screens/Screen.hpp"

class BackScreen : public ScreenState {
public:
    explicit BackScreen(std::string caption) : caption_(std::move(caption)) {}
    void create() override;
    void back();

private:
    std::string caption_;
};

class MedalsState : public BackScreen {
public:
    MedalsState() : BackScreen("Medals") {}
};

class ConfigState : public BackScreen {
public:
    ConfigState() : BackScreen("Options") {}
};

class SecretIntroState : public ScreenState {
public:
    static constexpr double SHOW_TIME = 8;
    void create() override;
    void update(double elapsed) override;

private:
    double time_ = 0;
};
