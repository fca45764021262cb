/*
 * Turns a room definition into live objects, puts them into the level's draw layers and takes them
 * out again. The constructor builds maps, pickups, blocks, enemies and doors from the definition's
 * grids; buildRoom then places the agent, sets the camera and hands the objects to the layers;
 * clearRoom empties those layers and settles which grids the next entry starts from. The layers
 * and the agent are static members of Level shared by every room, so one room has to be cleared
 * before the next is constructed.
 */
#include "level/Room.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/color.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/sprite.hpp"
#include "engine/tileblock.hpp"
#include "engine/trail_area.hpp"
#include "level/Bullet.hpp"
#include "level/BatEmitter.hpp"
#include "level/Breakables.hpp"
#include "level/Enemy.hpp"
#include "level/EnemyBullet.hpp"
#include "level/EnemyCatalogue.hpp"
#include "level/Door.hpp"
#include "level/FogEmitter.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/RocketEffect.hpp"
#include "level/SnowEmitter.hpp"
#include "level/Treasure.hpp"
#include "shell/Globals.hpp"

namespace {

// A content fault of a room is reported once per room and kind, not every
// time the room is entered.
void reportOnce(int room, const std::string& what) {
    // Static, so the record outlives the Room objects and a second visit stays silent. The insert
    // succeeds only for a pair not seen before.
    static std::set<std::pair<int, std::string>> reported;
    if (reported.insert({room, what}).second)
        engine::trace("Room " + std::to_string(room) + ": " + what);
}

std::shared_ptr<engine::Tilemap> loadTilemap(const std::string& text, const std::string& tiles, int drawIndex,
                                             int collideIndex, const std::string& source) {
    auto map = std::make_shared<engine::Tilemap>();
    map->loadMapFromCSV(text, engine::Graphics::get(tiles), 8, 8, drawIndex, collideIndex, source);
    return map;
}

}  // namespace

std::shared_ptr<Enemy> Room::makeEnemy(int code, double X, double Y) { return EnemyCatalogue::makeEnemy(code, X, Y); }

// The test is written as a negation so that NaN gives no boss either, just like 0 or a negative
// number.
std::shared_ptr<Enemy> Room::makeBoss(double boss) {
    if (!(boss >= 1)) return nullptr;
    return EnemyCatalogue::makeBoss(engine::toInt(boss));
}

// Codes count from 1 and the table from 0: 1 gives "treasure", 6 gives "healthup", 11 gives
// "goldsign". Anything else gives an empty string, which the constructor treats as an empty cell.
std::string Room::pickupKind(int value) {
    static const char* const KINDS[] = {"treasure", "range",    "spread",    "explode",  "elevator", "healthup",
                                        "gunsign",  "jumpsign", "shootsign", "beamsign", "goldsign"};
    if (value < 1 || value > 11) return "";
    return KINDS[value - 1];
}

// Column comes before row: room 5, column 12, row 3 gives "5_12_3". The underscores keep room 1,
// column 12 apart from room 11, column 2. Changing the format would make the lookup miss the
// entries already stored under it.
std::string Room::pickupKey(int room, int column, int row) {
    return std::to_string(room) + "_" + std::to_string(column) + "_" + std::to_string(row);
}

