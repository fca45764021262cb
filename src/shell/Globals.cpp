/*
 * Keeps the game's shared static state and is the layer through which its save slot is read and
 * written. loadGame binds the slot and fills PowerUps; the typed getters and setters then work on
 * the slot's data directly. PowerUps and the two binding lists are working copies, written back by
 * flushSave, saveKeys and saveBtns. Plain setters change memory only, and a later flushSave passes
 * the data on to the slot. Readers check the kind of a stored value and fall back to a default, so
 * a partial or misshapen save still gives usable answers.
 */
#include "shell/Globals.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/serializer.hpp"
#include "shell/VemoAPI.hpp"

using engine::Value;

// ---- Fields ----

int Globals::playingAs = 0;
bool Globals::GodMode = false;
int Globals::CurrentDifficulty = 0;
int Globals::CurrentLevel = -1;
// Upgrade kinds in the order they were added. addGunUpgrade changes this list and the three
// counters together, so they agree as long as changes go through it.
std::vector<int> Globals::bPowers;
int Globals::rapid = 0;
int Globals::spread = 0;
int Globals::explode = 0;
int Globals::MaxHealth = 5;
int Globals::StartLevel = 0;
double Globals::boss_health = 0;
double Globals::boss_max_health = 0;
std::vector<std::string> Globals::sounds;
std::vector<std::string> Globals::musics;
bool Globals::Freeze = false;
bool Globals::PFreeze = false;
bool Globals::JustCleared = false;
// Null until loadGame or the first saveData call creates it.
std::unique_ptr<engine::Save> Globals::Save;
double Globals::volumeFX = 1.0;
double Globals::volumeMusic = 1.0;
int Globals::CurrentMusic = 0;
int Globals::NewMusic = 0;
std::vector<int> Globals::KEY_BINDS;
std::vector<int> Globals::BTN_BINDS;
double Globals::keyDelay = 0;
bool Globals::initialized = false;
// One string map per difficulty, indexed by difficulty number, from a pickup's key to its type.
// Changes here reach the save data only when flushSave serializes the maps.
std::vector<Value> Globals::PowerUps;
std::optional<std::map<std::string, int>> Globals::Events;
std::optional<std::vector<std::string>> Globals::Deaths;

// Puts each field back to the value its definition above gives it. The two lists must agree, so a
// new field or a changed starting value needs the same edit here.
void Globals::staticInit() {
    playingAs = 0;
    GodMode = false;
    CurrentDifficulty = 0;
    CurrentLevel = -1;
    bPowers.clear();
    rapid = spread = explode = 0;
    MaxHealth = 5;
    StartLevel = 0;
    boss_health = boss_max_health = 0;
    sounds.clear();
    musics.clear();
    Freeze = PFreeze = JustCleared = false;
    Save.reset();
    volumeFX = volumeMusic = 1.0;
    CurrentMusic = 0;
    NewMusic = 0;
    KEY_BINDS.clear();
    BTN_BINDS.clear();
    keyDelay = 0;
    initialized = false;
    PowerUps.clear();
    Events.reset();
    Deaths.reset();
}

