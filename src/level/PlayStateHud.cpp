// The level's heads-up display: hearts, gun upgrade pips, the kill and
// treasure percentages and, in the boss rush, the running time.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core.hpp"
#include "engine/game.hpp"
#include "level/BossMeter.hpp"
#include "level/Messages.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/PowerMeter.hpp"
#include "level/TimeText.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr const char* ITEM_HUD = "assets/images/item_hud.png";
constexpr const char* HEARTS = "assets/images/hearts.png";
constexpr const char* GUN_PIPS = "assets/images/b_upgrades.png";
constexpr int HEARTS_PER_ROW = 10;
// 17 pips of 4 pixels take 68 pixels, close to the 70 pixels of a full row of hearts.
constexpr int PIPS_PER_ROW = 17;

// The animation has a single frame, so it only selects a still picture from the sheet. The zero
// scroll factor keeps the icon fixed on the screen while the camera moves.
std::shared_ptr<engine::Sprite> hudIcon(double x, int frame) {
    auto icon = std::make_shared<engine::Sprite>(x, 0);
    icon->loadGraphic(ITEM_HUD, true, 12, 12);
    icon->animation.add("off", {frame}, 30, true);
    icon->animation.play("off");
    icon->scrollFactor = {0, 0};
    return icon;
}

std::shared_ptr<GameFont> hudText(const std::string& text, double x) {
    auto t = std::make_shared<GameFont>(text, GameFont::FONT_NOKIA);
    t->setPosition(x, 0);
    t->scrollFactor = {0, 0};
    return t;
}

}  // namespace

// Hearts stand 7 pixels apart and wrap after ten: i = 12 is column 2 of row 1, at (16, 9).
engine::Point PlayState::heartPosition(int i) {
    return {7.0 * (i % HEARTS_PER_ROW) + 2, 7.0 * (i / HEARTS_PER_ROW) + 2};
}

// With 12 hearts the last one is in row 1, so the pips start at y 16, and pip 20 lands in column 3
// of the second row, at (14, 20). Zero hearts give the same start as one row, y 9, since -1 / 10
// is 0 in integer division.
engine::Point PlayState::gunIconPosition(int i, int hearts) {
    // The row under the last row of hearts.
    const int below = 7 * ((hearts - 1) / HEARTS_PER_ROW) + 9;
    return {4.0 * (i % PIPS_PER_ROW) + 2, double(below) + 4.0 * (i / PIPS_PER_ROW)};
}

// A total of zero gives no text, so the caller leaves the display as it is. 45 of 60 gives "75%"
// and 199 of 200 gives "99%". From 100 up the text is "100" without the sign.
std::optional<std::string> PlayState::percentText(int count, int total) {
    if (total <= 0) return std::nullopt;
    const int p = engine::toInt(double(count) / double(total) * 100.0);
    if (p >= 100) return std::string("100");
    return std::to_string(p) + "%";
}

// The order matters: the power meter must exist before RedrawHealth, which places it, and the
// hearts before RedrawGuns, which counts them to find the row below.
void PlayState::createHud() {
    const int w = engine::G::game().width();
    _kill_count = hudIcon(89, 0);
    _kills_text = hudText("0%", 101);
    _treasure_count = hudIcon(125, 2);
    _treasure_text = hudText("0%", 137);
    _time_text = hudText("0:00.000", 0);
    // Set after the text is made, because its width is needed to leave 12 pixels at the right
    // edge.
    _time_text->setX(w - _time_text->width - 12);
    // Icons and texts are made in both modes, but only those of the current mode join the layer.
    // `msgs` is created only for the boss rush, which is why bossRushStep tests it before use.
    if (_current_level < Globals::BOSS_RUSH) {
        lyrHUD->add(_treasure_text);
        lyrHUD->add(_kills_text);
        lyrHUD->add(_treasure_count);
        lyrHUD->add(_kill_count);
    } else {
        msgs = std::make_shared<Messages>();
        lyrHUD->add(msgs);
        lyrHUD->add(_time_text);
    }

    _hearts_display = {};
    if (Globals::playingAs == Globals::PLAYER_STING) {
        powerMeter = std::make_shared<PowerMeter>();
        lyrHUD->add(powerMeter);
    }
    RedrawHealth();

    _range_star_display = {};
    std::sort(Globals::bPowers.begin(), Globals::bPowers.end());
    RedrawGuns();

    bossHealthDisplay = std::make_shared<BossMeter>();
    lyrHUD->add(bossHealthDisplay);
}

