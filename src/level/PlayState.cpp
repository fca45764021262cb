#include "level/PlayState.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <string>

#include "level/Enemy.hpp"
#include "level/EnemyBullet.hpp"
#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/tilemap.hpp"
#include "engine/trail_area.hpp"
#include "level/Breakables.hpp"
#include "level/Bullet.hpp"
#include "level/Door.hpp"
#include "level/Dust.hpp"
#include "level/HealthUp.hpp"
#include "level/LevelScreens.hpp"
#include "level/Messages.hpp"
#include "level/Player.hpp"
#include "level/PowerMeter.hpp"
#include "level/Room.hpp"
#include "level/RoomTable.hpp"
#include "level/Sparks.hpp"
#include "level/Splash.hpp"
#include "level/Trail.hpp"
#include "level/Treasure.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

std::shared_ptr<Player> PlayState::_p;
std::shared_ptr<Room> PlayState::_room;
PlayState::Layer PlayState::lyrBackEffects, PlayState::lyrEffectsBack, PlayState::lyrBack, PlayState::lyrWalls,
    PlayState::lyrBossWalls, PlayState::lyrBossBack, PlayState::lyrBossParts, PlayState::lyrBreaks,
    PlayState::lyrDoors, PlayState::lyrRainbow, PlayState::lyrStuff2, PlayState::lyrBoss, PlayState::lyrStuff,
    PlayState::lyrPickups, PlayState::lyrPlayer, PlayState::lyrBullets, PlayState::lyrPBullets, PlayState::lyrGun,
    PlayState::lyrBossFront, PlayState::lyrBossFrontParts, PlayState::lyrBossWallsFront, PlayState::lyrWater,
    PlayState::lyrSplashes, PlayState::lyrEffectsFront, PlayState::lyrSparks, PlayState::lyrDust,
    PlayState::lyrEmitters, PlayState::lyrHUD;
std::int32_t PlayState::_current_room = 0;
std::int32_t PlayState::_current_level = 0;
std::vector<std::shared_ptr<Bullet>> PlayState::_pBullets;
std::vector<std::shared_ptr<engine::Sprite>> PlayState::_pickups;
bool PlayState::onDoor = false;
std::array<std::int32_t, 2> PlayState::toDoor{-1, -1};
bool PlayState::roomSwitch = false;
std::vector<std::shared_ptr<RoomDef>> PlayState::rooms;
double PlayState::wind = 0;
bool PlayState::hasWind = false;
std::vector<bool> PlayState::EnabledPowers;
std::shared_ptr<PowerMeter> PlayState::powerMeter;

std::array<PlayState::Layer*, PlayState::LAYER_COUNT> PlayState::layers() {
    return {&lyrBackEffects, &lyrEffectsBack, &lyrBack,           &lyrWalls,       &lyrBossWalls,     &lyrBossBack,
            &lyrBossParts,   &lyrBreaks,      &lyrDoors,          &lyrRainbow,     &lyrStuff2,        &lyrBoss,
            &lyrStuff,       &lyrPickups,     &lyrPlayer,         &lyrBullets,     &lyrPBullets,      &lyrGun,
            &lyrBossFront,   &lyrBossFrontParts, &lyrBossWallsFront, &lyrWater,    &lyrSplashes,      &lyrEffectsFront,
            &lyrSparks,      &lyrDust,        &lyrEmitters,       &lyrHUD};
}

void PlayState::staticInit() {
    _p.reset();
    _room.reset();
    for (Layer* l : layers()) l->reset();
    _current_room = 0;
    _current_level = 0;
    _pBullets.clear();
    _pickups.clear();
    onDoor = false;
    toDoor = {-1, -1};
    roomSwitch = false;
    rooms.clear();
    wind = 0;
    hasWind = false;
    EnabledPowers.clear();
    powerMeter.reset();
}

PlayState::PlayState() = default;