namespace {

// Indexed by medal id, so the order is fixed by the ids that saves already hold.
const char* const MEDAL_NAMES[Globals::MEDAL_COUNT] = {
    "Ionic Dash",     "Spiked Boots",   "Frag Grenade",     "Grav Jump",
    "Repulsor Shield", "Pulse Bazooka", "Yeti (Costume)",   "Ninja (Costume)",
    "Bearded Brother (Costume)", "Space Captain (Costume)", "Batty Guy (Costume)", "Polychrome Suit (Costume)",
};

// Ids from here up to MEDAL_COUNT - 1 are looks, of which enablePower leaves one on at a time. A
// new medal that is not a look must therefore get an id below this one.
constexpr int FIRST_LOOK = Globals::MEDAL_YETI;

// The saved binding objects' members, in the order every binding operation visits them.
struct Binding {
    const char* member;
    int control;
    int key;
    int btn;
};
// Needs one row per control: a missing row would be filled with a null member name, which the
// binding loops would then use as a key.
constexpr Binding BINDINGS[Globals::CONTROL_COUNT] = {
    {"up", Globals::KEY_UP, Globals::DEFAULT_KEYS_UP, Globals::DEFAULT_BTNS_UP},
    {"down", Globals::KEY_DOWN, Globals::DEFAULT_KEYS_DOWN, Globals::DEFAULT_BTNS_DOWN},
    {"left", Globals::KEY_LEFT, Globals::DEFAULT_KEYS_LEFT, Globals::DEFAULT_BTNS_LEFT},
    {"right", Globals::KEY_RIGHT, Globals::DEFAULT_KEYS_RIGHT, Globals::DEFAULT_BTNS_RIGHT},
    {"jump", Globals::KEY_JUMP, Globals::DEFAULT_KEYS_JUMP, Globals::DEFAULT_BTNS_JUMP},
    {"shoot", Globals::KEY_SHOOT, Globals::DEFAULT_KEYS_SHOOT, Globals::DEFAULT_BTNS_SHOOT},
    {"pause", Globals::KEY_PAUSE, Globals::DEFAULT_KEYS_PAUSE, Globals::DEFAULT_BTNS_PAUSE},
    {"vol_up", Globals::KEY_VOL_UP, Globals::DEFAULT_KEYS_VOL_UP, Globals::DEFAULT_BTNS_VOL_UP},
    {"vol_down", Globals::KEY_VOL_DOWN, Globals::DEFAULT_KEYS_VOL_DOWN, Globals::DEFAULT_BTNS_VOL_DOWN},
    {"vol_mute", Globals::KEY_VOL_MUTE, Globals::DEFAULT_KEYS_VOL_MUTE, Globals::DEFAULT_BTNS_VOL_MUTE},
};

const char* const UNLOCK_KEYS[] = {"unlockedSting", "unlockedBossRush", "unlockedHardMode"};

// Goes through saveData, so the helpers below also work before loadGame, on an empty save that is
// not bound to a slot.
Value& data() { return Globals::saveData(); }

// A flag as the save holds it: a Bool, or a number (not zero is true);
// anything else is the fallback.
bool flagOf(const Value& v, bool fallback) {
    if (v.isBool() || v.isNumber()) return v.asBool();
    return fallback;
}

// A container slot about to be written: created when missing, started afresh
// (with a trace) when it holds something of the wrong shape.
Value& shaped(Value& slot, Value::Kind kind, std::string_view what) {
    if (slot.kind() != kind) {
        if (!slot.isNull()) engine::trace("Save value " + std::string(what) + " had the wrong shape; starting it afresh");
        // Any kind other than List and Object ends up as a string map, so callers should ask for
        // one of these three kinds only.
        if (kind == Value::Kind::List) slot = Value::list();
        else if (kind == Value::Kind::Object) slot = Value::object();
        else slot = Value::stringMap();
    }
    return slot;
}

Value& listKey(std::string_view key) { return shaped(data().member(key), Value::Kind::List, key); }

// Row `index` of a per-difficulty list of lists, grown and shaped for writing.
Value& listRow(std::string_view key, int index) {
    // The index must not be negative, as the cast would turn -1 into a huge position; callers test
    // the difficulty first.
    return shaped(listKey(key).element(static_cast<std::size_t>(index)), Value::Kind::List,
                  std::string(key) + "[" + std::to_string(index) + "]");
}

// Entry [row][col] of a per-difficulty table, null when out of range or missing.
const Value& tableEntry(std::string_view key, int row, int col) {
    // Tested before the casts for the same reason: a level of -1 must read as null, not as an
    // enormous index.
    if (row < 0 || col < 0) return Value::nullValue();
    return data().get(key).at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
}

// Guards the lookup in MEDAL_NAMES as well as writes to enabledPowers, so it has to match the size
// of that table.
bool isMedalId(int id) { return id >= 0 && id < Globals::MEDAL_COUNT; }

// Copies the stretches between matches into a new string, so replaced text is not searched again:
// "a:b" with ":" to "|!|" gives "a|!|b". The searched text must not be empty, because the position
// would then never advance.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = s.find(from, pos);
        if (at == std::string::npos) {
            out.append(s, pos, std::string::npos);
            break;
        }
        out.append(s, pos, at - pos);
        out.append(to);
        pos = at + from.size();
    }
    s = std::move(out);
}

