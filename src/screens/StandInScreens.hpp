// Screens the map leads to whose full versions come later: the medals list
// and the options (a caption and a Back button that returns to the map).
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
