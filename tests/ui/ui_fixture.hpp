// In-memory content for the text and button tests: a small font under both
// game font ids, button sheets with one colour per frame, the cursor and
// the border tiles.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/bitmap_font.hpp"
#include "engine/image.hpp"
#include "shell/GameFont.hpp"
#include "shell/GameFontButton.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"
#include "test_support.hpp"

namespace ui_fixture {

// Frame colours of every button sheet: normal, highlight, pressed.
constexpr engine::Color FRAME_COLORS[3] = {0xFF102030, 0xFF405060, 0xFF708090};

// Glyphs: "a" 3x5 advancing 4, "b" 3x7 advancing 4, "W" 36x8 advancing 37,
// "%" 2x2 at x offset 1 advancing 3; a space advances 3; no tab glyph.
inline const char* FONT_XML = R"(<?xml version="1.0"?>
<font>
  <info face="fixture" size="8"/>
  <common lineHeight="8" base="7" scaleW="64" scaleH="16" pages="1"/>
  <pages><page id="0" file="fixture.png"/></pages>
  <chars count="5">
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="3" page="0"/>
    <char id="97" x="0" y="0" width="3" height="5" xoffset="0" yoffset="2" xadvance="4" page="0"/>
    <char id="98" x="4" y="0" width="3" height="7" xoffset="0" yoffset="0" xadvance="4" page="0"/>
    <char id="87" x="8" y="0" width="36" height="8" xoffset="0" yoffset="0" xadvance="37" page="0"/>
    <char id="37" x="0" y="8" width="2" height="2" xoffset="1" yoffset="3" xadvance="3" page="0"/>
  </chars>
</font>
)";

inline std::shared_ptr<engine::Image> fontPage() {
    auto img = std::make_shared<engine::Image>(64, 16);
    img->fillRect(0, 0, 3, 5, engine::colors::WHITE);
    img->fillRect(4, 0, 3, 7, engine::colors::WHITE);
    img->fillRect(8, 0, 36, 8, engine::colors::WHITE);
    img->fillRect(0, 8, 2, 2, engine::colors::WHITE);
    img->touch();
    return img;
}

// A sheet of `frames` frames of w x h stacked vertically, each a flat colour.
inline std::shared_ptr<engine::Image> sheet(int w, int h, int frames) {
    auto img = std::make_shared<engine::Image>(w, h * frames);
    for (int i = 0; i < frames; ++i) img->fillRect(0, i * h, w, h, FRAME_COLORS[i % 3]);
    img->touch();
    return img;
}

inline void addContent(testing_support::MemoryAssets& lib) {
    engine::BitmapFont::clearCache();
    for (auto [png, xml] : {std::pair{GameFont::ZEPTO_IMAGE, GameFont::ZEPTO_XML},
                            std::pair{GameFont::NOKIA_IMAGE, GameFont::NOKIA_XML}}) {
        lib.addImage(png, fontPage());
        lib.addText(xml, FONT_XML);
    }
    for (int s = 0; s < 8; ++s) {
        auto* info = GameFontButton::styleInfo(s);
        lib.addImage(info->image, sheet(info->frameWidth, info->frameHeight, 3));
    }
    lib.addImage(engine::ButtonBase::DEFAULT_GRAPHIC, sheet(80, 20, 3));
    auto cursor = std::make_shared<engine::Image>(10, 7);
    cursor->fillRect(0, 0, 5, 7, 0xFFFFFFFF);
    cursor->fillRect(5, 0, 5, 7, 0xFFFF0000);
    lib.addImage(UIControl::CURSOR_IMAGE, cursor);
}

// A state that runs the menu cursor before its members, as every menu does.
class MenuState : public engine::State {
public:
    void update(double elapsed) override {
        UIControl::checkControls(elapsed);
        engine::State::update(elapsed);
    }
};

// A headless game over the fixture content with default bindings.
class UiGame {
public:
    explicit UiGame(engine::Game::StateFactory initial = [] { return std::make_shared<MenuState>(); },
                    int zoom = 1, const std::function<void(testing_support::MemoryAssets&)>& content = nullptr) {
        addContent(*assets_);
        if (content) content(*assets_);
        Globals::staticInit();
        Globals::resetKeys();
        Globals::resetBtns();
        UIControl::staticInit();
        hg_ = std::make_unique<testing_support::HeadlessGame>(std::move(initial), zoom);
        hg_->steps(1);
    }
    ~UiGame() {
        hg_.reset();
        UIControl::staticInit();
        engine::BitmapFont::clearCache();
    }
    engine::Game& game() { return hg_->game(); }
    engine::State& state() { return *game().state(); }
    // A button added to the current state.
    std::shared_ptr<GameFontButton> button(double x, double y, std::optional<std::string> text = "ab",
                                           std::function<void()> onClick = nullptr,
                                           int style = GameFontButton::STYLE_MED_GREEN) {
        auto b = std::make_shared<GameFontButton>(x, y, std::move(text), std::move(onClick), style);
        state().add(b);
        return b;
    }
    testing_support::HeadlessGame& headless() { return *hg_; }
    testing_support::MemoryAssets& assets() { return *assets_; }
    void step(int n = 1) { hg_->steps(n); }
    void key(int code, bool down) {
        game().handleEvent({down ? engine::InputEvent::KEY_DOWN : engine::InputEvent::KEY_UP, code});
    }
    void mouseMove(double x, double y) { hg_->mouseMove(x, y); }
    void mouseButton(bool down) { hg_->mouseButton(down); }

private:
    testing_support::ScopedAssets assets_;
    std::unique_ptr<testing_support::HeadlessGame> hg_;
};

}  // namespace ui_fixture
