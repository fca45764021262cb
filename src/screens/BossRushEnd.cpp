/*
 * Runs the boss rush result in two phases that share one screen. The constructor lays out the time
 * and the entry line, and step then feeds each frame to updateInitials until finishShowing
 * switches the phase to TABLE. That call builds the run's row from the initials, places it in the
 * stored table, hands the table back to Globals and draws it. From then on updateTable waits for a
 * key, and leave saves and closes.
 */
#include "screens/BossRushEnd.hpp"

#include <algorithm>

#include "level/TimeText.hpp"
#include "shell/GameFont.hpp"

BossRushEnd::BossRushEnd(double time, std::function<void()> callback)
    : ScreenSubState(BACKGROUND), yourTime(time) {
    addText(TITLE, TITLE_Y);

    init = std::make_shared<GameFont>("___");
    init->setY(TIME_Y);
    init->scrollFactor = {0, 0};
    timeShown = std::make_shared<GameFont>(dottedTime(yourTime));
    timeShown->scrollFactor = {0, 0};
    timeShown->setY(TIME_Y);
    timeShown->screenCenter(1);
    // The initials stand directly left of the dots.
    timeShown->setX(timeShown->x + init->width);
    // This is the x the centred time had before it was moved right, so the initials take over its
    // left edge.
    init->setX(timeShown->x - init->width);
    add(timeShown);
    add(init);

    letterCursor = std::make_shared<engine::Sprite>(init->x - 1, init->y + init->height + 1);
    letterCursor->loadGraphic(LETTER_POINTER);
    letterCursor->scrollFactor = {0, 0};
    engine::TweenProperties to;
    to.alpha = 0;
    engine::TweenOptions blink;
    blink.type = engine::TweenType::PINGPONG;
    blink.ease = engine::ease::circInOut;
    cursorBlink_ = engine::G::tweens().tween(letterCursor, to, CURSOR_BLINK, blink);
    add(letterCursor);

    enterInitials = addText(PROMPT, letterCursor->y + letterCursor->height + 2);

    closeCallback = std::move(callback);
}

std::shared_ptr<GameFont> BossRushEnd::addText(const std::string& text, double y) {
    auto t = std::make_shared<GameFont>(text);
    t->scrollFactor = {0, 0};
    t->setY(y);
    t->screenCenter(1);
    add(t);
    return t;
}

void BossRushEnd::step(double elapsed) {
    // The cursor runs though no buttons were handed to it: the initials and
    // the table read its moves.
    UIControl::checkControls(elapsed);
    if (phase == Phase::INITIALS)
        updateInitials(elapsed);
    else
        updateTable();
}

void BossRushEnd::updateInitials(double elapsed) {
    // No key press refills this timer, so the limit covers the whole entry and not just idle time.
    waitingTimer -= elapsed;
    if (waitingTimer <= 0) {
        finishShowing();
        return;
    }
    // One action a frame, in this order of precedence.
    if (UIControl::wasJustReleased({Globals::KEY_UP})) {
        // Up from Z (25) gives 26 and wraps to the blank; up from the blank (-1) gives 0, the
        // letter A.
        if (++selLetter >= LETTERS) selLetter = NO_LETTER;
        showLetter();
    } else if (UIControl::wasJustReleased({Globals::KEY_DOWN})) {
        // Down from A gives -1, the blank; down from the blank gives -2 and wraps to 25, the
        // letter Z.
        if (--selLetter < NO_LETTER) selLetter = LETTERS - 1;
        showLetter();
    } else if (UIControl::wasJustReleased({Globals::KEY_SHOOT})) {
        // The third confirmation makes curLetter 3, one past the last slot. That index is not
        // used, because finishShowing ends the phase in which showLetter can run.
        if (++curLetter >= SLOTS) {
            finishShowing();
            return;
        }
        selLetter = NO_LETTER;
        letterCursor->setX(init->x - 1 + LETTER_ADVANCE * curLetter);
    }
}

void BossRushEnd::showLetter() {
    // A slot confirmed without up or down keeps its starting space, since this is the line that
    // writes letters; selLetter 2 gives "C".
    initials[static_cast<std::size_t>(curLetter)] =
        selLetter == NO_LETTER ? std::string("_") : std::string(1, static_cast<char>('A' + selLetter));
    init->setText(initials[0] + initials[1] + initials[2]);
}

void BossRushEnd::updateTable() {
    // Checked from the frame after the entry ended, so the release that
    // ended it does not leave at once.
    if (UIControl::wasJustReleased({Globals::KEY_SHOOT, Globals::KEY_JUMP, Globals::KEY_PAUSE})) leave();
}

