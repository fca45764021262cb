/*
 * Lays out the level-complete overlay once, in the constructor, and then waits for a single click.
 * The totals become percentage texts and the medal ids become rows running down from ROWS_Y. The
 * button leads to clickContinue(), which closes the screen; what follows is left to the callback
 * stored in closeCallback.
 */
#include "screens/VictoryScreen.hpp"

#include <algorithm>

#include "engine/core.hpp"
#include "screens/ImageButton.hpp"
#include "shell/GameFont.hpp"

VictoryScreen::VictoryScreen(int totalE, int removedE, int totalT, int removedT, const std::vector<int>& medals,
                             std::function<void()> callback)
    : ScreenSubState(BACKGROUND), totalE(totalE), removedE(removedE), totalT(totalT), removedT(removedT) {
    engine::Game& game = engine::G::game();
    auto picture = std::make_shared<engine::Sprite>(0, 0);
    picture->loadGraphic(PICTURE, false, game.width(), game.height());
    picture->scrollFactor = {0, 0};
    add(picture);

    addText(percentText(removedE, totalE), PERCENT_X, KILLS_Y);
    addText(percentText(removedT, totalT), PERCENT_X, TREASURE_Y);

    // Rows are 20 apart from y = 45, so the third medal (i = 2) lands at 85.
    for (std::size_t i = 0; i < medals.size(); ++i) addMedalRow(medals[i], ROWS_Y + ROW_STEP * double(i));

    auto next = makeImageButton(NEXT_IMAGE, NEXT_WIDTH, NEXT_HEIGHT, 0, 0, [this] { clickContinue(); });
    // Centred, with its lower edge on the bottom of the view.
    next->setPosition(game.width() / 2.0 - next->width / 2, game.height() - next->height);
    add(next);

    closeCallback = std::move(callback);
    attachButtons({next});
}

std::shared_ptr<GameFont> VictoryScreen::addText(const std::string& text, double x, double y) {
    auto t = std::make_shared<GameFont>(text);
    t->setPosition(x, y);
    t->scrollFactor = {0, 0};
    add(t);
    return t;
}

void VictoryScreen::addMedalRow(int id, double y) {
    auto badge = std::make_shared<engine::Sprite>(BADGE_X, y);
    badge->loadGraphic(BADGES, true, BADGE_SIZE, BADGE_SIZE);
    // Skips the locked half of the sheet: medal id 3 shows frame 15.
    badge->animation.add("normal", {id + EARNED_BADGES}, 30, false);
    badge->animation.play("normal");
    badge->scrollFactor = {0, 0};
    add(badge);

    const std::string name = Globals::getMedalName(id);
    auto award = addText(name + " Awarded!", AWARD_X, y);
    // The costumes' long names do not fit beside the badge on one line: the
    // words stay, "Awarded!" goes under the name, and the pair moves left as
    // far as it must to end inside the view (never over the badge).
    const double viewWidth = engine::G::game().width();
    if (award->x + award->width > viewWidth) {
        award->setText(name + "\nAwarded!");
        // Measured after setText(), so the width is that of the two-line text. In a view 320 wide,
        // a text of 290 asks for x = 30 but stops at 32, the badge's right edge.
        award->setX(std::max(BADGE_X + BADGE_SIZE, std::min(AWARD_X, viewWidth - award->width)));
    }
    awards.push_back(award);
}

std::string VictoryScreen::percentText(int removed, int total) {
    // Also keeps the division below from meeting a zero total.
    if (total <= 0) return "100%";
    // Divides as doubles, since 2 / 3 in integers would give 0; here it gives 66.67 and shows
    // "66%".
    return std::to_string(engine::toInt(double(removed) / double(total) * 100.0)) + "%";
}

void VictoryScreen::clickContinue() {
    if (!beginLeaving()) return;
    closeScreen();
}
