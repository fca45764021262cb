#include "enemies/StandInBoss.hpp"

#include "shell/Globals.hpp"

namespace {

struct BossLook {
    int number;
    const char* image;
    int frameW, frameH;
    // The hit box (top-left corner in room pixels) and its offset in the frame.
    double x, y;
    int boxW, boxH;
    double offX, offY;
    // Health on easy and on hard before the difficulty scaling (which
    // triples a boss's health on hard).
    double easy, hard;
    // The picture faces right and the boss faces left (towards the way in).
    bool mirrored;
};

// Each stands on the floor of its arena, level with the agent's way in, so
// the agent can shoot it from where it enters.
constexpr BossLook LOOKS[] = {
    {1, "assets/images/enemy_boss_2.png", 64, 64, 101, 70, 50, 34, 7, 30, 100, 100, true},
    {2, "assets/images/enemy_boss_2_head.png", 27, 27, 150, 182, 18, 18, 4, 4, 350, 500, false},
    {3, "assets/images/boss_head.png", 59, 68, 24, 155, 45, 53, 8, 5, 250, 250, false},
    {4, "assets/images/eye_boss.png", 28, 28, 130, 76, 28, 28, 0, 0, 240, 240, false},
    {5, "assets/images/shark-trunk.png", 30, 32, 112, 30, 30, 16, 0, 8, 450, 450, false},
    {6, "assets/images/final-boss-torso.png", 68, 29, 150, 107, 68, 29, 0, 0, 700, 700, false},
    {7, "assets/images/enemy_black_hand.png", 12, 12, 130, 108, 6, 10, 3, 2, 250, 250, true},
};

}  // namespace

std::shared_ptr<StandInBoss> StandInBoss::make(int number) {
    for (const BossLook& look : LOOKS) {
        if (look.number != number) continue;
        auto boss = std::make_shared<StandInBoss>(number, look.x - look.offX, look.y - look.offY, look.image,
                                                  look.frameW, look.frameH);
        boss->width = look.boxW;
        boss->height = look.boxH;
        boss->offset = {look.offX, look.offY};
        boss->setPosition(look.x, look.y);
        boss->flipX = look.mirrored;
        boss->health = Globals::CurrentDifficulty == 1 ? look.hard : look.easy;
        // Scales to the difficulty and publishes the health for the boss meter.
        boss->SetDifficulty(true);
        return boss;
    }
    return nullptr;
}

StandInBoss::StandInBoss(int number, double X, double Y, const std::string& image, int frameW, int frameH)
    : Enemy(X, Y, image, 1, frameW, frameH), number(number) {
    isBoss = true;
    weakhead = false;
    // Still: it sees nothing and never turns.
    sight_range = -1;
    changeface = false;
    noWallCollide = true;
    HeartChance = 0;
}

void StandInBoss::update(double elapsed) {
    Enemy::update(elapsed);
    if (alive) Globals::boss_health = health;
}

void StandInBoss::kill() {
    const bool wasAlive = alive;
    Enemy::kill();
    if (wasAlive && health <= 0) Globals::boss_health = health;
}