Room::Room(std::shared_ptr<RoomDef> def, int enterDoor) {
    RoomNo = def->RoomNo;
    _roomdef = def;
    const std::string tag = "room " + std::to_string(RoomNo);
    mapBack = loadTilemap(def->BackMap, def->BackTiles, 0, 99, tag + " back layer");
    mapWalls = loadTilemap(def->WallMap, def->WallTiles, 0, def->FirstSolid, tag + " wall layer");
    if (def->WaterMap) {
        mapWater = loadTilemap(*def->WaterMap, WATER_TILES, 1, 1, tag + " water layer");
        // Surface cells ripple through tiles 0-3 in step; body cells show tile 4.
        std::vector<std::optional<engine::SpecialTile>> special;
        // One entry per map cell in the order of data(); ordinary cells push an empty entry so
        // that later ones keep their index.
        special.reserve(mapWater->data().size());
        for (int value : mapWater->data()) {
            if (value == 1) special.push_back(engine::SpecialTile{1, {0, 1, 2, 3}, 4, true});
            else if (value == 2) special.push_back(engine::SpecialTile{2, {4}, 4, true});
            else special.push_back(std::nullopt);
        }
        mapWater->setSpecialTiles(std::move(special));
    }

    effect = std::make_shared<engine::Object>();
    music = def->music;
    loopTrack = def->loopTrack;
    bg = def->bg;
    effectType = def->Effect;
    FirstSolid = def->FirstSolid;
    pSX = def->pStartX;
    pSY = def->pStartY;

    // Rows are shared with the definition; nothing here writes to them.
    const Grid treas = def->TreasureDefs;
    const Grid blocks = def->BreakDefs;
    const Grid foes = def->EnemyDefs;

    // Stays null when the difficulty has no usable map. A negative difficulty becomes a huge
    // number in the cast and so fails the size test as well.
    const engine::Value* taken = nullptr;
    const auto difficulty = static_cast<std::size_t>(Globals::CurrentDifficulty);
    if (difficulty < Globals::PowerUps.size() && Globals::PowerUps[difficulty].isStringMap())
        taken = &Globals::PowerUps[difficulty];

    for (std::size_t r = 0; r < treas.size(); ++r) {
        for (std::size_t c = 0; c < treas[r].size(); ++c) {
            const int v = treas[r][c];
            const std::string kind = pickupKind(v);
            if (kind.empty()) continue;
            // Only range, spread, explode and healthup are looked up as taken; the other kinds are
            // created whenever their code is still in the grid.
            if (v == 2 || v == 3 || v == 4 || v == 6) {
                if (!taken) {
                    reportOnce(RoomNo, "no map of taken pickups for difficulty " +
                                           std::to_string(Globals::CurrentDifficulty) + "; every pickup shows");
                } else if (!taken->get(pickupKey(RoomNo, int(c), int(r))).str().empty()) {
                    continue;
                }
            }
            // The third argument is the pickup's place in the treasures list. A pickup skipped
            // above uses up no number, so the same cell can get a different one on a later visit.
            treasures.push_back(
                std::make_shared<Treasure>(8.0 * double(c), 8.0 * double(r), int(treasures.size()), kind));
        }
    }

    // The room's size in cells comes from the pickup grid, with the first row giving the width;
    // buildBackdrop multiplies it by 8 for pixels.
    rHeight = double(treas.size());
    rWidth = treas.empty() ? 0.0 : double(treas[0].size());
    mapWidth = engine::toInt(rWidth);
    mapHeight = engine::toInt(rHeight);

    for (std::size_t r = 0; r < blocks.size(); ++r)
        for (std::size_t c = 0; c < blocks[r].size(); ++c)
            if (blocks[r][c] > 0) breaks.push_back(std::make_shared<Breakables>(8 * int(c), 8 * int(r), blocks[r][c]));

    if (auto boss = makeBoss(def->Boss)) enemies.push_back(boss);
    if (def->Boss == 2) {
        // Boss 2's room draws part of its walls in front of the boss and the agent.
        auto overlay = std::make_shared<engine::Tilemap>();
        // This goes into its layer here rather than in buildRoom, and only the layer holds it.
        // Running clearRoom after this constructor would therefore wipe it out.
        overlay->loadMapFromAsset(BOSS2_OVERLAY, def->WallTiles, 8, 8, 34, 99);
        if (Level::lyrEffectsFront) Level::lyrEffectsFront->add(overlay);
    }

    for (std::size_t r = 0; r < foes.size(); ++r)
        for (std::size_t c = 0; c < foes[r].size(); ++c) {
            const int v = foes[r][c];
            if (v < 1 || v > 19 || v == 13) continue;
            if (auto e = makeEnemy(v, 8.0 * double(c), 8.0 * double(r))) enemies.push_back(e);
        }

    for (const DoorList& d : def->DoorDefs) doors.push_back(std::make_shared<Door>(d.x, d.y, d.toRoom, d.toDoor));

    this->enterDoor = enterDoor;
}