namespace {

std::string readLayer(const std::string& id) {
    std::optional<std::string> text = engine::Assets::getText(id);
    if (!text) {
        engine::trace("Map layer \"" + id + "\" is missing; the room reads it as empty");
        return "";
    }
    if (std::optional<std::string> problem = RoomDef::gridProblem(*text))
        engine::trace("Map layer \"" + id + "\" is malformed: " + *problem);
    return *text;
}

// The tint of the cave backdrop by the cave's level: cold blue ice,
// green-brown jungle, smouldering red volcano.
std::array<double, 3> caveMood(int level) {
    switch (level) {
        case 0: return {0.55, 0.75, 1.0};
        case 1: return {0.6, 0.8, 0.5};
        case 2: return {0.95, 0.45, 0.4};
        default: return {0.75, 0.75, 0.75};
    }
}

// The level a room was drawn for: the boss rush replays rooms of the levels
// under their own layer ids, and keeps their look.
int homeLevel(const roomtable::RoomRow& row) {
    for (const roomtable::RoomRow& r : roomtable::rooms())
        if (std::string_view(r.stem) == row.stem) return r.level;
    return row.level;
}

}  // namespace
void PlayState::DefineRooms() {
    rooms = {};
    enemyCount = {};

    using roomtable::Layer;
    // Every room naming a list shares that one list object.
    auto trees = std::make_shared<BackList>();
    for (int i = 0; i < 8; ++i)
        trees->emplace_back("assets/images/trees.png", 0, 48, 0, 48, 48, BackDef::TYPE_SOLID);
    // One cave image for three caves; each cave gives it its own mood, so a
    // list per cave (rooms of one cave share it).
    std::map<int, std::shared_ptr<BackList>> caves;
    auto cave = [&caves](int mood) {
        auto& list = caves[mood];
        if (!list) {
            list = std::make_shared<BackList>();
            for (int empties : {0, 10, 20}) {
                list->emplace_back("assets/images/CaveBacks.jpg", empties, 0, 0, 8, 8, BackDef::TYPE_RANDOM);
                list->back().tint = caveMood(mood);
            }
        }
        return list;
    };
    auto black = std::make_shared<BackList>();
    black->emplace_back(std::nullopt, 0, 0, 0xFF000000u);
    auto pipes = std::make_shared<BackList>();
    for (int run : {16, 12, 13}) {
        for (int i = 0; i < run; ++i) pipes->emplace_back(std::nullopt, 0, 0, 0, 0, 0, BackDef::TYPE_PIPES);
        pipes->emplace_back(std::nullopt, 0, 0, 0x33000000u);
    }

    const roomtable::Range range = roomtable::levelRooms(_current_level);
    if (range.first < 0) return;

    std::array<std::int32_t, 4> totals{0, 0, 0, 0};
    for (int number = range.first; number <= range.last; ++number) {
        const roomtable::RoomRow& row = *roomtable::room(number);
        std::vector<DoorList> doors;
        for (const roomtable::DoorRow& d : roomtable::doorsOf(number))
            doors.emplace_back(d.door, d.x, d.y, d.toRoom, d.toDoor);
        std::shared_ptr<BackList> bg;
        switch (row.backdrop) {
            case roomtable::Backdrop::TREES: bg = trees; break;
            case roomtable::Backdrop::CAVE: bg = cave(homeLevel(row)); break;
            case roomtable::Backdrop::BLACK: bg = black; break;
            case roomtable::Backdrop::PIPES: bg = pipes; break;
        }
        const std::string stem = row.stem;
        std::optional<std::string> water;
        if (row.water) water = readLayer(roomtable::layerId(stem, Layer::WATER));
        auto def = std::make_shared<RoomDef>(
            number, readLayer(roomtable::layerId(stem, Layer::BACK)), roomtable::tilesetId(row.backTiles),
            readLayer(roomtable::layerId(stem, Layer::WALL)), roomtable::tilesetId(row.wallTiles),
            readLayer(roomtable::layerId(stem, Layer::TREAS)), readLayer(roomtable::layerId(stem, Layer::ENEMY)),
            std::move(doors), readLayer(roomtable::layerId(stem, Layer::BREAK)), bg, row.music, row.firstSolid,
            row.effect, row.startX, row.startY, row.boss, std::move(water), row.loopTrack);
        totals[0] += def->ECount;
        totals[2] += def->TCount;
        if (static_cast<int>(rooms.size()) <= number) rooms.resize(number + 1);
        rooms[number] = std::move(def);
    }
    // The boss rush counts nothing.
    if (_current_level == Globals::BOSS_RUSH) totals = {0, 0, 0, 0};
    enemyCount.resize(_current_level + 1);
    enemyCount[_current_level] = totals;
}

