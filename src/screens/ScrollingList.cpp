#include "screens/ScrollingList.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game.hpp"
#include "shell/GameFontButton.hpp"

namespace {
double viewWidth() { return engine::G::hasGame() ? engine::G::game().width() : 160; }
double viewHeight() { return engine::G::hasGame() ? engine::G::game().height() : 120; }
}  // namespace

ScrollingList::ScrollingList() : group(std::make_shared<engine::SpriteGroup>(0, 0)) {}

double ScrollingList::bottomLimit() const { return std::min(0.0, viewHeight() - height_); }

std::shared_ptr<GameFontButton> ScrollingList::addCentredButton(double y, const std::string& caption, int style,
                                                                std::function<void()> onClick) {
    auto button = std::make_shared<GameFontButton>(0, y, caption, std::move(onClick), style);
    button->screenCenter(1);
    group->add(button);
    return button;
}

void ScrollingList::addTo(engine::State& screen, double listHeight) {
    height_ = std::max(0.0, listHeight);
    screen.add(group);
    const double h = viewHeight();
    // The handle is to the bar as the view is to the list.
    const double handle = height_ > 0 ? std::trunc(h * h / height_) : h;
    auto g = group;
    scrollBar_ = std::make_shared<engine::Slider>(
        viewWidth() - BAR_WIDTH, 0, engine::Slider::Orientation::VERTICAL, h, BAR_WIDTH, handle,
        [g] { return g->y; }, [g](double y) { g->setY(y); }, 0.0, bottomLimit(),
        engine::Slider::Style{BAR_BODY, BAR_HANDLE, BAR_ALPHA});
    screen.add(scrollBar_);
}

void ScrollingList::holdInRange() {
    // Both bounds are tested in turn, never as one clamp: the lower limit is
    // never above the upper one, but the order keeps a short list at its top.
    if (group->y > 0) group->setY(0);
    if (group->y < bottomLimit()) group->setY(bottomLimit());
}