Value bossScoreValue(const Globals::BossScore& row) {
    Value v = Value::object();
    v.set("character", Value(row.character));
    v.set("initials", Value(row.initials));
    // Whole seconds stay Ints, as the default table writes them.
    double s = row.score;
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. A score of 390.0 is stored as the Int 390, while 361.5 and 3e9 stay doubles.
    if (std::isfinite(s) && s == std::trunc(s) && std::fabs(s) <= 2147483647.0) v.set("score", Value(static_cast<int>(s)));
    else v.set("score", Value(s));
    return v;
}

void readBindings(const char* key, std::vector<int>& binds, bool keys) {
    // Sized up front because the loop below writes by control number, not in table order. Each
    // control number in BINDINGS must be below CONTROL_COUNT.
    binds.assign(Globals::CONTROL_COUNT, 0);
    Value& saved = data().member(key);
    if (!saved.isObject()) {
        if (!saved.isNull()) engine::trace(std::string("Save value ") + key + " had the wrong shape; starting it afresh");
        // A fresh save keeps all-null members until the bindings are saved.
        saved = Value::object();
        for (const Binding& b : BINDINGS) saved.set(b.member, Value());
    }
    for (const Binding& b : BINDINGS) {
        const Value& m = saved.get(b.member);
        bool usable = m.isNumber() || m.isBool();
        // A null or otherwise unusable member takes the default in the list only; the save keeps
        // what it had until the bindings are written.
        binds[static_cast<std::size_t>(b.control)] = usable ? m.asInt() : (keys ? b.key : b.btn);
    }
}

void writeBindings(const char* key, const std::vector<int>& binds, bool keys) {
    Value& saved = shaped(data().member(key), Value::Kind::Object, key);
    for (const Binding& b : BINDINGS) {
        auto c = static_cast<std::size_t>(b.control);
        // A list shorter than the control's number, such as one that was never filled, writes the
        // default for that control.
        saved.set(b.member, Value(c < binds.size() ? binds[c] : (keys ? b.key : b.btn)));
    }
}

}  // namespace

// ---- Medals and powers ----

bool Globals::GiveMedal(int id) {
    if (!isMedalId(id) || hasMedal(id)) return false;
    // The medal must be on the list before enablePower runs, because enablePower ignores medals
    // that are not earned. Returns true only for a newly given medal, so a repeated call neither
    // adds a duplicate nor switches the power on again.
    listKey("MedalsEarned").push(Value(id));
    enablePower(id);
    return true;
}

// Compares as numbers, so an id stored as 3.0 still counts as medal 3; entries that are not
// numbers are passed over.
bool Globals::hasMedal(int id) {
    const Value& earned = data().get("MedalsEarned");
    if (const Value::List* items = earned.items()) {
        for (const Value& e : *items)
            if (e.isNumber() && e.asNumber() == id) return true;
    }
    return false;
}

std::string Globals::getMedalName(int id) { return isMedalId(id) ? MEDAL_NAMES[id] : ""; }

void Globals::enablePower(int id) {
    // A stored medal list may hold ids of no medal: those switch nothing.
    if (!isMedalId(id) || !hasMedal(id)) return;
    Value& powers = listKey("enabledPowers");
    if (id >= FIRST_LOOK) {
        // Looks exclude each other.
        for (int i = FIRST_LOOK; i < MEDAL_COUNT; ++i)
            if (i != id) powers.set(static_cast<std::size_t>(i), Value(false));
    }
    powers.set(static_cast<std::size_t>(id), Value(true));
}

void Globals::togglePower(int id) {
    if (!isMedalId(id) || !hasMedal(id)) return;
    // Switching off is a plain write, but switching on goes through enablePower so that choosing
    // one look also clears the others.
    if (powerEnabled(id)) listKey("enabledPowers").set(static_cast<std::size_t>(id), Value(false));
    else enablePower(id);
}

// An entry that is missing or is neither a flag nor a number reads as off.
bool Globals::powerEnabled(int id) {
    if (id < 0) return false;
    return flagOf(data().get("enabledPowers").at(static_cast<std::size_t>(id)), false);
}