// Adds or removes heart sprites until there are MaxHealth of them, then shows each as full or
// empty. It has to be called after any change to the health or its maximum.
void PlayState::RedrawHealth() {
    const int max = std::max(0, Globals::MaxHealth);
    while (static_cast<int>(_hearts_display.size()) < max) {
        const int i = static_cast<int>(_hearts_display.size());
        const engine::Point at = heartPosition(i);
        auto heart = std::make_shared<engine::Sprite>(at.x, at.y);
        heart->loadGraphic(HEARTS, true, 5, 5);
        heart->scrollFactor = {0, 0};
        heart->animation.add("on", {0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 6, true);
        heart->animation.add("off", {3, 3, 3, 3, 3, 3, 3, 3, 4, 5}, 6, true);
        heart->animation.play("on");
        // Every heart beats in step with the first.
        heart->animation.setCurFrame(_hearts_display.empty() ? 0 : _hearts_display[0]->animation.curFrame());
        _hearts_display.push_back(heart);
        lyrHUD->add(heart);
    }
    while (static_cast<int>(_hearts_display.size()) > max) {
        auto last = _hearts_display.back();
        // The sprite is taken out of the HUD layer as well as the list, or the layer would still
        // hold it.
        last->kill();
        lyrHUD->remove(last.get());
        _hearts_display.pop_back();
    }
    const double health = _p ? _p->health : 0;
    for (std::size_t i = 0; i < _hearts_display.size(); ++i)
        _hearts_display[i]->animation.play(double(i) < health ? "on" : "off");
    // The melee agent's power meter sits under the hearts.
    if (powerMeter && !_hearts_display.empty())
        powerMeter->set_y(_hearts_display.back()->y + _hearts_display.back()->height + 2);
}

void PlayState::RedrawGuns() {
    // Sorting puts pips of the same kind next to each other.
    std::sort(Globals::bPowers.begin(), Globals::bPowers.end());
    const std::size_t count = Globals::bPowers.size();
    // Spare pips are hidden, not removed, so the loop below can use them again when upgrades
    // return.
    for (std::size_t i = count; i < _range_star_display.size(); ++i) _range_star_display[i]->visible = false;
    // Read from the heart sprites, so RedrawHealth must run first when the maximum has changed.
    const int hearts = static_cast<int>(_hearts_display.size());
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Point at = gunIconPosition(static_cast<int>(i), hearts);
        // i grows by one and the list is filled in step, so the new pip is stored at index i,
        // where it is read below.
        if (i >= _range_star_display.size()) {
            auto pip = std::make_shared<engine::Sprite>(at.x, at.y);
            pip->loadGraphic(GUN_PIPS, true, 4, 4);
            pip->scrollFactor = {0, 0};
            pip->animation.add("on_range", {0, 0, 0, 0, 0, 1, 2, 1}, 6, true);
            pip->animation.add("on_explode", {3, 3, 3, 3, 3, 4, 5, 4}, 6, true);
            pip->animation.add("on_spread", {6, 6, 6, 6, 6, 7, 8, 7}, 6, true);
            _range_star_display.push_back(pip);
            lyrHUD->add(pip);
        } else {
            // The hearts may have gained or lost a row.
            _range_star_display[i]->setPosition(at.x, at.y);
        }
        auto& pip = *_range_star_display[i];
        switch (Globals::bPowers[i]) {
            case 1: pip.animation.play("on_range"); break;
            case 2: pip.animation.play("on_explode"); break;
            case 3: pip.animation.play("on_spread"); break;
            default: break;
        }
        pip.visible = true;
    }
}

// Does nothing until createHud has made the text.
void PlayState::updateTime() {
    if (_time_text) _time_text->set_text(timeText(_bossTimer));
}

// A text is rebuilt only when its count differs from the old one. With a total of zero it keeps
// what it showed before.
void PlayState::refreshPercentages() {
    if (_tmpEK != _old_kills && _kills_text)
        if (auto text = percentText(_tmpEK, _tmpE)) _kills_text->set_text(*text);
    if (_tmpTK != _old_treasure && _treasure_text)
        if (auto text = percentText(_tmpTK, _tmpT)) _treasure_text->set_text(*text);
}
