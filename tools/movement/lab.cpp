/*
 * Puts the game's own Player into a small room built from rows of text and drives it frame by
 * frame with key events. Constructing a Lab fills the game's globals, builds the state and runs
 * one step; after that a caller places the player, holds controls, steps, and reads the result
 * from the player or its floor contact. The layers, shots and powers live in PlayState's statics,
 * which the constructor sets and the destructor clears, so two labs must not be alive at once.
 * Pictures are optional: the room starts in flat colours and can be dressed before a view is
 * taken.
 */
#include "lab.hpp"

#include <algorithm>

#include "engine/assets.hpp"
#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/renderer.hpp"
#include "engine/state.hpp"
#include "engine/tilemap.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace movement {

namespace {

// The level state's frame, reduced to what moves the player: the elevator
// contact, the wall collision, then the layers' updates.
class LabState : public engine::State {
public:
    // In the text '#' is wall, '~' and '=' are water codes 1 and 2, '^' is an elevator, and any
    // other character is open. Short rows are filled with blanks, because both maps need the same
    // number of cells in each row.
    LabState(const Rows& rows, int cols) : rows_(rows), cols_(cols) {
        std::string walls, water;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            std::string line = rows[static_cast<std::size_t>(r)];
            line.resize(static_cast<std::size_t>(cols), ' ');
            for (int c = 0; c < cols; ++c) {
                const char ch = line[static_cast<std::size_t>(c)];
                walls += ch == '#' ? "1" : "0";
                water += ch == '~' ? "1" : ch == '=' ? "2" : "0";
                if (c + 1 < cols) {
                    walls += ',';
                    water += ',';
                }
                // The box joins only the elevators group, which is not added to the state; it is
                // there for the overlap test alone and leaves its cell open in the wall map.
                if (ch == '^') {
                    // An elevator's touch box: the bottom 3 px of its cell, 1 px in.
                    elevators->add(std::make_shared<engine::Object>(8.0 * c + 1, 8.0 * r + 5, 6, 3));
                }
            }
            walls += "\r\n";
            water += "\r\n";
        }
        // Flat sheets with one 8 px tile per code: two for the walls (0 and 1), three for the
        // water (0 to 2).
        auto tiles = engine::Graphics::solid(16, 8, 0xFF3C4157);
        map = std::make_shared<engine::Tilemap>();
        map->loadMapFromCSV(walls, tiles, 8, 8, 1, 1, "lab walls");
        waterMap = std::make_shared<engine::Tilemap>();
        waterMap->loadMapFromCSV(water, engine::Graphics::solid(24, 8, 0x805CA8EE), 8, 8, 1, 1, "lab water");
        add(map);
        PlayState::lyrWater = std::make_shared<engine::Group>();
        PlayState::lyrWater->add(waterMap);
        PlayState::lyrGun = std::make_shared<engine::Group>();
        playerLayer = std::make_shared<engine::Group>();
        add(playerLayer);
        add(PlayState::lyrGun);
        add(PlayState::lyrWater);
        // The agent's shots and hit boxes fly here (no contacts in the lab).
        PlayState::lyrPBullets = std::make_shared<engine::Group>();
        add(PlayState::lyrPBullets);
        // Reaches 64 px beyond the room on each side, hence 128 more in width and height.
        engine::worldBounds() = {-64, -64, 8.0 * cols + 128, 8.0 * rows.size() + 128};
    }

    void update(double elapsed) override {
        // The player is set only after the state has been constructed, so it can still be null
        // here.
        if (player) {
            // Cleared each frame and set again by a contact, so the flag drops as soon as the
            // player leaves. The elevator pointer is not cleared and is meaningful only while the
            // flag is set.
            player->onElevator = false;
            engine::overlap(*player, *elevators, [this](engine::Object&, engine::Object& lift) {
                player->onElevator = true;
                player->elevator = std::static_pointer_cast<engine::Object>(lift.shared_from_this());
            });
            // Runs before the base update, so that update already sees this frame's wall contacts.
            engine::collide(*player, *map);
        }
        engine::State::update(elapsed);
    }