// An enterDoor of -1 means the start cell. An index outside the door list is reported and falls
// through to the start cell too. Level::_p must be set, as it is dereferenced at once.
void Room::placeAgent() {
    Player& p = *Level::_p;
    if (enterDoor != -1) {
        if (enterDoor >= 0 && enterDoor < int(doors.size())) {
            const Door& d = *doors[static_cast<std::size_t>(enterDoor)];
            // Centres the agent on the door and lines up their bottom edges. With a door at (100,
            // 40) of 16 by 32 and an agent of 8 by 14, the agent lands at (104, 58).
            p.setPosition(d.x + d.width / 2 - p.width / 2, d.y + d.height - p.height);
            return;
        }
        reportOnce(RoomNo, "arrival door " + std::to_string(enterDoor) + " is not one of its " +
                               std::to_string(doors.size()) + " doors; the agent enters at the start cell");
    }
    if (pSX < 0 || pSY < 0) {
        reportOnce(RoomNo, "entered without a door but it has no start cell; the agent stays where it was");
        return;
    }
    p.setPosition(8 * pSX, 8 * pSY);
}

// The order matters: the agent's position feeds the camera, and the camera's scroll feeds the
// world bounds and the rocket effect. The draw layers must exist already, since most are used
// without a null test.
void Room::buildRoom() {
    placeAgent();
    Player& p = *Level::_p;
    // Entering is a jump, not a motion: walls must not sweep the agent back
    // along the way from where it stood in the last room.
    p.last = {p.x, p.y};

    engine::Camera& camera = engine::G::camera();
    camera.follow(Level::_p, engine::FollowStyle::LOCKON, 1.5);
    camera.followLead(0.5, 0.5);
    camera.setScrollBounds(mapWalls->x + 4, mapWalls->width - 4, mapWalls->y + 4, mapWalls->height - 4);
    camera.updateFollow();

    buildBackdrop();

    Level::lyrBack->add(mapBack);
    Level::lyrWalls->add(mapWalls);
    if (mapWater) Level::lyrWater->add(mapWater);
    for (auto& b : breaks) Level::lyrBreaks->add(b);
    for (auto& t : treasures) Level::lyrStuff2->add(t);
    for (auto& e : enemies) Level::lyrStuff->add(e);
    for (auto& d : doors) Level::lyrDoors->add(d);

    // After-image trails paint onto the first member of this layer.
    Level::lyrRainbow->add(std::make_shared<engine::TrailArea>(
        mapWalls->x, mapWalls->y, engine::toInt(mapWalls->width), engine::toInt(mapWalls->height), 0.9, 1));

    // Cleared for every room, because the flag is shared by the whole level and would otherwise
    // carry over from a snow room.
    Level::hasWind = false;

    const engine::Point mid = p.getMidpoint();
    // Set directly so that the view starts centred: a midpoint at x 200 under a 320-pixel camera
    // gives scroll x 40. It must happen before the effect is made, because the RocketEffect
    // constructor places its sky by the camera's scroll.
    camera.scroll = {mid.x - camera.width / 2.0, mid.y - camera.height / 2.0};
    // A whole second at once: the view settles on the agent, and the flash
    // that clearRoom started is aged by the same second.
    camera.update(1.0);

    fixWorldBounds();

    // The room effect: 1 snow and wind, 2 bats, 3 fog, 4 the rocket flight,
    // 5 stars only; any other code keeps the plain object. It goes into the
    // state itself, after the draw layers, which hold everything it shows.
    std::shared_ptr<engine::Basic> fx;
    switch (effectType) {
        case 1: fx = std::make_shared<SnowEmitter>(); break;
        case 2: fx = std::make_shared<BatEmitter>(); break;
        case 3: fx = std::make_shared<FogEmitter>(); break;
        case 4: fx = std::make_shared<RocketEffect>(true); break;
        case 5: fx = std::make_shared<RocketEffect>(); break;
        default: break;
    }
    if (fx) {
        // Replaces the plain object from the constructor, so that clearRoom finds the real effect
        // and can remove it from the state.
        effect = fx;
        if (engine::G::hasGame() && engine::G::game().state()) engine::G::game().state()->add(fx);
        effects.push_back(fx);
    }
    if (effectType == 1) {
        Level::hasWind = true;
        Level::wind = engine::G::random().floatIn(-120, -30);
    }

    Globals::playMusic(music, -1, loopTrack);
}

