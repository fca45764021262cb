/*
 * Builds a list with one row per medal and a Back button below, and lets a click on a row switch
 * that medal's power. The rows are stacked by a running y, which in the end is also the height
 * given to the list. Globals holds the state of medals and powers; the check marks are read back
 * from it after each switch.
 */
#include "screens/MedalsState.hpp"

#include "engine/game.hpp"
#include "engine/image.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/GameFont.hpp"

namespace {
constexpr double TITLE_Y = 5;
constexpr double FIRST_ROW_Y = 20;
constexpr double BACK_GAP = 4;
constexpr double BACK_STEP = 22;
// Powers are earned on easy, costumes on hard.
constexpr int FIRST_COSTUME = Globals::MEDAL_YETI;
}  // namespace

// Frame 0 is left unpainted, and frames 1 and 2 get a glow with lines at top, bottom and right.
// With a height of 12, frame 1 covers rows 12 to 23: lines on 12 and 23, glow on 13 to 22. The
// glow starts at BADGE_CLEAR to keep off the badge.
std::shared_ptr<engine::Image> MedalsState::rowFrames(int width, int height) {
    auto img = std::make_shared<engine::Image>(width, 3 * height);
    const engine::Color lines[] = {CHOSEN_LINE, PRESSED_LINE}, glows[] = {CHOSEN_GLOW, PRESSED_GLOW};
    for (int k = 0; k < 2; ++k) {
        const int top = (k + 1) * height;
        img->fillRect(BADGE_CLEAR, top + 1, width - BADGE_CLEAR - 1, height - 2, glows[k]);
        img->fillRect(0, top, width, 1, lines[k]);
        img->fillRect(0, top + height - 1, width, 1, lines[k]);
        img->fillRect(width - 1, top + 1, 1, height - 2, lines[k]);
    }
    return img;
}

std::string MedalsState::conditionText(int id) {
    // Relies on the ids following the level order within both groups: id 0 gives "Lvl 1 - Easy:
    // 90%", and FIRST_COSTUME gives "Lvl 1 - Hard: 100%".
    if (id < FIRST_COSTUME) return "Lvl " + std::to_string(id + 1) + " - Easy: 90%";
    return "Lvl " + std::to_string(id - FIRST_COSTUME + 1) + " - Hard: 100%";
}

void MedalsState::create() {
    engine::G::camera().bgColor = Globals::OUR_BLACK;
    arrBtns_.clear();
    _checks.clear();
    badges_.clear();
    names_.clear();

    auto title = std::make_shared<GameFont>("Medals");
    title->screenCenter(1);
    title->setY(TITLE_Y);
    list_.group->add(title);

    yPos_ = FIRST_ROW_Y;
    // Ascending ids make the index in _checks equal to the medal id, which updateItems() relies
    // on.
    for (int id = 0; id < Globals::MEDAL_COUNT; ++id) addItem(id);

    yPos_ += BACK_GAP;
    arrBtns_.push_back(list_.addCentredButton(yPos_, "Back", GameFontButton::STYLE_BIG_GREEN, [this] { goBack(); }));
    yPos_ += BACK_STEP;

    list_.addTo(*this, yPos_);
    // Comes after the last push_back, so the rows and Back are all handed over, Back as the last
    // one.
    attachButtons(arrBtns_, list_.group);
}

void MedalsState::addItem(int id) {
    const double y = yPos_;
    const int rowWidth = engine::G::game().width() - 25;

    auto background = std::make_shared<engine::Sprite>(ROW_X, y);
    background->makeGraphic(rowWidth, static_cast<int>(ROW_HEIGHT), ROW_COLOR);
    list_.group->add(background);

    auto badge = std::make_shared<engine::Sprite>(BADGE_X, y);
    badge->loadGraphic(BADGES_IMAGE, true, BADGE_SIZE, BADGE_SIZE);
    badge->setFrame(id);
    list_.group->add(badge);
    badges_.push_back(badge);

    auto name = std::make_shared<GameFont>(Globals::getMedalName(id));
    name->setX(badge->x + badge->width - 1);
    list_.group->add(name);
    names_.push_back(name);

    auto check = std::make_shared<engine::Sprite>(BADGE_X, y, CHECK_IMAGE);
    check->visible = Globals::powerEnabled(id);
    list_.group->add(check);
    _checks.push_back(check);

    if (Globals::hasMedal(id)) {
        // The sheet holds the earned look of a badge EARNED_FRAMES after its locked one.
        badge->setFrame(id + EARNED_FRAMES);
    } else {
        name->setText(conditionText(id));
        name->setAlpha(LOCKED_ALPHA);
    }
    // Centred on the badge, for whichever text it shows.
    name->setY(badge->y + badge->height / 2 - name->height / 2);

    // The whole row is the click area: a button that shows nothing until it
    // is chosen, so the row the cursor or the mouse is on stands out.
    auto row = std::make_shared<GameFontButton>(ROW_X, y, std::nullopt, [this, id] { togglePower(id); }, -1);
    row->loadImage(rowFrames(rowWidth, static_cast<int>(ROW_HEIGHT)), true, rowWidth, static_cast<int>(ROW_HEIGHT));
    // Added after the row's other pieces, so its highlight is drawn over them.
    list_.group->add(row);
    arrBtns_.push_back(row);

    yPos_ += ROW_STEP;
}

void MedalsState::update(double elapsed) {
    ScreenState::update(elapsed);
    // Follows the base update, so it corrects the position which that update has left.
    list_.holdInRange();
}

void MedalsState::togglePower(int id) {
    Globals::togglePower(id);
    updateItems();
}

void MedalsState::updateItems() {
    // Rereads all the marks, so they show what Globals holds and not what the click was meant to
    // do.
    for (size_t id = 0; id < _checks.size(); ++id) _checks[id]->visible = Globals::powerEnabled(static_cast<int>(id));
}

void MedalsState::goBack() {
    // A repeated call stops here, so the save and the fade happen once.
    if (!beginLeaving()) return;
    // The switched powers reach the disk.
    Globals::flushSave();
    fadeToMap(BACK_FADE);
}
