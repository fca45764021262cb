// The tiled border around the view. Stand-in until the screen work builds
// the real one: it draws nothing, so the window shows its clear colour.
#pragma once

#include "engine/game.hpp"

class Main;

class ScreenBorder : public engine::StagePiece {
public:
    explicit ScreenBorder(Main& host) : host_(host) {}
    void drawWindow(engine::Renderer&) override {}

private:
    [[maybe_unused]] Main& host_;
};