// ---- Creating and leaving the level ----

void PlayState::makeUpDoor() {
    _updoor = std::make_shared<engine::Sprite>(0, 0);
    _updoor->loadGraphic("assets/images/uparrow.png", true, 8, 8);
    lyrEffectsFront->add(_updoor);
    _updoor->animation.add("go", {0, 1}, 5, true);
    _updoor->animation.play("go");
    _updoor->visible = false;
}

void PlayState::create() {
    // Nothing of a previous run may leak into this one.
    staticInit();
    Globals::Freeze = false;
    Globals::PFreeze = false;

    for (Layer* l : layers()) *l = std::make_shared<engine::Group>();
    roomSwitch = false;
    onDoor = false;
    toDoor = {-1, -1};
    enemyCount = {};
    _pickups = {};

    for (Layer* l : layers()) add(*l);

    colliders = std::make_shared<engine::Group>();
    collidables = std::make_shared<engine::Group>();
    bullets = std::make_shared<engine::Group>();

    makeUpDoor();

    _pBullets = {};

    _current_level = Globals::StartLevel;
    _current_room = 1;

    Globals::setGunUpgrades(0, 0, 0);
    Globals::MaxHealth = 5;
    PRapid = PSpread = PExplode = PEK = PTK = 0;
    PMaxHealth = 5;
    EnabledPowers = {};

    const bool gun = Globals::playingAs == Globals::PLAYER_AGENT;
    if (_current_level < Globals::BOSS_RUSH && Globals::isSaved()) {
        const auto d = static_cast<std::size_t>(Globals::CurrentDifficulty);
        if (d < Globals::PowerUps.size())
            if (const engine::Value::Members* taken = Globals::PowerUps[d].members())
                for (const auto& [key, value] : *taken) {
                    const std::string& kind = value.str();
                    if (kind == "healthup") ++Globals::MaxHealth;
                    else if (gun) Globals::addGunUpgrade(Globals::gunUpgradeKind(kind));
                }
        for (int i = 0; i < Globals::MEDAL_COUNT; ++i) EnabledPowers.push_back(Globals::powerEnabled(i));
    }
    if (_current_level == Globals::BOSS_RUSH) {
        ++Globals::MaxHealth;
        if (gun) giveEveryGunUpgrade();
    }

    _p = std::make_shared<Player>(16, 88);
    lyrPlayer->add(_p);
    _p->health = Globals::MaxHealth;
    Globals::CurrentLevel = _current_level;

    static constexpr int START_ROOMS[] = {0, 6, 12, 19, 22, 27, 35};
    const int start = (_current_level >= 0 && _current_level <= 6) ? START_ROOMS[_current_level] : 0;

    DefineRooms();
    SwitchRooms(start, -1);

    Globals::Freeze = true;
    engine::G::camera().follow(_p, engine::FollowStyle::LOCKON, 1.5);

    createHud();

    colliders->add(_p);
    bullets->add(lyrBullets);
    bullets->add(lyrPBullets);
    collidables->add(lyrWalls);
    collidables->add(lyrBreaks);
    collidables->add(lyrBossWalls);
    collidables->add(lyrBossWallsFront);

    Globals::Freeze = false;
    engine::G::mouse().hide();
}

void PlayState::onDestroy() {
    if (rainbow) rainbow->destroy();
    rainbow.reset();
    _room.reset();
    // The layers hold the level's objects; destroying the state destroys them.
    engine::State::onDestroy();
    if (colliders) colliders->clear();
    if (collidables) collidables->clear();
    if (bullets) bullets->clear();
    _updoor.reset();
    _hearts_display.clear();
    _range_star_display.clear();
    _kill_count.reset();
    _treasure_count.reset();
    _kills_text.reset();
    _treasure_text.reset();
    _time_text.reset();
    bossHealthDisplay.reset();
    msgs.reset();
    staticInit();
}

RoomDef* PlayState::currentDef() {
    if (_current_room < 0 || static_cast<std::size_t>(_current_room) >= rooms.size()) return nullptr;
    return rooms[static_cast<std::size_t>(_current_room)].get();
}

std::array<std::int32_t, 4>* PlayState::levelCount() {
    if (_current_level < 0 || static_cast<std::size_t>(_current_level) >= enemyCount.size()) return nullptr;
    auto& entry = enemyCount[static_cast<std::size_t>(_current_level)];
    return entry ? &*entry : nullptr;
}