    void dress() {
        // The mountain rock: a tile per set of solid neighbours (up 1, right 2,
        // down 4, left 8), the room's edge counting as rock.
        static const int masks[16] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        // Reads the rows as given, not the padded copies, so a cell past the end of a short row
        // has to be tested for and counts as open.
        auto solid = [&](int c, int r) {
            if (r < 0 || c < 0 || r >= static_cast<int>(rows_.size()) || c >= cols_) return true;
            const std::string& line = rows_[static_cast<std::size_t>(r)];
            return static_cast<std::size_t>(c) < line.size() && line[static_cast<std::size_t>(c)] == '#';
        };
        std::string walls;
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
            for (int c = 0; c < cols_; ++c) {
                int tile = 0;
                if (solid(c, r)) {
                    // A floor cell with rock to the right, below and left but open above gives 2 +
                    // 4 + 8 = 14, so tile 19. Rock on all four sides gives 15 and takes tile 21
                    // instead of the table's last entry.
                    const int mask = (solid(c, r - 1) ? 1 : 0) | (solid(c + 1, r) ? 2 : 0) | (solid(c, r + 1) ? 4 : 0) |
                                     (solid(c - 1, r) ? 8 : 0);
                    tile = mask == 15 ? 21 : masks[mask];
                }
                walls += std::to_string(tile);
                if (c + 1 < cols_) walls += ',';
            }
            walls += "\r\n";
        }
        // Reloads the existing map object instead of making a new one, so the state's layer and
        // the collision call keep working with it.
        map->loadMapFromCSV(walls, engine::Graphics::get("assets/images/tileset_outside.png"), 8, 8, 1, 5,
                            "lab walls");
        std::vector<std::optional<engine::SpecialTile>> ripples;
        // One entry per cell in the map's own order: code 1 cycles through frames 0 to 3, code 2
        // stays on frame 4, and open cells have none.
        for (int v : waterMap->data()) {
            if (v == 1) ripples.push_back(engine::SpecialTile{1, {0, 1, 2, 3}, 4, true});
            else if (v == 2) ripples.push_back(engine::SpecialTile{2, {4}, 4, true});
            else ripples.push_back(std::nullopt);
        }
        // Loading takes text, so the present codes are written back out first, before the load
        // replaces them.
        std::string text;
        for (int r = 0; r < waterMap->heightInTiles(); ++r) {
            for (int c = 0; c < waterMap->widthInTiles(); ++c) {
                text += std::to_string(waterMap->getTile(c, r));
                if (c + 1 < waterMap->widthInTiles()) text += ',';
            }
            text += "\r\n";
        }
        waterMap->loadMapFromCSV(text, engine::Graphics::get("assets/images/water2.png"), 8, 8, 1, 1, "lab water");
        waterMap->setSpecialTiles(std::move(ripples));
        engine::G::camera().bgColor = 0xFF5CA8EE;
    }

    std::shared_ptr<engine::Tilemap> map, waterMap;
    std::shared_ptr<engine::Group> elevators = std::make_shared<engine::Group>();
    std::shared_ptr<engine::Group> playerLayer;
    std::shared_ptr<Player> player;

private:
    Rows rows_;
    int cols_;
};

// The cast is unchecked; it holds because the game's factory makes nothing but a LabState.
LabState* labState(engine::Game& g) { return static_cast<LabState*>(g.state()); }

}  // namespace

Lab::Lab(const Rows& rows, int character, const std::vector<bool>& powers) {
    rows_ = static_cast<int>(rows.size());
    for (const auto& r : rows) cols_ = std::max(cols_, static_cast<int>(r.size()));
    // Set before the game exists, so the Player is created with these values in place.
    Globals::playingAs = character;
    Globals::Freeze = false;
    Globals::PFreeze = false;
    Globals::resetKeys();
    PlayState::EnabledPowers = powers;
    platform_.createWindow(engine::WindowSpec{});
    // rows is copied into the factory but cols_ is read through this, so the widest row must have
    // been found by now.
    game_ = std::make_unique<engine::Game>(platform_, engine::GameConfig{}, [rows, this] {
        auto s = std::make_shared<LabState>(rows, cols_);
        s->player = std::make_shared<Player>(0, 0);
        s->player->health = Globals::MaxHealth;
        s->playerLayer->add(s->player);
        return s;
    });
    // The first step makes the lab current; the player is placed afterwards.
    game_->step();
    place(0, 0);
}

Lab::~Lab() {
    // The game goes first, while the layers its state works with still exist. The statics outlive
    // the lab, so leftover shots or powers would otherwise reach the next one.
    game_.reset();
    PlayState::lyrWater.reset();
    PlayState::lyrGun.reset();
    PlayState::lyrPBullets.reset();
    PlayState::_pBullets.clear();
    PlayState::EnabledPowers.clear();
}

Player& Lab::player() { return *labState(*game_)->player; }

// Sets last along with the position, so the move does not look like one frame's travel from the
// old spot, and stops the player.
void Lab::place(double x, double y) {
    Player& p = player();
    p.x = x;
    p.y = y;
    p.last = {x, y};
    p.velocity = {0, 0};
}

// row is the cell the feet are in, not the floor below it: column 3, row 5 gives x = 25.5 and feet
// at y = 48, the top of row 6.
void Lab::stand(int column, int row) { place(8.0 * column + 1.5, 8.0 * row + 8 - player().height); }

// Takes the full set of controls to be down, not additions; an empty list releases everything.
// Only differences from held_ are sent, releases first, so a control that stays held causes no
// second key press.
void Lab::hold(const std::vector<int>& controls) {
    for (int c : held_)
        if (std::find(controls.begin(), controls.end(), c) == controls.end())
            game_->handleEvent({engine::InputEvent::KEY_UP, Globals::keyBind(c)});
    for (int c : controls)
        if (std::find(held_.begin(), held_.end(), c) == held_.end())
            game_->handleEvent({engine::InputEvent::KEY_DOWN, Globals::keyBind(c)});
    held_ = controls;
}

void Lab::step(int n) {
    for (int i = 0; i < n; ++i) game_->step();
}

bool Lab::onFloor() const {
    // The contacts of the last step: the update moved them to wasTouching.
    return (labState(*game_)->player->wasTouching & engine::side::FLOOR) != 0;
}

void Lab::dress() { labState(*game_)->dress(); }

// Renders the state as it stands, without advancing the game.
std::shared_ptr<engine::Image> Lab::view() {
    game_->render();
    return platform_.renderer().readView();
}

// Steps before testing, so even a player already at rest takes one step, and a limit of 0 returns
// false. The velocity test rejects the start of a jump, when the floor contact may still be
// recorded while the player is moving up.
bool Lab::settle(int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        step();
        if (onFloor() && player().velocity.y >= 0) return true;
    }
    return false;
}

}  // namespace movement
