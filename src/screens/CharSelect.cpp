/*
 * Keeps a portrait, its frame and a transparent button together as one selector and switches
 * between two agents. Clicks go through changeSelected and code through setSelected; both test
 * that the portrait's animation has finished, then flash and store the new agent. showAgent skips
 * that test and the effects.
 */
#include "screens/CharSelect.hpp"

#include "engine/color.hpp"
#include "shell/Globals.hpp"

namespace {
// Portrait frames: 2 the gun agent, 3 the melee agent, 0 and 1 their flash.
const std::vector<int> AGENT_FLASH = {2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2};
// Both flashes begin and end on the agent's own frame, so the right portrait remains when they
// stop. Eleven frames at 30 per second take about 0.37 seconds.
const std::vector<int> STING_FLASH = {3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3};
constexpr int AGENT_FRAME = 2, STING_FRAME = 3;
}  // namespace

CharSelect::CharSelect() {
    port = std::make_shared<engine::Sprite>(PORTRAIT_AT, PORTRAIT_AT);
    port->loadGraphic(PORTRAIT_IMAGE, true, PORTRAIT_SIZE, PORTRAIT_SIZE);
    port->animation.add("kv-flash", AGENT_FLASH, FPS, false);
    port->animation.add("sting-flash", STING_FLASH, FPS, false);
    port->animation.add("kv-sel", {AGENT_FRAME}, FPS, false);
    port->animation.add("sting-sel", {STING_FRAME}, FPS, false);
    port->animation.play("kv-sel");
    port->scrollFactor = {0, 0};

    frame = std::make_shared<engine::Sprite>(0, 0);
    frame->loadGraphic(FRAME_IMAGE);
    frame->scrollFactor = {0, 0};

    btn = std::make_shared<GameFontButton>(0, 0, std::nullopt, [this] { changeSelected(); }, -1);
    // The button has no label, so this transparent 20 by 20 graphic gives it its size.
    btn->makeGraphic(SIZE, SIZE, engine::colors::TRANSPARENT);
    btn->scrollFactor = {0, 0};

    add(port);
    add(frame);
    add(btn);
}

// Shifting by the difference keeps the portrait's inset: from 0, setX(50) puts the frame at 50 and
// the portrait at 52. x_ must change last, as the difference needs its old value.
double CharSelect::setX(double value) {
    const double d = value - x_;
    port->setX(port->x + d);
    frame->setX(frame->x + d);
    btn->setX(btn->x + d);
    return x_ = value;
}

double CharSelect::setY(double value) {
    const double d = value - y_;
    port->setY(port->y + d);
    frame->setY(frame->y + d);
    btn->setY(btn->y + d);
    return y_ = value;
}

void CharSelect::flashTo(int agent) {
    port->animation.play(agent == Globals::PLAYER_AGENT ? "kv-flash" : "sting-flash");
    Globals::playSound(Globals::SOUND_POWER);
}

int CharSelect::setSelected(int value) {
    if (value == selected_ || !port->animation.finished()) return selected_;
    if (value == Globals::PLAYER_AGENT || value == Globals::PLAYER_STING)
        flashTo(value);
    else
        Globals::playSound(Globals::SOUND_POWER);
    return selected_ = value;
}

void CharSelect::changeSelected() {
    if (!port->animation.finished()) return;
    // Every value other than PLAYER_AGENT leads back to PLAYER_AGENT, including an unknown one
    // stored by setSelected.
    const int next = selected_ == Globals::PLAYER_AGENT ? Globals::PLAYER_STING : Globals::PLAYER_AGENT;
    flashTo(next);
    selected_ = next;
}

void CharSelect::showAgent(int agent) {
    // Unlike setSelected, this never stores an unknown number: anything but PLAYER_STING becomes
    // PLAYER_AGENT.
    selected_ = agent == Globals::PLAYER_STING ? Globals::PLAYER_STING : Globals::PLAYER_AGENT;
    port->animation.play(selected_ == Globals::PLAYER_STING ? "sting-sel" : "kv-sel", true);
}

bool CharSelect::setExists(bool value) {
    // An unchanged value returns before the members are touched, so a flag set directly on one
    // member stays as it is.
    if (value == exists) return exists;
    exists = value;
    btn->exists = value;
    frame->exists = value;
    port->exists = value;
    return exists;
}
