// Bosses kill and destroy whole layers of the level from inside the level's
// contact handlers and their own updates (the black hand's machine takes
// the walls, the room's enemies and the pickups with it; the eye boss
// destroys every enemy of the room, itself among them). The level must go
// on without touching anything freed: these runs are meant for the
// sanitizers of ./test.sh.
#include <gtest/gtest.h>

#include "enemy_fixture.hpp"
#include "engine/tilemap.hpp"
#include "level/Bullet.hpp"
#include "level/EnemyBullet.hpp"
#include "level/HealthUp.hpp"

using enemy_fixture::EnemyTest;
using enemy_fixture::Probe;

namespace {

// Kills and destroys every member of these layers but itself.
void tearDown(const Enemy* self) {
    for (auto* layer : {&PlayState::lyrBoss, &PlayState::lyrWalls, &PlayState::lyrStuff, &PlayState::lyrStuff2,
                        &PlayState::lyrPickups, &PlayState::lyrBullets, &PlayState::lyrBreaks}) {
        for (std::size_t i = 0; i < (*layer)->members.size(); ++i) {
            auto m = (*layer)->members[i];
            if (!m || m.get() == self) continue;
            m->kill();
            m->destroy();
        }
    }
    // As the machine does: the wall map that was just destroyed moves away.
    if (PlayState::_room && PlayState::_room->mapWalls) PlayState::_room->mapWalls->x = 2000;
}

class Wrecker : public Probe {
public:
    using Probe::Probe;
    enum class When { KILLED, TOUCHING_THE_AGENT, UPDATING } when = When::KILLED;
    bool done = false;
    void wreck() {
        if (done) return;
        done = true;
        tearDown(this);
    }
    void kill() override {
        if (when == When::KILLED && alive) wreck();
        Probe::kill();
    }
    void justHurtPlayer() override {
        if (when == When::TOUCHING_THE_AGENT) wreck();
    }
    void update(double elapsed) override {
        if (when == When::UPDATING) wreck();
        Probe::update(elapsed);
    }
};

}  // namespace

TEST_F(EnemyTest, ABossMayDestroyWholeLayersFromInsideTheLevelsHandlers) {
    for (auto when : {Wrecker::When::KILLED, Wrecker::When::TOUCHING_THE_AGENT, Wrecker::When::UPDATING}) {
        SCOPED_TRACE(static_cast<int>(when));
        level_fixture::RoomDraw d = enemy_fixture::openRoom();
        d.rows[5].replace(6, 1, "E");
        d.rows[5].replace(10, 1, "E");
        d.rows[5].replace(16, 1, "B");
        d.rows[5].replace(20, 1, "c");
        enter(d);
        putPlayer(30, 45);
        player().health = 5;
        player().hurt_counter = 0;
        // Members that later handlers of the same frame would visit.
        for (int i = 0; i < 4; ++i) EnemyBullet::fire(32 + i, 46, 0, 0);
        auto heart = std::make_shared<HealthUp>(34, 44);
        PlayState::_pickups.push_back(heart);
        PlayState::lyrPickups->add(heart);
        auto boss = std::make_shared<Wrecker>(28, 44);
        boss->when = when;
        boss->isBoss = true;
        boss->health = 1;
        boss->weakhead = false;
        PlayState::_room->enemies.push_back(boss);
        PlayState::lyrBoss->add(boss);
        // Two of the agent's shots on the boss: the first kills it inside the
        // overlap search. (Otherwise the agent touches it.)
        for (int i = 0; i < (when == Wrecker::When::KILLED ? 2 : 0); ++i) {
            auto shot = std::make_shared<Bullet>();
            shot->respawn(29 + i, 46, 0, 0, 0);
            PlayState::_pBullets.push_back(shot);
            PlayState::lyrPBullets->add(shot);
        }
        steps(3);
        EXPECT_TRUE(boss->done);
        EXPECT_TRUE(heart->destroyed());
        for (auto& e : PlayState::_room->enemies)
            if (e != boss) {
                EXPECT_TRUE(e->destroyed());
            }
        // The level goes on: the agent is still updated and drawn, new shots
        // fly (the agent stays put: its floor went with the walls).
        auto shot = EnemyBullet::fire(100, 20, 30, 0);
        ASSERT_TRUE(shot);
        const double x = shot->x;
        steps(30);
        game().render();
        EXPECT_GT(shot->x, x);
        EXPECT_TRUE(PlayState::_p->exists);
    }
}