// Works through the definitions from far to near. A null bg leaves the room without a backdrop.
// The layers are added in the same order, so nearer ones come later in the group.
void Room::buildBackdrop() {
    const int W = engine::toInt(rWidth * 8);
    const int H = engine::toInt(rHeight * 8);
    if (!bg) return;
    const int n = int(bg->size());
    engine::Random& random = engine::G::random();
    for (int k = 1; k <= n; ++k) {
        const BackDef& def = (*bg)[static_cast<std::size_t>(k - 1)];
        // Depth as a fraction, used for scrolling, width and tint: with four layers it runs 0.25,
        // 0.5, 0.75, 1, and the last one scrolls horizontally with the room.
        const double f = double(k) / double(n);
        std::shared_ptr<engine::Sprite> layer;
        // A nonzero colour wins over the type and gives a flat, room-sized fill that does not
        // scroll.
        if (def.Color != 0) {
            layer = std::make_shared<engine::Sprite>(0, 0);
            layer->makeGraphic(W, H, def.Color);
            layer->scrollFactor = {0, 0};
        } else if (def.type == BackDef::TYPE_PIPES) {
            std::shared_ptr<engine::TileBlock> pipe;
            // Even odds between one vertical and one horizontal pipe at a random place, each
            // reaching 32 pixels past the room at both ends.
            if (random.floatIn(0, 100) < 50) {
                const int px = random.intIn(-16, W + 16);
                pipe = std::make_shared<engine::TileBlock>(px, -32, 8, H + 64);
                pipe->loadTiles("assets/images/pipes_v.png", 8, 8, 0);
            } else {
                const int py = random.intIn(-16, H + 16);
                pipe = std::make_shared<engine::TileBlock>(-32, py, W + 64, 8);
                pipe->loadTiles("assets/images/pipes_h.png", 8, 8, 0);
            }
            // The vertical factor is kept between 0.6 and 1, so pipes lag less vertically than
            // sideways: f 0.5 gives 0.5 across and 0.8 down.
            pipe->scrollFactor = {f, f * 0.4 + 0.6};
            layer = pipe;
        } else {
            const int b = def.height != 0 ? def.height : H;
            const int xo = random.intIn(-def.tileWidth, 0);
            // The random start to the left varies the pattern between visits, and the width makes
            // up for it. With W 320, xo -16 and f 0.5 the block is 504 pixels wide.
            const int w = engine::toInt((W - xo) * (f + 1));
            int y = 0;
            // Solid layers are stepped so that farther ones stand higher. With H 240, b 80 and
            // three layers, y is 120, 140 and 160, and the nearest ends exactly at the room's
            // bottom.
            if (def.type == BackDef::TYPE_SOLID) y = engine::toInt(H - 0.75 * b - 0.25 * b * (n - k + 1));
            auto block = std::make_shared<engine::TileBlock>(xo, y, w, b);
            block->loadTiles(def.ImgSet.value_or(""), def.tileWidth, def.tileHeight, def.Empties);
            // Farther layers are darker; the farthest come out as black silhouettes.
            block->colorTransform((f - 0.2) * def.tint[0], (f - 0.2) * def.tint[1], (f - 0.2) * def.tint[2], 1);
            block->scrollFactor.x = f;
            layer = block;
        }
        Level::lyrBackEffects->add(layer);
        effects.push_back(layer);
    }
}