void Globals::unlockAll() {
    playSound(SOUND_BIGEXPLOSION);
    // Without a running game there is no camera to flash, but the unlocking below still happens.
    if (engine::G::hasGame()) engine::G::camera().flash(0xFFFFFFFF, 0.66);
    for (int d = 0; d < 2; ++d)
        for (int level = 0; level < 6; ++level) listRow("levels", d).set(static_cast<std::size_t>(level), Value(true));
    // Ids are given in rising order and each newly given look switches the others off, so the last
    // look given here is the one left on. Medals already earned are skipped and keep their power
    // setting.
    for (int id = 0; id < MEDAL_COUNT; ++id) GiveMedal(id);
}

void Globals::enableGodMode() {
    GodMode = true;
    playSound(SOUND_BIGEXPLOSION);
    if (engine::G::hasGame()) engine::G::camera().flash(0xFFFFFFFF, 0.66);
}

void Globals::disableGodMode() {
    GodMode = false;
    playSound(SOUND_HIT);
}

// ---- Gun upgrades ----

int Globals::gunUpgradeKind(const std::string& type) {
    if (type == "range") return GUN_RANGE;
    if (type == "explode") return GUN_EXPLODE;
    if (type == "spread") return GUN_SPREAD;
    return 0;
}

// An unknown kind returns before the push, so the list holds only kinds that were also counted.
void Globals::addGunUpgrade(int kind) {
    switch (kind) {
        case GUN_RANGE: ++rapid; break;
        case GUN_EXPLODE: ++explode; break;
        case GUN_SPREAD: ++spread; break;
        default: return;
    }
    bPowers.push_back(kind);
}

// Rebuilds counters and list from nothing, which loses the old pickup order: (2, 0, 1) leaves
// range, range, explode. A count of zero or less adds nothing.
void Globals::setGunUpgrades(int range, int spreadCount, int explodeCount) {
    rapid = spread = explode = 0;
    bPowers.clear();
    for (int i = 0; i < range; ++i) addGunUpgrade(GUN_RANGE);
    for (int i = 0; i < spreadCount; ++i) addGunUpgrade(GUN_SPREAD);
    for (int i = 0; i < explodeCount; ++i) addGunUpgrade(GUN_EXPLODE);
}

// ---- The boss fight's health ----

void Globals::newBossHealth(double health) {
    setBossHealth(health);
    boss_max_health = health;
}

void Globals::setBossHealth(double health) { boss_health = std::max(health, BOSS_DEAD); }

// Assigned directly, not through setBossHealth, so the clamp at BOSS_DEAD cannot alter the marker
// value.
void Globals::bossDying() { boss_health = BOSS_DYING; }

void Globals::bossDefeated() { boss_health = BOSS_DEAD; }

// The direction from point1 to point2, from -180 to 180 degrees or the same range in radians. From
// (0, 0) to (0, 10) it is 90 degrees, and swapping the points gives -90.
double Globals::angleBetweenPoints(engine::Point point1, engine::Point point2, bool asDegrees) {
    double a = std::atan2(point2.y - point1.y, point2.x - point1.x);
    return asDegrees ? a * 180.0 / std::numbers::pi : a;
}

// ---- The save slot ----

engine::Value& Globals::saveData() {
    if (!Save) Save = std::make_unique<engine::Save>();
    return Save->data();
}

// The order matters: the slot is bound before guid and loadPowerups read from it. An id is
// requested only when the stored one is missing or not a valid player id.
void Globals::loadGame() {
    VemoAPI::init();
    Save = std::make_unique<engine::Save>();
    Save->bind(SAVE_NAME);
    if (guid().empty()) VemoAPI::getGUID();
    AddEvent("start_game", 1);
    loadPowerups();
}

void Globals::loadPowerups() {
    PowerUps.clear();
    for (const char* key : UNLOCK_KEYS)
        if (!data().has(key)) data().set(key, Value(false));
    // Each pass pushes exactly one map, whether stored, missing or unusable, so a position in
    // PowerUps stays equal to its difficulty.
    for (int d = 0; d < 2; ++d) {
        const std::string key = "Powerups" + std::to_string(d);
        const Value& stored = data().get(key);
        if (stored.isNull()) {
            PowerUps.push_back(Value::stringMap());
            continue;
        }
        std::string text = stored.str();
        // Undoes the replacement made by flushSave and has to come before unserialize, which
        // expects the colons back.
        replaceAll(text, "|!|", ":");
        engine::UnserializeResult r = engine::unserialize(text);
        if (stored.isString() && r.ok && r.value.isStringMap()) {
            PowerUps.push_back(std::move(r.value));
        } else {
            engine::trace("Save value " + key + " is not a map of pickups (" +
                          (r.ok ? std::string("wrong shape") : r.error) + "); starting it empty");
            PowerUps.push_back(Value::stringMap());
        }
    }
}