// ---- Rooms, death and restart ----

void PlayState::SwitchRooms(int room, int door, bool restart) {
    if (room < 0 || static_cast<std::size_t>(room) >= rooms.size() || !rooms[static_cast<std::size_t>(room)]) {
        engine::trace("No room " + std::to_string(room) + " in level " + std::to_string(_current_level) +
                      "; the agent stays where it is");
        return;
    }
    if (switchingRooms_) {
        afterSwitch_.push_back([this, room, door, restart] { SwitchRooms(room, door, restart); });
        return;
    }
    switchingRooms_ = true;
    Globals::Freeze = true;

    if (_current_room >= 0 && _room) {
        dropRainbow();
        if (RoomDef* old = currentDef()) _room->clearRoom(restart, *old);
    }

    _room = std::make_shared<Room>(rooms[static_cast<std::size_t>(room)], door);
    _current_room = room;
    _room->buildRoom();

    PRapid = Globals::rapid;
    PSpread = Globals::spread;
    PExplode = Globals::explode;
    PMaxHealth = Globals::MaxHealth;
    storeTempPowers();
    if (auto* count = levelCount()) {
        PEK = (*count)[1];
        PTK = (*count)[3];
    }
    enteredDoor = door;

    makeUpDoor();

    if (Globals::playingAs == Globals::PLAYER_STING)
        rainbow = std::make_shared<Trail>(_p, Trail::STYLE_NONE, 0.56);
    else if (EnabledPowers.size() > 11 && EnabledPowers[Globals::MEDAL_RAINBOW])
        rainbow = std::make_shared<Trail>(_p, Trail::STYLE_RAINBOW, 1.0);

    engine::EventLog::emit("room", {{"number", room},
                                    {"door", door},
                                    {"kills", PEK},
                                    {"coins", PTK},
                                    {"agent", Globals::playingAs},
                                    {"difficulty", Globals::CurrentDifficulty}});
    // The boss rush fades each room in from black; play resumes after it.
    if (msgs) msgs->fadeIn([] { Globals::Freeze = false; });
    else Globals::Freeze = false;

    switchingRooms_ = false;
    auto waiting = std::move(afterSwitch_);
    afterSwitch_.clear();
    for (auto& next : waiting) next();
}

void PlayState::dropRainbow() {
    if (!rainbow) return;
    rainbow->kill();
    if (lyrRainbow)
        if (auto area = std::dynamic_pointer_cast<engine::TrailArea>(lyrRainbow->getFirstExisting()))
            area->remove(rainbow.get());
    rainbow->destroy();
    rainbow.reset();
}

void PlayState::storeTempPowers() {
    const auto d = static_cast<std::size_t>(Globals::CurrentDifficulty);
    PPowerups = engine::Value::stringMap();
    if (d < Globals::PowerUps.size())
        if (const engine::Value::Members* taken = Globals::PowerUps[d].members())
            for (const auto& [key, value] : *taken) PPowerups.set(key, value);
}

void PlayState::restoreTempPowers() {
    if (Globals::CurrentDifficulty < 0) return;
    const auto d = static_cast<std::size_t>(Globals::CurrentDifficulty);
    while (Globals::PowerUps.size() <= d) Globals::PowerUps.push_back(engine::Value::stringMap());
    engine::Value copy = engine::Value::stringMap();
    if (const engine::Value::Members* kept = PPowerups.members())
        for (const auto& [key, value] : *kept) copy.set(key, value);
    Globals::PowerUps[d] = std::move(copy);
}

void PlayState::startDeathFade() {
    engine::G::camera().fade(0xFF99CCFF, 0.75, false, [this] { onDeath(); });
}

void PlayState::onDeath() {
    // The death fade ended while a room was being entered: restart that room
    // once it stands.
    if (switchingRooms_) {
        afterSwitch_.push_back([this] { onDeath(); });
        return;
    }
    const int px = engine::toInt(_p->x), py = engine::toInt(_p->y);
    Globals::AddEvent("died", 1);
    Globals::AddDeath(_current_room, px, py);
    engine::EventLog::emit("death", {{"room", _current_room}, {"x", px}, {"y", py}});
    Globals::Freeze = true;

    Globals::MaxHealth = PMaxHealth;
    restoreTempPowers();
    if (auto* count = levelCount()) {
        (*count)[1] = PEK;
        (*count)[3] = PTK;
    }

    _pBullets = {};

    _p->animation.play("normal", true);

    Globals::setGunUpgrades(PRapid, PSpread, PExplode);

    _p->reset(0, 0);

    RedrawHealth();
    RedrawGuns();

    SwitchRooms(_current_room, enteredDoor, true);

    engine::G::camera().fade(0x00000000, 0, true, {}, true);
}

