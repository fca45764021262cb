/*
 * Sets up a pickup or sign from its type string and retires it after it is taken. The constructor
 * picks the image, then the hit box, then registers the animations and plays the one named like
 * the type, so a type's name must match in all three places.
 */
#include "level/Treasure.hpp"

#include "engine/core.hpp"

namespace {

struct Look {
    const char* image;  // nullptr: nothing drawn
    int frame;
};

Look lookOf(const std::string& type) {
    if (type == "treasure") return {"assets/images/treasure.png", 8};
    // The three upgrades share one sheet: range plays frames 0 to 2, spread 3 to 5 and explode 6
    // to 8.
    if (type == "range" || type == "spread" || type == "explode") return {"assets/images/gun_upgrade.jpg", 8};
    if (type == "elevator") return {"assets/images/porter.png", 8};
    if (type == "healthup") return {"assets/images/HealthUp.png", 8};
    if (type == "gunsign") return {"assets/images/GunMessage.png", 60};
    if (type == "beamsign") return {"assets/images/BeamMessage.png", 40};
    if (type == "goldsign") return {"assets/images/GoldMessage.png", 40};
    // jumpsign and shootsign end here too, so they get a transparent picture but still have a hit
    // box.
    return {nullptr, 8};
}

}  // namespace

Treasure::Treasure(double X, double Y, int id, const std::string& type) : engine::Sprite(X, Y), type(type), id(id) {
    const Look look = lookOf(type);
    if (look.image) loadGraphic(look.image, true, look.frame, look.frame);
    else makeGraphic(8, 8, engine::colors::TRANSPARENT);

    if (type == "gunsign") {
        width = 60;
        height = 60;
        offset = {0, 0};
        x = X + 5;
        y = Y + 4;
    } else if (type == "jumpsign" || type == "shootsign" || type == "beamsign" || type == "goldsign") {
        width = 40;
        height = 30;
        offset = {0, 0};
    } else {
        // A coin made at (16, 24) ends with its box at (17, 29), 6 by 3, and 17 / 8 = 2 and 29 / 8
        // = 3 still name its cell.
        width = 6;
        height = 3;
        offset = {1, 5};
    }
    // The picture stays where it was: the box moves in by the offset.
    x += offset.x;
    y += offset.y;

    animation.add("treasure", {0, 0, 0, 0, 0, 0, 1, 2}, 8, true);
    animation.add("range", {0, 1, 2}, 5, true);
    animation.add("spread", {3, 4, 5}, 5, true);
    animation.add("explode", {6, 7, 8}, 5, true);
    animation.add("elevator", {0, 1, 2, 3, 4, 5}, 6, true);
    animation.add("healthup", {0, 1, 2}, 6, true);
    animation.add("gunsign", {0, 1, 2}, 5, true);
    for (const char* sign : {"jumpsign", "shootsign", "beamsign", "goldsign"}) animation.add(sign, {0}, 30, true);
    animation.play(type);
}

void Treasure::update(double elapsed) {
    if (!alive && exists && animation.finished()) {
        exists = false;
        return;
    }
    engine::Sprite::update(elapsed);
}