void Globals::flushSave() {
    // Before loadPowerups has run the list is empty, so an early flush leaves the stored maps
    // alone. Only difficulties 0 and 1 are written, the same two that loadPowerups reads.
    for (std::size_t d = 0; d < PowerUps.size() && d < 2; ++d) {
        if (PowerUps[d].isNull()) continue;
        std::string text = engine::serialize(PowerUps[d]);
        replaceAll(text, ":", "|!|");
        data().set("Powerups" + std::to_string(d), Value(text));
    }
    data().set("saved", Value(true));
    // An unbound save has no slot to write to, so this case is only traced; sendData is called
    // either way.
    if (!Save || !Save->isBound()) engine::trace("Could not flush the save: it was never loaded");
    else Save->flush();
    VemoAPI::sendData();
}

void Globals::SaveGame(int level) {
    // Both numbers are tested because they become list positions. A refused level is traced, but
    // the rest of the save is still flushed.
    if (level >= 0 && CurrentDifficulty >= 0) listRow("levels", CurrentDifficulty).set(static_cast<std::size_t>(level), Value(true));
    else engine::trace("SaveGame: no level " + std::to_string(level) + " on difficulty " + std::to_string(CurrentDifficulty));
    data().set("saved", Value(true));
    flushSave();
}

void Globals::updateHiScore(int level, int percent) {
    if (level < 0 || CurrentDifficulty < 0) return;
    // Only a strictly higher percentage is stored: with 40 on record, 40 changes nothing, while 41
    // is written and flushed at once.
    if (percent <= levelPercent(CurrentDifficulty, level)) return;
    listRow("levelsP", CurrentDifficulty).set(static_cast<std::size_t>(level), Value(percent));
    flushSave();
}

// Row 0 is 360 seconds, character 0 and initials "AA>"; row 3 is 450 seconds, character 1 and
// "DDA". The third letter comes three characters before the other two.
Globals::BossScore Globals::defaultBossScore(int row) {
    BossScore s;
    s.score = 360 + 30 * row;
    s.character = row % 2;
    s.initials = {static_cast<char>(65 + row), static_cast<char>(65 + row), static_cast<char>(62 + row)};
    return s;
}

std::vector<Globals::BossScore> Globals::getBossScores(int difficulty) {
    std::vector<BossScore> rows;
    // Starts with the full default table and overwrites places below, so the result has
    // BOSS_SCORE_ROWS rows whatever the save holds.
    for (int i = 0; i < BOSS_SCORE_ROWS; ++i) rows.push_back(defaultBossScore(i));
    if (difficulty < 0) return rows;
    const Value& stored = data().get("bossscores").at(static_cast<std::size_t>(difficulty));
    if (!stored.isList()) return rows;
    for (int i = 0; i < BOSS_SCORE_ROWS; ++i) {
        const Value& row = stored.at(static_cast<std::size_t>(i));
        const Value& score = row.get("score");
        const Value& initials = row.get("initials");
        const Value& character = row.get("character");
        // A row the table cannot show whole (a save this game did not write)
        // is the default row of its place, never a mix of the two; a short
        // list keeps the defaults below its end.
        if (!row.isObject() || !score.isNumber() || !std::isfinite(score.asNumber()) || !initials.isString() ||
            !character.isNumber())
            continue;
        const double agent = character.asNumber();
        // Compared while still a double, so a value such as 0.5 is refused here and not cut down
        // to a valid character by the cast.
        if (agent != PLAYER_AGENT && agent != PLAYER_STING) continue;
        BossScore& r = rows[static_cast<std::size_t>(i)];
        r.score = score.asNumber();
        r.character = static_cast<int>(agent);
        r.initials = initials.str().substr(0, BOSS_SCORE_INITIALS);
    }
    return rows;
}