void BossRushEnd::finishShowing() {
    // A second call would insert the run into the table again.
    if (phase != Phase::INITIALS) return;
    phase = Phase::TABLE;
    enterInitials->kill();
    letterCursor->kill();
    // The blink would otherwise run for as long as the screen stays.
    if (cursorBlink_) cursorBlink_->cancel();

    std::vector<Globals::BossScore> scores = Globals::getBossScores(Globals::CurrentDifficulty);
    Globals::BossScore mine;
    mine.score = yourTime;
    mine.initials = initials[0] + initials[1] + initials[2];
    mine.character = Globals::playingAs;
    placeRow(scores, mine);
    highlightedRow = firstRowAt(scores, yourTime);
    Globals::saveBossScores(scores, Globals::CurrentDifficulty);

    for (std::size_t i = 0; i < scores.size(); ++i) showRow(static_cast<int>(i), scores[i]);

    auto hint = addText(LEAVE_HINT, 0);
    // The hint is placed after it is made because the position depends on its own height.
    hint->setY(engine::G::game().height() - 1.5 * hint->height);
}

void BossRushEnd::showRow(int index, const Globals::BossScore& row) {
    auto text = addText(rowText(index + 1, row), TABLE_Y + ROW_STEP * index);
    rows.push_back(text);
    if (index == highlightedRow) highlight(text);

    auto icon = std::make_shared<engine::Sprite>(0, text->y);
    icon->loadGraphic(CHAR_ICON, true, ICON_SIZE, ICON_SIZE);
    // A stored character number outside the sheet shows the nearest icon instead of asking for a
    // frame that does not exist.
    icon->animation.setFrameIndex(std::clamp(row.character, 0, icon->animation.frameCount() - 1));
    icon->scrollFactor = {0, 0};
    const double viewWidth = engine::G::game().width();
    // The icon stands 4 pixels right of the text, or against the right edge of the view when a
    // long row leaves no room.
    icon->setX(std::min(text->x + text->width + 4, viewWidth - ICON_SIZE));
    add(icon);
    icons.push_back(icon);
}

void BossRushEnd::highlight(const std::shared_ptr<GameFont>& text) {
    const GameFont& row = *text;
    effRain = std::make_shared<engine::RainbowEffect>(RAINBOW_ALPHA);
    rainbow = std::make_shared<engine::EffectSprite>(text, std::vector<std::shared_ptr<engine::SpriteEffect>>{effRain});
    rainbow->setPosition(row.x, row.y);
    rainbow->scrollFactor = {0, 0};
    add(rainbow);

    scorePointer = std::make_shared<engine::Sprite>(0, row.y + row.height / 2 - 5);
    scorePointer->loadGraphic(SCORE_POINTER);
    scorePointer->scrollFactor = {0, 0};
    // A row that starts less than 10 pixels from the left edge would push the pointer off the
    // screen, so it is held at 0.
    scorePointer->setX(std::max(0.0, row.x - 10));
    add(scorePointer);
}

void BossRushEnd::leave() {
    // Further presses while the screen closes end here, so the game is saved once.
    if (!beginLeaving()) return;
    // The boss rush counts as level 6; this flush also writes the table.
    Globals::SaveGame(Globals::BOSS_RUSH);
    closeScreen();
}

std::string BossRushEnd::dottedTime(double seconds) {
    std::string text = timeText(seconds);
    // "1:23.456" has 8 characters and gets 16 dots in front.
    if (text.size() < DOTTED_LENGTH) text.insert(0, DOTTED_LENGTH - text.size(), '.');
    return text;
}

std::string BossRushEnd::rowText(int rank, const Globals::BossScore& row) {
    std::string number = std::to_string(rank);
    // Rank 1 becomes two spaces and "1", rank 10 one space and "10". With the other parts padded
    // as well, each row with up to three initials has 3 + 1 + 3 + 24 = 31 characters and the
    // columns line up.
    if (number.size() < RANK_LENGTH) number.insert(0, RANK_LENGTH - number.size(), ' ');
    std::string letters = row.initials;
    if (letters.size() < 3) letters.append(3 - letters.size(), ' ');
    return number + "." + letters + dottedTime(row.score);
}

int BossRushEnd::placeRow(std::vector<Globals::BossScore>& table, const Globals::BossScore& row) {
    // Times less than a second apart count as a tie, and a tie keeps the
    // older row above. Not a sort: that order is no strict weak ordering.
    std::size_t at = 0;
    // The scan goes to the end and the last match wins, because ties can leave the times out of
    // order. Placing 61.5 among 60, 62 and 70 compares with 62.5, so it goes below 62 and the
    // table reads 60, 62, 61.5, 70.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].score < row.score + 1) at = i + 1;
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), row);
    const auto keep = static_cast<std::size_t>(Globals::BOSS_SCORE_ROWS);
    if (table.size() > keep) table.resize(keep);
    // With ten rows already there and a run slower than all of them, at is 10; the cut back to ten
    // rows drops the new one and the answer is -1.
    return at < table.size() ? static_cast<int>(at) : -1;
}

// Exact comparison works for the run just placed because its score is a plain copy of yourTime,
// with no arithmetic in between.
int BossRushEnd::firstRowAt(const std::vector<Globals::BossScore>& table, double time) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].score == time) return static_cast<int>(i);
    return -1;
}
