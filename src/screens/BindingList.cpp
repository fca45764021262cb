/*
 * Lays out a scrolling list of bindings and runs the screens opened from it. create stacks the
 * rows and end buttons downwards with yPos_ as the cursor, and addKey files each row button twice,
 * by control id for relabelling and in order for navigation. A capture screen writes straight into
 * the bindings vector it was given, then its close callback leads to returnFromPick, which reads
 * the names back and saves.
 */
#include "screens/BindingList.hpp"

#include "engine/game.hpp"
#include "shell/GameFont.hpp"

// kind is kept by reference, so it must outlive the list.
BindingList::BindingList(const Kind& kind, Done closeCallback) : ScreenSubState(BACKGROUND), kind_(kind) {
    this->closeCallback = std::move(closeCallback);
}

void BindingList::create() {
    arrBtns_.clear();
    btnArr_.clear();
    auto title = std::make_shared<GameFont>(kind_.title);
    title->screenCenter(1);
    title->setY(TITLE_Y);
    list_.group->add(title);

    yPos_ = FIRST_ROW_Y;
    for (const Row& row : kind_.rows) addKey(row.name, row.control);

    btnArr_.push_back(list_.addCentredButton(yPos_, "Reset", GameFontButton::STYLE_BIG_RED, [this] { resetBindings(); }));
    // With six rows Reset stands at 30 + 6 * 18 = 138 and Back at 160, and the cursor ends at 182,
    // the height handed to addTo.
    yPos_ += END_BUTTON_STEP;
    btnArr_.push_back(list_.addCentredButton(yPos_, "Back", GameFontButton::STYLE_BIG_GREEN, [this] { goBack(); }));
    yPos_ += END_BUTTON_STEP;

    list_.addTo(*this, yPos_);
    attachButtons(btnArr_, list_.group);
}

void BindingList::addKey(const std::string& name, int id) {
    auto label = std::make_shared<GameFont>(name);
    label->setPosition(LABEL_X, yPos_);
    list_.group->add(label);

    auto button = std::make_shared<GameFontButton>(BUTTON_X, 0, kind_.bindingName(id), [this, name, id] { changeBinding(name, id); },
                                                   GameFontButton::STYLE_MED_CYAN);
    // Centred on the label's line.
    button->setY(label->y + label->height / 2 - button->height / 2);
    list_.group->add(button);

    if (id >= 0) {
        // Rows may come in any id order: a first row for control 3 makes four entries, of which 0
        // to 2 stay null until their own rows arrive.
        if (arrBtns_.size() <= static_cast<size_t>(id)) arrBtns_.resize(static_cast<size_t>(id) + 1);
        arrBtns_[static_cast<size_t>(id)] = button;
    }
    yPos_ += ROW_STEP;
    btnArr_.push_back(button);
}

void BindingList::update(double elapsed) {
    ScreenSubState::update(elapsed);
    list_.holdInRange();
}

void BindingList::changeBinding(const std::string& name, int id) {
    // Once Back has begun to close the list, a late press must not open another screen over it.
    if (leaving()) return;
    openScreen(kind_.capture(name, id, [this] { returnFromPick(); }));
}

void BindingList::resetBindings() {
    if (leaving()) return;
    openScreen(kind_.resetQuestion([this] { returnFromPick(); }));
}

void BindingList::returnFromPick() {
    attachButtons(btnArr_, list_.group);
    // Every label anew, an unbound control's ("NONE" on the pad) too, so no
    // label ever names a key or button its control no longer has.
    for (size_t id = 0; id < arrBtns_.size(); ++id)
        if (arrBtns_[id]) arrBtns_[id]->setCaption(kind_.bindingName(static_cast<int>(id)));
    kind_.save();
}

void BindingList::goBack() {
    if (!beginLeaving()) return;
    closeScreen();
}

// binds is kept by reference and written in step, so the vector must live until the capture has
// closed.
BindingCapture::BindingCapture(const char* prompt, std::string rowName, int control, std::vector<int>& binds,
                               std::function<void()> closeCallback)
    : ScreenSubState(Globals::OUR_BLACK), rowName(std::move(rowName)), control(control), prompt_(prompt), binds_(binds) {
    this->closeCallback = std::move(closeCallback);
}

void BindingCapture::create() {
    auto text = std::make_shared<GameFont>(prompt_ + rowName);
    text->setAlignment(engine::TextAlign::CENTER);
    text->screenCenter();
    add(text);
}

void BindingCapture::step(double elapsed) {
    (void)elapsed;
    const int binding = released();
    // beginLeaving comes second so that a frame with nothing released does not start the closing.
    // CANCEL passes this test but not the next one, so it closes with the binding unchanged.
    if (binding != NOTHING && beginLeaving()) {
        if (binding != CANCEL && control >= 0 && static_cast<size_t>(control) < binds_.size())
            binds_[static_cast<size_t>(control)] = binding;
        closeScreen();
    }
}