void PlayState::returnContinue() {
    engine::G::mouse().hide();
    Globals::Freeze = false;
    Globals::PFreeze = false;
}

void PlayState::returnMenu() {
    Globals::AddEvent("quit_to_menu", 1);
    ExitScreen();
}

// ---- The frame ----

bool PlayState::pauseReleased() { return UIControl::wasJustReleased({Globals::KEY_PAUSE}); }

void PlayState::giveEveryGunUpgrade() {
    Globals::addGunUpgrade(Globals::GUN_RANGE);
    Globals::playSound(Globals::SOUND_POWER);
    Globals::addGunUpgrade(Globals::GUN_SPREAD);
    Globals::addGunUpgrade(Globals::GUN_EXPLODE);
}

void PlayState::fixWorldBounds() {
    if (!_room || !_room->mapBack) return;
    const engine::Tilemap& map = *_room->mapBack;
    const engine::Camera& camera = engine::G::camera();
    engine::Rect& bounds = engine::worldBounds();
    bounds.x = std::clamp(camera.scroll.x - 16, map.x, map.x + map.width);
    bounds.y = std::clamp(camera.scroll.y - 16, map.y, map.y + map.height);
    bounds.width = std::min(double(engine::G::game().width() + 32), map.width);
    bounds.height = std::min(double(engine::G::game().height() + 32), map.height);
}

