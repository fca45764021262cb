// A menu as the player sees it: three buttons in the zepto font with the
// cursor on the second, and the HUD font's digits, drawn with the game's
// compiled content (files not built yet fall back to the test sheets). The
// picture is written to review/ui-menu.png in the build folder for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/renderer.hpp"
#include "ui_fixture.hpp"

using namespace engine;
using B = GameFontButton;

namespace {
// Replaces the fixture content with every compiled file that exists.
void compiledContent(testing_support::MemoryAssets& lib) {
    const std::string dir = std::string(KORVENAL_BINARY_DIR) + "/content/";
    auto read = [&](const std::string& id) -> std::optional<std::string> {
        std::ifstream in(dir + id, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    std::vector<std::string> images = {GameFont::ZEPTO_IMAGE, GameFont::NOKIA_IMAGE, UIControl::CURSOR_IMAGE,
                                       ButtonBase::DEFAULT_GRAPHIC};
    for (int s = 0; s < 8; ++s) images.push_back(B::styleInfo(s)->image);
    for (auto& id : images)
        if (auto bytes = read(id))
            lib.addImage(id, decodeImage(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), id));
    for (auto id : {GameFont::ZEPTO_XML, GameFont::NOKIA_XML})
        if (auto text = read(id)) lib.addText(id, *text);
}
}  // namespace

TEST(MenuScene, ThreeButtonsTheCursorAndTheHudDigits) {
    ui_fixture::UiGame g([] { return std::make_shared<ui_fixture::MenuState>(); }, 4, compiledContent);
    g.game().camera.bgColor = Globals::OUR_BLACK;
    auto title = std::make_shared<GameFont>("Korvenal");
    title->screenCenter(1);
    title->y = 8;
    g.state().add(title);
    std::vector<std::shared_ptr<B>> buttons;
    int y = 30;
    for (const char* caption : {"Start Game", "Options", "Medals"}) {
        buttons.push_back(g.button(20, y, caption, nullptr, B::STYLE_BIG_CYAN));
        y += 20;
    }
    auto digits = std::make_shared<GameFont>("0123456789", GameFont::FONT_NOKIA);
    digits->setPosition(4, 100);
    g.state().add(digits);
    auto time = std::make_shared<GameFont>("12:34.5 100%", GameFont::FONT_NOKIA);
    time->setAlignment(TextAlign::RIGHT);
    time->setPosition(156 - time->width, 110);
    g.state().add(time);
    UIControl::init(buttons);
    g.key(key::DOWN, true);
    g.step();
    g.key(key::DOWN, false);
    g.step();
    g.key(key::DOWN, true);
    g.step();
    g.key(key::DOWN, false);
    g.step(3);
    ASSERT_EQ(UIControl::currentControl, 1);
    g.game().render();
    // The view as drawn, at 1x (the window shows it four times as large).
    auto view = g.headless().platform().renderer().readView();
    ASSERT_EQ(view->width(), 160);

    // The cursor stands left of the second button, halfway down it.
    auto f = UIControl::finger.get();
    EXPECT_EQ(f->x, 14);
    EXPECT_EQ(f->y, 53);
    bool cursorDrawn = false;
    for (int py = 53; py < 60; ++py)
        for (int px = 14; px < 19; ++px)
            if ((view->get(px, py) & 0xFFFFFF) != (Globals::OUR_BLACK & 0xFFFFFF)) cursorDrawn = true;
    EXPECT_TRUE(cursorDrawn);
    // The highlighted button differs from the others in its frame, not its caption.
    EXPECT_EQ(buttons[1]->frame(), 1);
    EXPECT_EQ(buttons[0]->frame(), 0);
    // Digits are drawn where the counter stands.
    int lit = 0;
    for (int py = 100; py < 108; ++py)
        for (int px = 4; px < 4 + digits->width; ++px)
            if ((view->get(px, py) & 0xFFFFFF) != (Globals::OUR_BLACK & 0xFFFFFF)) ++lit;
    EXPECT_GT(lit, 6);

    std::filesystem::create_directories(std::string(KORVENAL_BINARY_DIR) + "/review");
    EXPECT_TRUE(writePngFile(*view, std::string(KORVENAL_BINARY_DIR) + "/review/ui-menu.png"));
}
