/*
 * Builds a level, runs its frame and takes it down again. create resets the registry, makes the
 * layers, works out the player's upgrades, then defines the rooms and enters the first one; each
 * step relies on those before it. update handles pause and room changes first, then contacts, then
 * brings the display in line with what the contacts changed, and lets the objects move last.
 * onDestroy ends with the same registry reset that create begins with.
 */
#include "level/PlayState.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/mouse.hpp"
#include "level/LevelScreens.hpp"
#include "level/Messages.hpp"
#include "level/Player.hpp"
#include "level/PowerMeter.hpp"
#include "level/Room.hpp"
#include "level/RoomTable.hpp"
#include "level/Trail.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

PlayState::PlayState() = default;

namespace {

// Missing text becomes an empty string, and malformed text is still returned after the trace, so a
// bad layer does not stop the level from loading.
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
        // A reference into the map, so assigning to it below also stores the list for the next
        // room with this mood.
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
    // A level without rooms leaves both rooms and enemyCount empty, and levelCount then gives
    // nullptr.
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
        // Stays without a value in a dry room, which is distinct from a water layer whose text is
        // empty.
        std::optional<std::string> water;
        if (row.water) water = readLayer(roomtable::layerId(stem, Layer::WATER));
        auto def = std::make_shared<RoomDef>(
            number, readLayer(roomtable::layerId(stem, Layer::BACK)), roomtable::tilesetId(row.backTiles),
            readLayer(roomtable::layerId(stem, Layer::WALL)), roomtable::tilesetId(row.wallTiles),
            readLayer(roomtable::layerId(stem, Layer::TREAS)), readLayer(roomtable::layerId(stem, Layer::ENEMY)),
            std::move(doors), readLayer(roomtable::layerId(stem, Layer::BREAK)), bg, row.music, row.firstSolid,
            row.effect, row.startX, row.startY, row.boss, std::move(water), row.loopTrack);
        // Only slots 0 and 2, the totals, are summed here; slots 1 and 3 start at 0 and count up
        // during play.
        totals[0] += def->ECount;
        totals[2] += def->TCount;
        // Rooms are stored under their global number, so a level whose first room is 6 leaves
        // entries 0 to 5 null.
        if (static_cast<int>(rooms.size()) <= number) rooms.resize(number + 1);
        rooms[number] = std::move(def);
    }
    // The boss rush counts nothing.
    if (_current_level == Globals::BOSS_RUSH) totals = {0, 0, 0, 0};
    // Sized to reach the level's own index: for level 2 there are three entries, and the first two
    // hold no value.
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

    // The groups must exist before makeUpDoor and the player are added to them further down.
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

    // Upgrades start from nothing and are then earned again from the save, so those of an earlier
    // run do not pile up.
    Globals::setGunUpgrades(0, 0, 0);
    Globals::MaxHealth = 5;
    PRapid = PSpread = PExplode = PEK = PTK = 0;
    PMaxHealth = 5;
    EnabledPowers = {};

    const bool gun = Globals::playingAs == Globals::PLAYER_AGENT;
    // The boss rush ignores the saved power-ups and gets its fixed bonus further down.
    if (_current_level < Globals::BOSS_RUSH && Globals::isSaved()) {
        const auto d = static_cast<std::size_t>(Globals::CurrentDifficulty);
        // A difficulty outside the saved list adds no upgrades.
        if (d < Globals::PowerUps.size())
            if (const engine::Value::Members* taken = Globals::PowerUps[d].members())
                for (const auto& [key, value] : *taken) {
                    const std::string& kind = value.str();
                    // Extra hearts count for both agents, gun upgrades only for the gun agent. Two
                    // saved "healthup" entries make the maximum 5 + 2 = 7.
                    if (kind == "healthup") ++Globals::MaxHealth;
                    else if (gun) Globals::addGunUpgrade(Globals::gunUpgradeKind(kind));
                }
        // Filled only for a saved game in an ordinary level. Otherwise the list stays empty, so
        // its size must be checked before indexing by medal id.
        for (int i = 0; i < Globals::MEDAL_COUNT; ++i) EnabledPowers.push_back(Globals::powerEnabled(i));
    }
    if (_current_level == Globals::BOSS_RUSH) {
        ++Globals::MaxHealth;
        if (gun) giveEveryGunUpgrade();
    }

    _p = std::make_shared<Player>(16, 88);
    lyrPlayer->add(_p);
    // Set after every bonus has been added, so the player starts with full health.
    _p->health = Globals::MaxHealth;
    Globals::CurrentLevel = _current_level;

    // Global number of the first room by level index; level 1 starts in room 6. An index outside
    // the table falls back to room 0.
    static constexpr int START_ROOMS[] = {0, 6, 12, 19, 22, 27, 35};
    const int start = (_current_level >= 0 && _current_level <= 6) ? START_ROOMS[_current_level] : 0;

    // The definitions have to be in place before SwitchRooms can enter one, and the player has to
    // exist by then too.
    DefineRooms();
    SwitchRooms(start, -1);

    Globals::Freeze = true;
    engine::G::camera().follow(_p, engine::FollowStyle::LOCKON, 1.5);

    createHud();

    // These groups hold objects that also sit in the layers; they exist for contact tests and are
    // not added to the state, so nothing is drawn or updated twice.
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
    // Only references are dropped here, since the layers have already destroyed the objects.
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
    // Comes last because the steps above still work on objects that the registry refers to.
    staticInit();
}