void PlayState::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);

    if (!Globals::PFreeze && !Globals::Freeze && pauseReleased()) {
        if (auto pause = LevelScreens::pause([this] { returnMenu(); }, [this] { returnContinue(); })) {
            Globals::Freeze = true;
            Globals::PFreeze = true;
            openSubState(pause);
            return;
        }
    }

    _playTimer += elapsed;
    if (_current_level == Globals::BOSS_RUSH) {
        if (!Globals::Freeze && !Globals::PFreeze) _bossTimer += elapsed;
        updateTime();
    }

    fixWorldBounds();

    if (hasWind) {
        engine::Random& random = engine::G::random();
        const double r = random.floatIn(0.8, 1.2);
        const double s = random.floatIn(0, 100) < 50 ? 1 : -1;
        const int n = random.intIn(20, 80);
        wind = std::clamp(wind + n * s * r * elapsed, -120.0, -30.0);
    }

    const double oldHealth = _p->health;
    const std::size_t oldGuns = Globals::bPowers.size();
    _old_kills = _tmpEK;
    _old_treasure = _tmpTK;
    onDoor = false;

    if (roomSwitch) {
        roomSwitch = false;
        SwitchRooms(toDoor[0], toDoor[1]);
        return;
    }

    if (!Globals::Freeze && !Globals::PFreeze) {
        const engine::Rect& bounds = engine::worldBounds();
        if (((_room && _p->y > _room->mapBack->height) || _p->y > bounds.y + bounds.height) && _p->hurt_counter <= 0 &&
            _p->alive)
            _p->hurtBy(1, "fall");
        if (_p->y <= 1 - _p->height) _p->y = 1 - _p->height;

        auto asEnemy = [](engine::Object& o) { return dynamic_cast<Enemy*>(&o); };
        auto bump = [&](engine::Object& a, engine::Object& b) {
            auto* e = asEnemy(a);
            auto* p = dynamic_cast<Player*>(&b);
            if (e && p) PlayerBumpsEnemy(*e, *p);
        };
        auto shot = [&](engine::Object& a, engine::Object& b) {
            auto* e = asEnemy(a);
            auto* bullet = dynamic_cast<Bullet*>(&b);
            if (e && bullet) shotEnemy(*e, *bullet);
        };
        auto hitWall = [&](engine::Object& a, engine::Object& b) {
            auto* e = asEnemy(a);
            return e ? checkEnemyHitWall(*e, b) : false;
        };

        if (lyrBoss->length() > 0) {
            engine::overlap(*lyrBoss, *collidables, {}, hitWall);
            engine::overlap(*lyrBoss, *lyrPBullets, shot);
            engine::overlap(*lyrBoss, *_p, bump);
        }
        if (lyrBossFrontParts->length() > 0) {
            engine::overlap(*lyrBossFrontParts, *lyrPBullets, shot);
            engine::overlap(*lyrBossFrontParts, *_p, bump);
        }
        _p->onElevator = false;
        engine::overlap(*lyrStuff, *collidables, {}, hitWall);
        engine::overlap(*_p, *lyrStuff2, [&](engine::Object& a, engine::Object& b) {
            auto* p = dynamic_cast<Player*>(&a);
            auto* t = dynamic_cast<Treasure*>(&b);
            if (p && t) getTreasure(*p, *t);
        });
        engine::overlap(*lyrStuff, *lyrPBullets, shot);
        engine::overlap(*lyrBreaks, *lyrPBullets, [&](engine::Object& a, engine::Object& b) {
            auto* block = dynamic_cast<Breakables*>(&a);
            auto* bullet = dynamic_cast<Bullet*>(&b);
            if (block && bullet) shotBreak(*block, *bullet);
        });
        engine::overlap(*lyrStuff, *_p, bump);
        engine::overlap(*lyrBullets, *_p, [&](engine::Object& a, engine::Object& b) {
            auto* bullet = dynamic_cast<EnemyBullet*>(&a);
            auto* p = dynamic_cast<Player*>(&b);
            if (bullet && p) EnemyShootsPlayer(*bullet, *p);
        });
        engine::overlap(*lyrPickups, *_p, [&](engine::Object& a, engine::Object& b) {
            auto* heart = dynamic_cast<HealthUp*>(&a);
            auto* p = dynamic_cast<Player*>(&b);
            if (heart && p) PlayerPickup(*heart, *p);
        });
        engine::overlap(*lyrDoors, *_p, [&](engine::Object& a, engine::Object& b) {
            auto* door = dynamic_cast<Door*>(&a);
            auto* p = dynamic_cast<Player*>(&b);
            if (door && p) PlayerOnDoor(*door, *p);
        });
    }

    engine::overlap(*bullets, *collidables, [&](engine::Object& a, engine::Object& b) {
        if (auto* bullet = dynamic_cast<ObjBullet*>(&a)) bulletsHitCollidables(*bullet, b);
    });
    engine::collide(*colliders, *collidables);

    _updoor->setPosition(_p->x - 2, _p->y - 12);
    _updoor->visible = onDoor;

    if (_p->health != oldHealth) {
        RedrawHealth();
        if (_p->health <= 0) startDeathFade();
    }
    if (Globals::bPowers.size() != oldGuns) RedrawGuns();

    if (auto* count = levelCount()) {
        _tmpE = (*count)[0];
        _tmpT = (*count)[2];
        _tmpEK = (*count)[1];
        _tmpTK = (*count)[3];
    }
    refreshPercentages();

    BossHealth();

    engine::State::update(elapsed);

    if (rainbow) rainbow->update(elapsed);
}

// ---- Contacts ----

void PlayState::enemyKilled(Enemy& enemy) {
    if (enemy.health > 0) return;
    RoomDef* def = currentDef();
    if (!def) return;
    const int row = engine::toInt(enemy.sY / 8.0);
    const int column = engine::toInt(enemy.sX / 8.0);
    // Summoned enemies and boss parts stand on no cell (or an empty one).
    const std::int32_t code = cellAt(def->EnemyDefs, row, column);
    if (code <= 0) return;
    Globals::AddEvent("killed_enemy", 1);
    setCell(def->EnemyDefs, row, column, 0);
    // Only what the level's total counts: a summoned enemy that dies with its
    // spawn cell on a hazard's code must not push the share past 100 %.
    const bool counted = !enemy.isBoss && RoomDef::countsAsEnemy(code);
    if (counted)
        if (auto* count = levelCount()) ++(*count)[1];
    engine::EventLog::emit("kill", {{"room", _current_room},
                                    {"column", column},
                                    {"row", row},
                                    {"counted", counted},
                                    {"class", enemy.className()}});
}

