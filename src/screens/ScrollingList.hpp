// A column taller than the view: its widgets live in one sprite group that
// moves up and down to scroll it, with a scroll bar on the right edge that
// does not scroll. The key and pad binding lists and the medals list use it.
//
// The list runs from y 0 (its top in view) to the view height minus its
// full height (its bottom in view). The scroll bar shows the group's y and
// sets it while the mouse drags it; the menu cursor scrolls the group to
// keep the selected button in view; the screen holds the group within the
// limits after every update. A list no taller than the view never moves and
// its bar's handle fills the bar.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/group.hpp"
#include "engine/slider.hpp"
#include "engine/state.hpp"

class GameFontButton;

class ScrollingList {
public:
    static constexpr double BAR_WIDTH = 10;
    static constexpr engine::Color BAR_BODY = 0xFF333333;
    static constexpr engine::Color BAR_HANDLE = 0xFFFFFFFF;
    static constexpr double BAR_ALPHA = 0.8;

    ScrollingList();

    // Every widget of the list goes in here.
    const std::shared_ptr<engine::SpriteGroup> group;

    // A button across the middle of the view at y, in the group; the
    // caller puts it in its cursor list.
    std::shared_ptr<GameFontButton> addCentredButton(double y, const std::string& caption, int style,
                                                     std::function<void()> onClick);

    // Adds the group and, for a list of the given full height, its scroll
    // bar to the screen (the bar last, over the list).
    void addTo(engine::State& screen, double listHeight);

    // The lowest y the group may take: 0 for a list no taller than the view.
    double bottomLimit() const;
    double height() const { return height_; }
    const std::shared_ptr<engine::Slider>& scrollBar() const { return scrollBar_; }

    // Puts the group back within 0 .. bottomLimit.
    void holdInRange();

private:
    std::shared_ptr<engine::Slider> scrollBar_;
    double height_ = 0;
};