void Globals::saveBossScores(const std::vector<BossScore>& rows, int difficulty) {
    if (difficulty < 0) {
        engine::trace("saveBossScores: no difficulty " + std::to_string(difficulty));
        return;
    }
    Value& table = listKey("bossscores");
    // A first save on either difficulty creates the lists of both.
    while (table.size() < std::max<std::size_t>(2, static_cast<std::size_t>(difficulty) + 1)) table.push(Value::list());
    Value& list = listRow("bossscores", difficulty);
    for (int i = 0; i < BOSS_SCORE_ROWS; ++i) {
        auto idx = static_cast<std::size_t>(i);
        // Places without a row are stored as null, which getBossScores later shows as the default
        // row of that place. Rows beyond BOSS_SCORE_ROWS are not stored.
        list.set(idx, idx < rows.size() ? bossScoreValue(rows[idx]) : Value());
    }
}

void Globals::clearSaves() {
    // Erased before loadGame binds the same slot name again, so that the reload starts from the
    // emptied slot and refills PowerUps from it. The game is reset last, once the state it starts
    // from is in place.
    if (Save) Save->erase();
    CurrentMusic = -1;
    Freeze = PFreeze = JustCleared = GodMode = false;
    CurrentDifficulty = 0;
    CurrentLevel = -1;
    if (engine::G::hasGame()) engine::G::game().autoPause = false;
    loadGame();
    initialized = false;
    if (engine::G::hasGame()) engine::G::game().resetGame();
}

namespace {
// The keys a first run writes, with their starting values.
std::vector<std::pair<const char*, Value>> firstRunValues() {
    // Six levels for each of the two difficulties, the same shape that unlockAll fills.
    Value zeros = Value::list(Value::List(6, Value(0)));
    return {
        {"levels", Value::list({Value::list(), Value::list()})},
        {"MedalsEarned", Value::list()},
        {"saved", Value(false)},
        {"Powerups", Value::list({Value::stringMap(), Value::stringMap()})},
        {"levelsP", Value::list({zeros, zeros})},
        {"enabledPowers", Value::list(Value::List(Globals::MEDAL_COUNT, Value(false)))},
    };
}
}  // namespace

// True as soon as one starting key is absent, so a partial save counts as a first run too. Only
// presence is tested, not the shape of the value.
bool Globals::needsFirstRun() {
    for (auto& [key, value] : firstRunValues())
        if (!data().has(key)) return true;
    return false;
}

void Globals::firstRunSetup() {
    // Each missing key gets its start, so a save from an earlier build or a
    // partial one is completed too; nothing stored is overwritten.
    Value& d = data();
    for (auto& [key, value] : firstRunValues())
        if (!d.has(key)) d.set(key, std::move(value));
    flushSave();
}

// ---- Typed save keys ----

bool Globals::levelCleared(int difficulty, int level) { return flagOf(tableEntry("levels", difficulty, level), false); }

// A missing entry gives 0, so updateHiScore stores the first result above zero.
int Globals::levelPercent(int difficulty, int level) {
    const Value& v = tableEntry("levelsP", difficulty, level);
    return v.isNumber() ? v.asInt() : 0;
}

bool Globals::isSaved() { return flagOf(data().get("saved"), false); }

// Returns the numbers as stored, which may include duplicates or ids of no medal; use getMedalName
// or hasMedal with that in mind.
std::vector<int> Globals::medalsEarned() {
    std::vector<int> out;
    if (const Value::List* items = data().get("MedalsEarned").items())
        for (const Value& e : *items)
            if (e.isNumber()) out.push_back(e.asInt());
    return out;
}

bool Globals::unlockedSting() { return flagOf(data().get("unlockedSting"), false); }
bool Globals::unlockedBossRush() { return flagOf(data().get("unlockedBossRush"), false); }
bool Globals::unlockedHardMode() { return flagOf(data().get("unlockedHardMode"), false); }
void Globals::setUnlockedSting(bool on) { data().set("unlockedSting", Value(on)); }
void Globals::setUnlockedBossRush(bool on) { data().set("unlockedBossRush", Value(on)); }
void Globals::setUnlockedHardMode(bool on) { data().set("unlockedHardMode", Value(on)); }