void PlayState::PlayerBumpsEnemy(Enemy& enemy, Player& player) {
    if (!enemy.visible || enemy.harmless || !enemy.alive || !enemy.exists) return;
    const double bottom = player.y + player.height;
    if (bottom > enemy.y - 2 && bottom < enemy.y + 4 && enemy.weakhead && enemy._hurt_counter <= 0) {
        player.velocity.y = -120;
        // The melee agent's stomp follows its power meter.
        double damage;
        if (Globals::playingAs == Globals::PLAYER_AGENT)
            damage = player.spiked_boots ? 3 : 1;
        else
            damage = PowerMeter::getFrame(powerMeter ? powerMeter->power : 0);
        enemy.hurt(damage);
        Globals::playSound(Globals::SOUND_HIT);
        enemy.move_mode = enemy.mode_seeplayer;
        enemy.seeplayer_counter = enemy.seeplayer_set;
        enemyKilled(enemy);
        return;
    }
    if (player.hurt_counter > 0) return;
    if (Globals::playingAs == Globals::PLAYER_STING && player.get_attacking()) {
        if (player.facing() == engine::side::LEFT && player.x + player.width >= enemy.x) return;
        if (player.facing() == engine::side::RIGHT && enemy.x + enemy.width >= player.x) return;
    }
    player.hurtBy(1, enemy.className());
    enemy.justHurtPlayer();
    player.velocity.x = enemy.x > player.x ? -120 : 120;
    player.velocity.y = -120;
}

void PlayState::EnemyShootsPlayer(EnemyBullet& bullet, Player& player) {
    if (!bullet.alive || !bullet.exists) return;
    if (player.hurt_counter <= 0) {
        bool blocked = false;
        if (Globals::playingAs == Globals::PLAYER_STING && player.get_attacking()) {
            if (player.facing() == engine::side::RIGHT && bullet.x + bullet.width >= player.x) blocked = true;
            else if (player.facing() == engine::side::LEFT && player.x + player.width >= bullet.x) blocked = true;
        }
        if (!blocked) {
            player.hurtBy(1, bullet.className(), bullet.shooter);
            player.velocity.x = bullet.x > player.x ? -120 : 120;
        }
    }
    bullet.hit = 1;
    bullet.kill();
}

bool PlayState::checkEnemyHitWall(Enemy& enemy, engine::Object& wall) {
    if (!enemy.alive || !enemy.exists || !enemy.visible) return false;
    if (!enemy.noWallCollide) {
        const engine::Rect& b = engine::worldBounds();
        const bool inside = enemy.x + enemy.width > b.x && b.x + b.width > enemy.x && enemy.y + enemy.height > b.y &&
                            b.y + b.height > enemy.y;
        if (inside || enemy.isBoss || enemy.ignoreBounds) return engine::separate(enemy, wall);
        return false;
    }
    if (enemy.isSnakeBoss && _room && _room->mapWalls && _room->mapWalls->overlaps(enemy)) enemy.hitWall();
    return false;
}

void PlayState::bulletsHitCollidables(ObjBullet& bullet, engine::Object& wall) {
    if (!bullet.alive || !bullet.exists || !wall.alive || !wall.exists) return;
    if (!engine::updateTouchingFlags(bullet, wall)) return;
    if (bullet.touching & engine::side::WALL) bullet.preCollide(ObjBullet::Axes::X);
    else if (bullet.touching & (engine::side::UP | engine::side::DOWN)) bullet.preCollide(ObjBullet::Axes::Y);
    engine::separate(bullet, wall);
}

void PlayState::PlayerOnDoor(Door& door, Player& player) {
    (void)player;
    onDoor = true;
    toDoor = {door.toRoom, door.toDoor};
}

void PlayState::shotEnemy(Enemy& enemy, Bullet& bullet) {
    double damage;
    if (Globals::playingAs == Globals::PLAYER_AGENT)
        damage = bullet.special == 1 ? Globals::explode * 2 + 4 : Globals::explode + 1;
    else
        damage = PowerMeter::getFrame(powerMeter ? powerMeter->power : 0);
    if (!hitEnemy(enemy, damage)) return;
    bullet.hit = 1;
    bullet.kill();
    if (_p && _p->get_divekicking()) _p->kicked();
}

