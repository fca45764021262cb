/*
 * Turns rooms drawn as text into RoomDef objects and runs a PlayState on the headless game so that
 * tests can enter them. Each layer is cut from the same drawing by layerText, which makeRoom calls
 * with the characters that layer knows. SetUp must have run before enter or the input helpers,
 * since they work on the state and game it creates.
 */
#include "level_fixture.hpp"

#include "engine/assets.hpp"
#include "level/Player.hpp"
#include "shell/DefaultAssetLibrary.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"
#include "startup/Startup.hpp"

namespace level_fixture {

// chars and values run in parallel, so values needs an entry for each character. The row "#.#"
// with "#" and {20} becomes "20,0,20"; an empty chars gives a grid of zeros.
std::string layerText(const std::vector<std::string>& rows, const std::string& chars, const std::vector<int>& values) {
    std::string out;
    for (const std::string& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out += ',';
            const auto at = chars.find(row[c]);
            out += std::to_string(at == std::string::npos ? 0 : values[at]);
        }
        out += "\r\n";
    }
    return out;
}

std::shared_ptr<RoomDef> makeRoom(const RoomDraw& d) {
    // Start cell as column and row; both stay -1 without an 'S', and with several the last one
    // wins.
    double sx = -1, sy = -1;
    bool water = false;
    for (std::size_t r = 0; r < d.rows.size(); ++r)
        for (std::size_t c = 0; c < d.rows[r].size(); ++c) {
            if (d.rows[r][c] == 'S') sx = double(c), sy = double(r);
            if (d.rows[r][c] == '~' || d.rows[r][c] == 'w') water = true;
        }
    std::optional<std::string> waterMap;
    if (water) waterMap = layerText(d.rows, "~w", {1, 2});
    return std::make_shared<RoomDef>(
        d.number, layerText(d.rows, "", {}), "assets/images/tileset_outside.png", layerText(d.rows, "#", {20}),
        "assets/images/tileset_outside.png", layerText(d.rows, "crheg", {1, 2, 6, 5, 7}),
        layerText(d.rows, "EFT", {1, 18, 10}), d.doors, layerText(d.rows, "B8", {3, 8}),
        std::make_shared<BackList>(), Globals::MUSIC_WIND, 5, d.effect, sx, sy, d.boss, waterMap);
}

void LevelTest::SetUp() {
    Globals::staticInit();
    PlayState::staticInit();
    UIControl::staticInit();
    Startup::install();
    engine::Assets::registerLibrary("default", std::make_shared<DefaultAssetLibrary>());
    Globals::initKeys();
    Globals::StartLevel = startLevel_;
    Globals::playingAs = character_;
    // The level and agent are set before this because the factory builds the PlayState; it also
    // stores the pointer that the assertion below compares with the running state.
    game_ = std::make_unique<testing_support::HeadlessGame>([this] {
        state = std::make_shared<PlayState>();
        return state;
    });
    game_->steps(1);
    ASSERT_EQ(game_->game().state(), state.get());
}

void LevelTest::TearDown() {
    // The game goes first, while the asset library is still registered.
    game_.reset();
    state.reset();
    engine::Assets::unregisterLibrary("default");
    PlayState::staticInit();
    Globals::staticInit();
}

void LevelTest::enter(const RoomDraw& draw, int door) {
    auto def = makeRoom(draw);
    // Rooms are indexed by number, so room 40 needs 41 slots. A definition already in the slot is
    // replaced.
    if (PlayState::rooms.size() <= static_cast<std::size_t>(draw.number)) PlayState::rooms.resize(draw.number + 1);
    PlayState::rooms[static_cast<std::size_t>(draw.number)] = def;
    state->SwitchRooms(draw.number, door);
}

void LevelTest::key(int code, bool down) {
    game_->game().handleEvent({down ? engine::InputEvent::KEY_DOWN : engine::InputEvent::KEY_UP, code});
}

void LevelTest::tap(int control) {
    // Looked up once, so the release matches the press even if the step between changes the
    // binding.
    const int code = Globals::keyBind(control);
    key(code, true);
    steps(1);
    key(code, false);
    steps(1);
}

void LevelTest::click(double x, double y) {
    // The headless window is the view at zoom 1.
    game_->mouseMove(x + 0.5, y + 0.5);
    steps(1);
    game_->mouseButton(true);
    steps(1);
    game_->mouseButton(false);
    steps(1);
}

}  // namespace level_fixture