// The members are moved out first, so the layer is already empty while they are destroyed and a
// destroy that touches the layer cannot disturb the loop. The group itself stays for the next
// room.
void Room::clearLayer(engine::Group& layer) {
    auto members = std::move(layer.members);
    layer.members.clear();
    for (auto& m : members)
        if (m) m->destroy();
}

// With restore set, the grids return to the copies saved at the last clear without restore;
// otherwise the current grids become those copies. def should be the definition this room was
// built from.
void Room::clearRoom(bool restore, RoomDef& def) {
    engine::Camera& camera = engine::G::camera();
    camera.flash(0xFFFFFFFF, 1.0, {}, true);
    camera.follow(Level::_p, engine::FollowStyle::LOCKON, 0);

    // Whole copies: a restart takes back what was taken since the room was
    // entered; leaving keeps it for the next entry.
    if (restore) {
        def.TreasureDefs = def.oTreasureDefs;
        def.BreakDefs = def.oBreakDefs;
        def.EnemyDefs = def.oEnemyDefs;
    } else {
        def.oTreasureDefs = def.TreasureDefs;
        def.oBreakDefs = def.BreakDefs;
        def.oEnemyDefs = def.EnemyDefs;
    }

    effects.clear();
    // The agent no longer rides anything of this room.
    if (Level::_p) Level::_p->elevator.reset();
    treasures.clear();
    enemies.clear();
    doors.clear();

    // The effect object lives in the state itself, not in a layer: take it
    // out, or every visit would leave one more dead effect behind.
    if (effect) {
        effect->kill();
        // Removed before it is destroyed, so the state never holds a destroyed object; the effect
        // member keeps it alive in between.
        if (engine::G::hasGame() && engine::G::game().state()) engine::G::game().state()->remove(effect.get(), true);
        effect->destroy();
    }
    if (mapBack) mapBack->kill();
    if (mapWalls) mapWalls->kill();
    if (mapWater) mapWater->kill();

    for (auto& b : Level::_pBullets)
        if (b) b->destroy();
    Level::_pBullets = {};
    for (auto& b : Level::_pickups)
        if (b) b->destroy();
    Level::_pickups = {};

    // Lists the layers by address, and one that was never created is skipped. A new layer for room
    // content has to be added here, or its objects stay on into the next room. The HUD layer is
    // left out because the power meter in it must survive.
    for (const auto* layer :
         {&Level::lyrBackEffects, &Level::lyrEffectsBack, &Level::lyrBack, &Level::lyrWalls,
          &Level::lyrBossWalls, &Level::lyrBossBack, &Level::lyrBossParts, &Level::lyrBreaks,
          &Level::lyrDoors, &Level::lyrRainbow, &Level::lyrStuff2, &Level::lyrBoss,
          &Level::lyrStuff, &Level::lyrPickups, &Level::lyrBullets, &Level::lyrPBullets,
          &Level::lyrBossFront, &Level::lyrBossFrontParts, &Level::lyrBossWallsFront, &Level::lyrWater,
          &Level::lyrSplashes, &Level::lyrEffectsFront, &Level::lyrSparks, &Level::lyrDust,
          &Level::lyrEmitters})
        if (*layer) clearLayer(**layer);
}

// Keeps the world bounds to the view plus a 16-pixel margin, limited by the map. At scroll x 0 the
// left edge would be -16 and is clamped to the map's 0; a 320-pixel view asks for a width of 352,
// but a 256-pixel map gives 256. It reads the camera's scroll, so the camera must be placed first.
void Room::fixWorldBounds() const {
    if (!mapBack) return;
    const engine::Tilemap& map = *mapBack;
    const engine::Camera& camera = engine::G::camera();
    engine::Rect& bounds = engine::worldBounds();
    bounds.x = std::clamp(camera.scroll.x - 16, map.x, map.x + map.width);
    bounds.y = std::clamp(camera.scroll.y - 16, map.y, map.y + map.height);
    bounds.width = std::min(double(engine::G::game().width() + 32), map.width);
    bounds.height = std::min(double(engine::G::game().height() + 32), map.height);
}