bool PlayState::hitEnemy(Enemy& enemy, double damage) {
    if (!enemy.alive || !enemy.visible || enemy.harmless || !enemy.exists) return false;
    enemy.hurt(damage);
    enemy.move_mode = enemy.mode_seeplayer;
    enemy.seeplayer_counter = enemy.seeplayer_set;
    enemyKilled(enemy);
    Globals::playSound(Globals::SOUND_HIT);
    return true;
}

void PlayState::shotBreak(Breakables& block, Bullet& bullet) {
    if (block.health < 10 || bullet.special == 1 || (bullet.alive && bullet.exists)) {
        block.hurt(Globals::explode + 1);
        Globals::playSound(Globals::SOUND_HIT);
        RoomDef* def = currentDef();
        if (block.health <= 0 && def) {
            // The cell of the block's rest position: a block still shaking from
            // an earlier hit stands 2 pixels off it, over its neighbour's cell.
            const int row = engine::toInt(block.sY / 8), column = engine::toInt(block.sX / 8);
            if (cellAt(def->BreakDefs, row, column) > 0) {
                setCell(def->BreakDefs, row, column, 0);
                engine::EventLog::emit("block", {{"room", _current_room}, {"column", column}, {"row", row}});
            }
        }
    }
    bullet.hit = 1;
    bullet.kill();
}

void PlayState::getTreasure(Player& player, Treasure& treasure) {
    const std::string& type = treasure.type;
    if (Globals::playingAs == Globals::PLAYER_STING && type != "treasure" && type != "healthup" && type != "elevator")
        return;
    RoomDef* def = currentDef();
    const int row = engine::toInt(treasure.y * 0.125), column = engine::toInt(treasure.x * 0.125);
    const bool onCell = def && cellAt(def->TreasureDefs, row, column) > 0;
    const bool stays = type == "elevator" || type == "gunsign" || type == "beamsign" || type == "goldsign";
    if (onCell && treasure.alive && !stays) {
        if (const int gun = Globals::gunUpgradeKind(type)) {
            Globals::addGunUpgrade(gun);
            Globals::playSound(Globals::SOUND_POWER);
        } else if (type == "healthup") {
            ++Globals::MaxHealth;
            player.health += 1;
            Globals::playSound(Globals::SOUND_POWER);
            RedrawHealth();
        } else if (type == "treasure") {
            Globals::AddEvent("collected_gold", 1);
            Globals::playSound(Globals::SOUND_COIN);
        }
        const std::string key = Room::pickupKey(_current_room, column, row);
        if (type == "treasure") {
            if (auto* count = levelCount()) ++(*count)[3];
        } else {
            Globals::takePowerUp(Globals::CurrentDifficulty, key, type);
        }
        setCell(def->TreasureDefs, row, column, 0);
        treasure.kill();
        engine::EventLog::emit("pickup", {{"kind", type}, {"key", key}});
        return;
    }
    if (type == "elevator") {
        player.onElevator = true;
        if (auto self = std::dynamic_pointer_cast<Treasure>(treasure.weak_from_this().lock())) player.elevator = self;
    }
}

void PlayState::PlayerPickup(HealthUp& heart, Player& player) {
    if (!heart.exists || !heart.alive) return;
    heart.kill();
    if (player.health != Globals::MaxHealth) player.health += 1;
    Globals::playSound(Globals::SOUND_POWER);
    engine::EventLog::emit("pickup", {{"kind", "heart"}, {"key", ""}});
}

// ---- Effects ----

void PlayState::makeSpark(double x, double y) {
    if (!lyrSparks) return;
    bool fresh = false;
    auto sparks = lyrSparks->recycle<Sparks>([&] {
        fresh = true;
        return std::make_shared<Sparks>(x, y);
    });
    if (!fresh) sparks->spawn(x, y);
}

void PlayState::makeDust(double x, double y) {
    if (!lyrDust) return;
    bool fresh = false;
    auto dust = lyrDust->recycle<Dust>([&] {
        fresh = true;
        return std::make_shared<Dust>(x, y);
    });
    if (!fresh) dust->spawn(x, y);
}

void PlayState::splash(int x, int y) {
    if (!lyrSplashes) return;
    auto s = lyrSplashes->recycle<Splash>();
    // On the 8-pixel row of the water's surface.
    s->reset(x, y - y % 8);
    lyrSplashes->add(s);
}