// Unlike the unlock flags, this falls back to true, so a save without the key starts in
// fullscreen.
bool Globals::startFullscreen() { return flagOf(data().get("startFullscreen"), true); }
void Globals::setStartFullscreen(bool on) { data().set("startFullscreen", Value(on)); }

namespace {
double storedVolume(const char* key) {
    const Value& v = data().get(key);
    // NaN needs its own test because clamp would hand it back unchanged. Other numbers are
    // limited: 1.7 gives 1.0 and -0.2 gives 0.0.
    if (!v.isNumber() || std::isnan(v.asNumber())) return 1.0;
    return std::clamp(v.asNumber(), 0.0, 1.0);
}
}  // namespace

double Globals::storedVolumeFX() { return storedVolume("volFX"); }
double Globals::storedVolumeMusic() { return storedVolume("volMusic"); }
// Stored as given; the limits are applied when the volume is read back.
void Globals::storeVolumeFX(double v) { data().set("volFX", Value(v)); }
void Globals::storeVolumeMusic(double v) { data().set("volMusic", Value(v)); }

// An id that fails the check comes back as an empty string, which is what makes loadGame ask for a
// new one.
std::string Globals::guid() {
    std::string id = data().get("guid").str();
    return VemoAPI::isPlayerId(id) ? id : std::string();
}
void Globals::setGuid(const std::string& id) { data().set("guid", Value(id)); }

bool Globals::powerUpTaken(int difficulty, const std::string& key) {
    // A difficulty without a map, as before loadPowerups, counts as nothing taken.
    if (difficulty < 0 || static_cast<std::size_t>(difficulty) >= PowerUps.size()) return false;
    return PowerUps[static_cast<std::size_t>(difficulty)].has(key);
}

void Globals::takePowerUp(int difficulty, const std::string& key, const std::string& type) {
    if (difficulty < 0) return;
    auto d = static_cast<std::size_t>(difficulty);
    while (PowerUps.size() <= d) PowerUps.push_back(Value::stringMap());
    // Taking the same key again replaces its type. An entry that is not a string map is started
    // afresh before the write.
    shaped(PowerUps[d], Value::Kind::StringMap, "Powerups").set(key, Value(type));
}

// ---- Control bindings ----

void Globals::initKeys() {
    readBindings("keys", KEY_BINDS, true);
    // The engine has no volume keys of its own to switch off: volume and mute
    // are the bound controls, handled by checkSoundKeys.
    readBindings("btns", BTN_BINDS, false);
}

// Copies the bindings into the save data before the flush, because flushSave itself does not look
// at KEY_BINDS or BTN_BINDS.
void Globals::saveKeys() {
    writeBindings("keys", KEY_BINDS, true);
    flushSave();
}

void Globals::saveBtns() {
    writeBindings("btns", BTN_BINDS, false);
    flushSave();
}

// Changes the list in memory only; saveKeys is needed to keep the defaults in the save.
void Globals::resetKeys() {
    KEY_BINDS.resize(CONTROL_COUNT);
    for (const Binding& b : BINDINGS) KEY_BINDS[static_cast<std::size_t>(b.control)] = b.key;
}

void Globals::resetBtns() {
    BTN_BINDS.resize(CONTROL_COUNT);
    for (const Binding& b : BINDINGS) BTN_BINDS[static_cast<std::size_t>(b.control)] = b.btn;
}

int Globals::keyBind(int control) {
    // The sign is tested first, so the cast to an unsigned index only sees values of zero or more.
    if (control < 0 || static_cast<std::size_t>(control) >= KEY_BINDS.size()) return -1;
    return KEY_BINDS[static_cast<std::size_t>(control)];
}

int Globals::btnBind(int control) {
    if (control < 0 || static_cast<std::size_t>(control) >= BTN_BINDS.size()) return -1;
    return BTN_BINDS[static_cast<std::size_t>(control)];
}

// Searches by control number, so it does not depend on the order of the table or on the current
// bindings; an unknown control gives -1.
int Globals::defaultKey(int control) {
    for (const Binding& b : BINDINGS)
        if (b.control == control) return b.key;
    return -1;
}

int Globals::defaultBtn(int control) {
    for (const Binding& b : BINDINGS)
        if (b.control == control) return b.btn;
    return -1;
}
