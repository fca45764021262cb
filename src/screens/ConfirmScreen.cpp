/*
 * Shows a question with two buttons and runs an action if the answer is Yes. Both buttons lead to
 * clickedChoice, which lets one answer through, runs the action and then closes. The three classes
 * at the end differ in their question and in the Globals function they call.
 */
#include "screens/ConfirmScreen.hpp"

#include <memory>

#include "engine/game.hpp"
#include "shell/GameFont.hpp"

ConfirmScreen::ConfirmScreen(std::string question, std::function<void()> onYes, std::function<void()> closeCallback)
    : ScreenSubState(BACKGROUND), question_(std::move(question)), onYes_(std::move(onYes)) {
    // The parameter hides the member of the same name, so this-> is needed to reach the member.
    this->closeCallback = std::move(closeCallback);
}

void ConfirmScreen::create() {
    const double w = engine::G::game().width(), h = engine::G::game().height();
    auto text = std::make_shared<GameFont>(question_);
    text->screenCenter(1);
    // The text ends 5 above the middle of the view and the buttons start 5 below it, so more lines
    // grow upwards.
    text->setY(h / 2 - text->height - 5);
    add(text);

    auto no = std::make_shared<GameFontButton>(0, h / 2 + 5, std::string("No"), [this] { clickedChoice(false); },
                                               GameFontButton::STYLE_SMALL_GREEN);
    // "No" ends at the centre line where "Yes" begins, so the two touch whatever their widths.
    no->setX(w / 2 - no->width);
    add(no);
    auto yes = std::make_shared<GameFontButton>(w / 2, h / 2 + 5, std::string("Yes"), [this] { clickedChoice(true); },
                                                GameFontButton::STYLE_SMALL_RED);
    add(yes);
    attachButtons({no, yes});
}

void ConfirmScreen::clickedChoice(bool choice) {
    // A click and a confirm in one frame answer once.
    if (!beginLeaving()) return;
    // The action runs before the close, so the opener's callback already sees its result. An empty
    // action is skipped.
    if (choice && onYes_) onYes_();
    closeScreen();
}

ConfirmResetSaves::ConfirmResetSaves(std::function<void()> closeCallback)
    : ConfirmScreen(QUESTION, [] { Globals::clearSaves(); }, std::move(closeCallback)) {}

ConfirmResetKeys::ConfirmResetKeys(std::function<void()> closeCallback)
    : ConfirmScreen(QUESTION, [] { Globals::resetKeys(); }, std::move(closeCallback)) {}

ConfirmResetBtns::ConfirmResetBtns(std::function<void()> closeCallback)
    : ConfirmScreen(QUESTION, [] { Globals::resetBtns(); }, std::move(closeCallback)) {}
