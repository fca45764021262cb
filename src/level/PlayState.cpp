#include "level/PlayState.hpp"

#include <string>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "level/RoomTable.hpp"

std::int32_t PlayState::_current_level = 0;
std::vector<std::shared_ptr<RoomDef>> PlayState::rooms;
PlayState::Layer PlayState::lyrGun;
PlayState::Layer PlayState::lyrWater;
bool PlayState::onDoor = false;
std::array<std::int32_t, 2> PlayState::toDoor{-1, -1};
bool PlayState::roomSwitch = false;
std::vector<bool> PlayState::EnabledPowers;

void PlayState::staticInit() {
    _current_level = 0;
    rooms.clear();
    lyrGun.reset();
    lyrWater.reset();
    onDoor = false;
    toDoor = {-1, -1};
    roomSwitch = false;
    EnabledPowers.clear();
}

// Splashes are drawn by the water effects; until they exist a splash shows nothing.
void PlayState::splash(int, int) {}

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

}  // namespace

void PlayState::DefineRooms() {
    rooms = {};
    enemyCount = {};

    using roomtable::Layer;
    // Every room naming a list shares that one list object.
    auto trees = std::make_shared<BackList>();
    for (int i = 0; i < 8; ++i)
        trees->emplace_back("assets/images/trees.png", 0, 48, 0, 48, 48, BackDef::TYPE_SOLID);
    auto cave = std::make_shared<BackList>();
    for (int empties : {0, 10, 20})
        cave->emplace_back("assets/images/CaveBacks.jpg", empties, 0, 0, 8, 8, BackDef::TYPE_RANDOM);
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
            case roomtable::Backdrop::CAVE: bg = cave; break;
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
    if (_current_level == 6) totals = {0, 0, 0, 0};
    enemyCount.resize(_current_level + 1);
    enemyCount[_current_level] = totals;
}