// The pointer leads into enemyCount, so it must not be kept across a call to DefineRooms, which
// rebuilds that vector.
std::array<std::int32_t, 4>* PlayState::levelCount() {
    if (_current_level < 0 || static_cast<std::size_t>(_current_level) >= enemyCount.size()) return nullptr;
    auto& entry = enemyCount[static_cast<std::size_t>(_current_level)];
    return entry ? &*entry : nullptr;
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
    if (_room) _room->fixWorldBounds();
}

bool PlayState::openPause() {
    // A frozen game ignores the control, so a pause cannot open over another one.
    if (Globals::PFreeze || Globals::Freeze || !pauseReleased()) return false;
    auto pause = LevelScreens::pause([this] { returnMenu(); }, [this] { returnContinue(); });
    // Tested before the freeze flags are set; otherwise a missing overlay would leave the game
    // frozen with nothing to resume it.
    if (!pause) return false;
    Globals::Freeze = true;
    Globals::PFreeze = true;
    openSubState(pause);
    return true;
}

void PlayState::blowWind(double elapsed) {
    if (!hasWind) return;
    engine::Random& random = engine::G::random();
    const double r = random.floatIn(0.8, 1.2);
    const double s = random.floatIn(0, 100) < 50 ? 1 : -1;
    const int n = random.intIn(20, 80);
    // The wind drifts by a random step each frame: at 1/60 second the largest is 80 * 1.2 / 60 =
    // 1.6. The clamp keeps it blowing left, and a wind still at 0 jumps to -30 on its first frame.
    wind = std::clamp(wind + n * s * r * elapsed, -120.0, -30.0);
}

void PlayState::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    if (openPause()) return;

    // Runs on through a freeze, unlike the boss-rush time below.
    _playTimer += elapsed;
    if (_current_level == Globals::BOSS_RUSH) {
        if (!Globals::Freeze && !Globals::PFreeze) _bossTimer += elapsed;
        updateTime();
    }
    fixWorldBounds();
    blowWind(elapsed);

    // Health and the number of upgrades are noted before the contacts, so the display is redrawn
    // only when one of them changed.
    const double oldHealth = _p->health;
    const std::size_t oldGuns = Globals::bPowers.size();
    _old_kills = _tmpEK;
    _old_treasure = _tmpTK;
    // Cleared each frame so that only a fresh contact can set it. While frozen no such contact is
    // run, and the arrow stays hidden.
    onDoor = false;

    if (roomSwitch) {
        // Cleared before the switch, so a request made while the room is being entered is not
        // wiped out. The return then leaves the new room untouched until the next frame.
        roomSwitch = false;
        SwitchRooms(toDoor[0], toDoor[1]);
        return;
    }

    if (!Globals::Freeze && !Globals::PFreeze) {
        fallOutOfRoom();
        runContacts();
    }
    runWallContacts();

    _updoor->setPosition(_p->x - 2, _p->y - 12);
    _updoor->visible = onDoor;

    if (_p->health != oldHealth) {
        RedrawHealth();
        // Reached only on a frame where health changed, so a player who stays at 0 does not start
        // the fade again every frame.
        if (_p->health <= 0) startDeathFade();
    }
    if (Globals::bPowers.size() != oldGuns) RedrawGuns();

    // Read after the contacts, so a kill or coin from this frame already shows in the percentages,
    // while the _old_ values keep the previous counts.
    if (auto* count = levelCount()) {
        _tmpE = (*count)[0];
        _tmpT = (*count)[2];
        _tmpEK = (*count)[1];
        _tmpTK = (*count)[3];
    }
    refreshPercentages();

    BossHealth();

    // Objects move after the contacts, so their new positions are first tested in the next frame.
    engine::State::update(elapsed);

    // The after-image is updated by hand here, after the player has moved.
    if (rainbow) rainbow->update(elapsed);
}
