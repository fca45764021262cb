/*
 * Runs the title card and the world map as one state. Each frame updateTitle waits until
 * Globals::JustCleared is set, by the start input or by an earlier menu, and then has buildMap add
 * the map. From there updateMap serves the map, whose path buttons FixPathButtons makes anew from
 * the progress in Globals before setControls gives the cursor its list. A change of map,
 * difficulty or unlocks has to go through that pair in that order. The actions that start a game
 * write their choice into Globals first, and the next state is made when the camera's fade ends.
 */
#include "screens/MenuState.hpp"

#include <algorithm>

#include "engine/color.hpp"
#include "engine/game.hpp"
#include "level/ExplosionPart.hpp"
#include "level/PlayState.hpp"
#include "screens/ConfigState.hpp"
#include "screens/GameClearMessage.hpp"
#include "screens/MedalsState.hpp"
#include "screens/SecretIntroState.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

namespace {

// The gleam: the logo alone for 68 frames, the 8 frames of light, 30 more.
std::vector<int> shineFrames() {
    // Together 68 + 8 + 30 = 106 entries, so at the 30 frames a second create asks for, one loop
    // lasts about 3.5 seconds.
    std::vector<int> frames(68, 0);
    for (int f = 1; f <= 8; ++f) frames.push_back(f);
    frames.insert(frames.end(), 30, 0);
    return frames;
}

// Indexed by the numeric value of PathLook, so the order must stay green, red, grey.
const char* const PATH_IMAGES[] = {"assets/images/path_button_green.png", "assets/images/path_button_red.png",
                                   "assets/images/path_button_grey.png"};
constexpr int PATH_FRAME = 6;

// How a map looks for its progress: the first row whose level is cleared
// (-1: always) gives the path picture, the three buttons and the arrow.
struct MapRow {
    int cleared;  // level index that must be cleared, -1 for the last row
    const char* path;
    MenuState::PathLook looks[3];
    bool arrow;
    double arrowX, arrowY;
};
using L = MenuState::PathLook;
// The first index is _mapShown. The rows of a map run from most to least progress because
// FixPathButtons takes the first one that fits; in the opposite order the -1 row would win every
// time. Each path name must be an animation that buildMap adds to _MapPath.
const MapRow MAP_ROWS[2][4] = {
    {
        {2, "three", {L::GREEN, L::GREEN, L::GREEN}, false, 0, 0},
        {1, "two", {L::GREEN, L::GREEN, L::RED}, true, 64, 60},
        {0, "one", {L::GREEN, L::RED, L::GREY}, true, 61, 36},
        {-1, "none", {L::RED, L::GREY, L::GREY}, true, 25, 21},
    },
    {
        {5, "four", {L::GREEN, L::GREEN, L::GREEN}, false, 0, 0},
        {4, "four", {L::GREEN, L::GREEN, L::RED}, true, 124, 20},
        {3, "four", {L::GREEN, L::RED, L::GREY}, true, 70, 24},
        {-1, "four", {L::RED, L::GREY, L::GREY}, true, 33, 33},
    },
};

// Tooltip lines by index: levels 1-6, the boss rush, the agent selector.
const std::array<std::array<const char*, 3>, 8> TOOLTIPS = {{
    {"Level 1", "Frigid Caldera", ""},
    {"Level 2", "Subterranean", "Jungle"},
    {"Level 3", "Geothermal", "Complex"},
    {"Level 4", "Escape", "Rocket"},
    {"Level 5", "Lunar", "Surface"},
    {"Level 6", "Sublunar", "Labyrinth"},
    {"Boss Rush", "Challenge", ""},
    {"", "Switch Agent", ""},
}};
// Positions of the last two rows of TOOLTIPS. A row inserted before them shifts both, and the rows
// before them must stay equal to the level indices 0-5.
constexpr int TOOLTIP_BOSS_RUSH = 6, TOOLTIP_AGENT = 7;

// The edges count as inside, so a point on the border shared by two touching objects is within
// both.
bool within(const engine::Object& o, double x, double y) {
    return o.x <= x && x <= o.x + o.width && o.y <= y && y <= o.y + o.height;
}

}  // namespace

// The levels run on without a gap, 0-2 and then 3-5. updateToolTip relies on this: it adds 0 or 3
// to the button's index instead of reading the level from here.
const std::array<std::array<MenuState::PathSpot, 3>, 2> MenuState::PATH_SPOTS = {{
    {{{38, 24, 0}, {75, 39, 1}, {77, 63, 2}}},
    {{{46, 36, 3}, {83, 27, 4}, {137, 32, 5}}},
}};

// ---- Title card ----

void MenuState::create() {
    engine::Game& game = engine::G::game();
    // Keys and sounds are set up once for the whole run of the program; a menu opened later finds
    // the flag set and skips this.
    if (!Globals::initialized) {
        game.autoPause = false;
        Globals::initKeys();
        Globals::initSounds();
        Globals::initialized = true;
    }
    keystrokes.clear();
    _pathButtons.clear();
    lyrBack = std::make_shared<engine::Group>();

    // The second block starts 128 pixels right of and below the first, half of the 256 pixels a
    // block travels from BACKDROP_RESTART to BACKDROP_WRAP, so the two take turns jumping back.
    _back1 = std::make_shared<engine::TileBlock>(0, 0, BACKDROP_WIDTH, BACKDROP_HEIGHT);
    _back1->loadTiles(BACKDROP_IMAGE);
    _back2 = std::make_shared<engine::TileBlock>(BACKDROP_RESTART, BACKDROP_RESTART, BACKDROP_WIDTH, BACKDROP_HEIGHT);
    _back2->loadTiles(BACKDROP_IMAGE);
    // The two blocks leave a corner open for a second of every lap; wrapped
    // they always fill the view.
    _back1->wrap = _back2->wrap = true;
    add(_back1);
    add(_back2);

    // The limit matches the one in createExplosion, which reuses a finished emitter before it
    // builds another.
    _expls = std::make_shared<engine::Group>(MAX_EXPLOSIONS);
    add(_expls);

    _TitleCard = std::make_shared<engine::Sprite>(0, 0, LOGO_IMAGE);
    add(_TitleCard);
    _TitleShine = std::make_shared<engine::Sprite>(0, 0);
    _TitleShine->loadGraphic(SHINE_IMAGE, true, game.width(), game.height());
    _TitleShine->setAlpha(SHINE_ALPHA);
    _TitleShine->animation.add("normal", shineFrames(), 30, true);
    _TitleShine->animation.play("normal");
    add(_TitleShine);

    _titleStartMsg = std::make_shared<GameFont>(START_TEXT);
    // Twice the text's own height up from the bottom edge leaves a gap of one line below it.
    _titleStartMsg->setY(game.height() - 2 * _titleStartMsg->height);
    _titleStartMsg->screenCenter(1);
    add(_titleStartMsg);

    // The tooltip is made now and joins the state with the map.
    _tooltipTextA = std::make_shared<GameFont>("");
    _tooltipTextB = std::make_shared<GameFont>("");
    _tooltipTextC = std::make_shared<GameFont>("");
    int line = 0;
    for (auto& t : {_tooltipTextA, _tooltipTextB, _tooltipTextC}) {
        t->setY(TOOLTIP_Y[line++]);
        // A scroll factor of zero pins the lines to the view, whatever the camera does.
        t->scrollFactor = {0, 0};
    }
    _tooltipCompletedSilver = std::make_shared<engine::Sprite>(47, 102);
    _tooltipCompletedSilver->loadGraphic("assets/images/level_stars.png", true, 8, 8);
    _tooltipCompletedSilver->setFrame(0);
    _tooltipCompletedGold = std::make_shared<engine::Sprite>(105, 102);
    _tooltipCompletedGold->loadGraphic("assets/images/level_stars.png", true, 8, 8);
    _tooltipCompletedGold->setFrame(1);

    ToolTipShown = false;
    // The title phase comes first even when Globals::JustCleared is already set; in that case the
    // first update builds the map.
    _menuState = Phase::TITLE;
    _mapShown = 0;

    _txtVersion = std::make_shared<GameFont>(VERSION_TEXT, GameFont::FONT_ZEPTO);
    _txtVersion->setPosition(2, game.height() - _txtVersion->height - 2);
    _txtVersion->scrollFactor = {0, 0};
    add(_txtVersion);

    engine::G::camera().fade(Globals::OUR_BLACK, SCREEN_FADE, true);
    Globals::playMusic(Globals::MUSIC_INTRO);
}

// Its own order, not the screens' shared one: the tooltip reads the map's
// buttons after the members have updated them.
void MenuState::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    updateBackdrops(elapsed);
    if (_menu_counter > 0) _menu_counter -= elapsed;
    if (_menuState == Phase::TITLE) updateTitle(elapsed);
    // Not an else: updateTitle may have just built the map and moved the phase to MAP, and then
    // the map gets its first update in the same frame.
    if (_menuState >= Phase::MAP) updateMap(elapsed);
    checkForCodes(elapsed);
    engine::State::update(elapsed);
    if (_menuState == Phase::MAP) updateToolTip();
}

// Moves both blocks up and to the left by the same amount. At 20 pixels a second the way from 128
// to -128 takes 256 / 20 = 12.8 seconds, and the first block, which starts at 0, makes its first
// jump after 6.4.
void MenuState::updateBackdrops(double elapsed) {
    for (auto& b : {_back1, _back2}) {
        b->setPosition(b->x - BACKDROP_SPEED * elapsed, b->y - BACKDROP_SPEED * elapsed);
        if (b->y <= BACKDROP_WRAP) b->setPosition(BACKDROP_RESTART, BACKDROP_RESTART);
    }
}

void MenuState::updateTitle(double elapsed) {
    // The idle time counts from the menu's creation, whatever the player does.
    _secretTimer -= elapsed;
    if (_secretTimer <= 0)
        engine::G::camera().fade(Globals::OUR_BLACK, SCREEN_FADE, false,
                                 [this] { switchTo(std::make_shared<SecretIntroState>()); });
    // The return keeps the frame that builds the map from also firing an explosion or reading a
    // start input.
    if (Globals::JustCleared) {
        buildMap();
        return;
    }
    // The timer begins at 0, so the first explosion comes with the first title frame and the
    // others at least half a second apart.
    _exTimer -= elapsed;
    if (_exTimer <= 0) {
        _exTimer = EXPLOSION_EVERY;
        createExplosion();
    }
    UIControl::checkGamepad();
    // The device that starts the game decides how the map is first used: after a key or pad
    // release the tooltip follows the cursor, after a mouse release the pointer. When both are
    // released in one frame, the keys win.
    if (UIControl::wasJustReleased({Globals::KEY_JUMP, Globals::KEY_SHOOT, Globals::KEY_PAUSE})) {
        UIControl::mouseless = true;
        NextScreen();
    } else if (engine::G::mouse().justReleased()) {
        UIControl::mouseless = false;
        NextScreen();
    }
}

void MenuState::NextScreen() {
    if (_menu_counter > 0) return;
    // The map does not open here. The end of the flash sets Globals::JustCleared through
    // ScreenChange, and updateTitle acts on it at its next call.
    engine::G::camera().flash(START_FLASH, START_FLASH_TIME, [this] { ScreenChange(); });
}

void MenuState::ScreenChange() { Globals::JustCleared = true; }

// Looks through the group for a finished emitter to use again and builds a new one only when there
// is none. With three living and one finished, the finished one is revived; with three living and
// none finished, a fourth is built; with five living, nothing happens.
void MenuState::createExplosion() {
    int living = 0;
    std::shared_ptr<engine::Emitter> dead;
    for (auto& m : _expls->members) {
        auto e = std::dynamic_pointer_cast<engine::Emitter>(m);
        if (!e) continue;
        if (e->alive && e->exists)
            ++living;
        else if (!dead)
            dead = e;
    }
    if (living >= MAX_EXPLOSIONS) return;
    std::shared_ptr<engine::Emitter> e = dead;
    if (!e) {
        e = std::make_shared<engine::Emitter>(0, 0, MAX_EXPLOSIONS);
        e->particleFactory = [] { return std::make_shared<ExplosionPart>(); };
        // The emitter is filled in advance with as many particles as it may hold, so a burst has
        // them ready.
        for (int i = 0; i < MAX_EXPLOSIONS; ++i) e->add(std::make_shared<ExplosionPart>());
        e->lifespan.set(2);
        e->angle.set(0, 360);
        e->angularVelocity.set(0);
        e->speed.set(0, 40);
        e->launchMode = engine::LaunchMode::CIRCLE;
        e->launchAngle.set(0, 360);
        e->drag.set(2, 2, 5, 5);
    } else {
        // The launch settings were made when this emitter was built and are not set again.
        e->revive();
    }
    engine::Random& r = engine::G::random();
    const int x = r.intIn(0, engine::G::game().width());
    const int y = r.intIn(0, engine::G::game().height());
    e->setPosition(x, y);
    e->start(true);
    _expls->add(e);
}

// Keeps the latest single presses, oldest first, and compares their letters with CODE. Every press
// lives three seconds, so all thirteen must fall within that time: by the last one, the first must
// not have run out. Since all of them start with the same life and age together, the expired ones
// are always at the front.
void MenuState::checkForCodes(double elapsed) {
    for (auto& k : keystrokes) k.time -= elapsed;
    while (!keystrokes.empty() && keystrokes.front().time <= 0) keystrokes.erase(keystrokes.begin());

    // The last three letters do not occur in CODE, but they are recorded all the same, so pressing
    // one of these controls in the middle of the sequence spoils it.
    static constexpr std::array<std::pair<int, char>, 7> CONTROLS = {{{Globals::KEY_LEFT, 'l'},
                                                                      {Globals::KEY_RIGHT, 'r'},
                                                                      {Globals::KEY_UP, 'u'},
                                                                      {Globals::KEY_DOWN, 'd'},
                                                                      {Globals::KEY_JUMP, 'j'},
                                                                      {Globals::KEY_SHOOT, 's'},
                                                                      {Globals::KEY_PAUSE, 'p'}}};
    int pressed = 0;
    char letter = 0;
    for (auto [control, l] : CONTROLS)
        if (UIControl::wasJustPressed({control})) {
            ++pressed;
            letter = l;
        }
    // Two controls in one frame are no keystroke at all.
    if (pressed != 1) return;
    keystrokes.push_back({letter, KEYSTROKE_LIFE});
    // One press is added per call, so removing one is enough to keep the limit. The limit equals
    // the length of CODE: a wrong press followed by the thirteen right ones makes fourteen, the
    // wrong one drops out and the sequence still counts.
    if (keystrokes.size() > MAX_KEYSTROKES) keystrokes.erase(keystrokes.begin());
    const std::string typed = keystrokeLetters();
    const std::string code = CODE;
    // Only the end of what was typed has to match. The length test comes first because the
    // subtraction is unsigned and would wrap round for a shorter input.
    if (typed.size() < code.size() || typed.compare(typed.size() - code.size(), code.size(), code) != 0) return;
    // Emptied so that the sequence must be entered in full again before it can act a second time.
    keystrokes.clear();
    Globals::unlockAll();
    // On the title card there is nothing to rebuild: the map built later shows it.
    if (_menuState == Phase::MAP) rebuildMapButtons();
}

std::string MenuState::keystrokeLetters() const {
    std::string s;
    for (auto& k : keystrokes) s.push_back(k.key);
    return s;
}

// ---- Building the map ----

std::shared_ptr<GameFontButton> MenuState::makeButton(double x, double y, const char* image, int frameW, int frameH,
                                                      std::function<void()> click) {
    // The button belongs to no group yet. The caller adds it, to lyrBack or to the state itself,
    // and so chooses its layer.
    auto b = std::make_shared<GameFontButton>(x, y, std::nullopt, std::move(click), -1);
    b->loadGraphic(image, true, frameW, frameH);
    return b;
}

// Makes each piece of the map once, on top of the title card's members. FixPathButtons and
// setControls use the selector and the buttons without null checks, so all those they touch must
// exist before the first call of each.
void MenuState::buildMap() {
    engine::Game& game = engine::G::game();
    _menuState = Phase::BUILDING_MAP;
    _TitleCard->visible = false;
    _TitleShine->visible = false;
    add(lyrBack);

    _MapBack = std::make_shared<engine::Sprite>(0, 0);
    _MapBack->loadGraphic("assets/images/Map_mockup.png", true, 160, 87);
    _MapBack->animation.add("normal", {0, 1, 2}, 5, true);
    _MapBack->animation.add("space", {3, 4, 5}, 5, true);
    _MapBack->animation.play("normal");
    _MapPath = std::make_shared<engine::Sprite>(0, 0);
    _MapPath->loadGraphic("assets/images/Map_path_mockup.png", true, 160, 87);
    const char* const PATH_NAMES[] = {"none", "one", "two", "three", "four"};
    // One still frame per name, in the order of the sheet; these are the names MAP_ROWS refers to.
    for (int i = 0; i < 5; ++i) _MapPath->animation.add(PATH_NAMES[i], {i}, 30, false);
    _MapPath->animation.play("none");
    lyrBack->add(_MapBack);
    lyrBack->add(_MapPath);
    _MapOverlay = std::make_shared<engine::Sprite>(0, 0, "assets/images/menu_frame.png");
    lyrBack->add(_MapOverlay);
    // This sprite is not added to the layer itself: it is the source that _screenGlitch draws with
    // the effect applied.
    _MapScreen = std::make_shared<engine::Sprite>(0, 0, "assets/images/menu_screen.png");
    _glitch = std::make_shared<engine::GlitchEffect>(0, 1, 0.05, engine::GlitchEffect::Direction::HORIZONTAL);
    _screenGlitch = std::make_shared<engine::EffectSprite>(_MapScreen,
                                                           std::vector<std::shared_ptr<engine::SpriteEffect>>{_glitch});
    lyrBack->add(_screenGlitch);
    _arrow = std::make_shared<engine::Sprite>(0, 0);
    _arrow->loadGraphic("assets/images/map_arrow.png", true, 12, 12);
    _arrow->animation.add("normal", {0, 1}, 2, true);
    _arrow->animation.play("normal");
    lyrBack->add(_arrow);

    _changeMapButton = makeButton(133, 62, "assets/images/next_map_button.png", 16, 16, [this] { changeMap(); });
    _changeMapButton->setAlpha(BUTTON_ALPHA);
    // One picture serves both directions: as it is for the way to the second map, mirrored for the
    // way back.
    _changeMapButton->setFacingFlip(engine::side::LEFT, true, false);
    _changeMapButton->setFacingFlip(engine::side::RIGHT, false, false);
    _changeMapButton->setFacing(engine::side::RIGHT);
    lyrBack->add(_changeMapButton);
    _bossRushButton = makeButton(10, 10, "assets/images/boss_rush_button.png", 16, 16, [this] { bossRush(); });
    _bossRushButton->setAlpha(BUTTON_ALPHA);
    lyrBack->add(_bossRushButton);

    _charSelect = std::make_shared<CharSelect>();
    _charSelect->setX(10);
    _charSelect->setY(59);
    add(_charSelect);
    // The selector starts on the agent last played, without its flash.
    _charSelect->showAgent(Globals::playingAs);
    _charSelect->visible = Globals::unlockedSting();

    // Has to come before FixPathButtons, which reads the progress of _selectedMode.
    if (Globals::needsFirstRun()) {
        _selectedMode = 0;
        Globals::firstRunSetup();
    }

    // Three objects share this spot: the display shows the difficulty, the transparent button of
    // the same size takes the clicks, and the shield covers them while hard mode is locked.
    _diffShield = std::make_shared<engine::Sprite>(7, 90, "assets/images/diff_cover.png");
    _diffButton = std::make_shared<GameFontButton>(7, 89, std::nullopt, [this] { toggleDiff(); }, -1);
    _diffButton->makeGraphic(31, 30, engine::colors::TRANSPARENT);
    _diffDisplay = std::make_shared<engine::Sprite>(7, 89);
    _diffDisplay->loadGraphic("assets/images/diff_display.png", true, 31, 30);
    _diffDisplay->animation.add("easy", {0}, 30, false);
    _diffDisplay->animation.add("hard", {1}, 30, false);
    _diffDisplay->animation.play("easy");
    lyrBack->add(_diffDisplay);
    lyrBack->add(_diffButton);
    lyrBack->add(_diffShield);

    // The map of the easy progress: three levels cleared on easy open the second map.
    _mapShown = Globals::levelCleared(0, 2) ? 1 : 0;
    FixPathButtons();

    _medalsButton = makeButton(122, 89, "assets/images/medals_button.png", 31, 14, [this] { clickMedals(); });
    lyrBack->add(_medalsButton);
    _configButton = makeButton(122, 105, "assets/images/config_button.png", 31, 14, [this] { clickConfig(); });
    lyrBack->add(_configButton);
    for (auto& t : {_tooltipTextA, _tooltipTextB, _tooltipTextC}) {
        t->visible = false;
        add(t);
    }
    _tooltipCompletedSilver->visible = false;
    _tooltipCompletedGold->visible = false;
    add(_tooltipCompletedSilver);
    add(_tooltipCompletedGold);
    _closeButton = makeButton(game.width() - 14, 2, "assets/images/close_button.png", 12, 12, [this] { exitGame(); });
    _closeButton->visible = game.isFullscreen();
    add(_closeButton);

    setControls();
    // Restores the difficulty used last. The buttons made above were for _selectedMode as it stood
    // then; either call sets mode and picture together and makes the buttons again to match.
    if (Globals::CurrentDifficulty == 0)
        ChangeToEasy();
    else
        ChangeToHard();
    _menuState = Phase::MAP;
}

// Throws away the path buttons and builds three new ones for the map and difficulty shown, after
// switching the other buttons on or off by what is unlocked. The cursor's list still holds the old
// buttons afterwards, so setControls must follow.
void MenuState::FixPathButtons() {
    const int m = _selectedMode;
    for (auto& b : _pathButtons) {
        b->kill();
        // Taken out of the layer before it is destroyed, so that the layer never holds a destroyed
        // button.
        lyrBack->remove(b.get());
        b->destroy();
    }
    _pathButtons.clear();
    _pathLooks.clear();

    const bool sting = Globals::unlockedSting();
    _charSelect->visible = sting;
    _charSelect->setExists(sting);
    const bool nextMap = Globals::levelCleared(m, 2);
    // Both flags go together: visible alone would hide the button but leave it active.
    _changeMapButton->visible = _changeMapButton->exists = nextMap;
    const bool rush = Globals::unlockedBossRush();
    _bossRushButton->visible = _bossRushButton->exists = rush;
    const bool hard = Globals::unlockedHardMode();
    _diffShield->visible = !hard;
    _diffButton->exists = hard;
    _diffDisplay->visible = hard;

    if (_mapShown == 0) {
        if (_changeMapButton->visible) _changeMapButton->setFacing(engine::side::RIGHT);
        _MapBack->animation.play("normal");
    } else {
        _changeMapButton->setFacing(engine::side::LEFT);
        _MapBack->animation.play("space");
        _MapPath->animation.play("four");
    }

    const auto& rows = MAP_ROWS[_mapShown];
    // On the first map with levels 0 and 1 cleared but not 2, the test for 2 fails and the one for
    // 1 holds: path "two", two green buttons, a red third and the arrow at (64, 60). Only the
    // highest cleared level counts; gaps below it still show green.
    const MapRow* row = &rows[3];
    for (const MapRow& r : rows)
        if (r.cleared < 0 || Globals::levelCleared(m, r.cleared)) {
            row = &r;
            break;
        }
    _MapPath->animation.play(row->path);
    _arrow->visible = row->arrow;
    if (row->arrow) _arrow->setPosition(row->arrowX, row->arrowY);

    for (int i = 0; i < 3; ++i) {
        const PathSpot& spot = PATH_SPOTS[static_cast<size_t>(_mapShown)][static_cast<size_t>(i)];
        const PathLook look = row->looks[i];
        std::function<void()> click;
        if (look == PathLook::GREY)
            click = [this] { PathNone(); };
        else
            click = [this, i] { pathClick(i); };
        auto b = makeButton(spot.x, spot.y, PATH_IMAGES[static_cast<int>(look)], PATH_FRAME, PATH_FRAME,
                            std::move(click));
        if (look == PathLook::RED) {
            b->animation.add("blink", {0, 1}, 10, true);
            // Only the normal status blinks; the button's other statuses keep their own look.
            b->statusAnimations[GameFontButton::NORMAL] = "blink";
        }
        lyrBack->add(b);
        _pathButtons.push_back(b);
        // Kept in step with _pathButtons, entry by entry; setControls reads the two side by side.
        _pathLooks.push_back(look);
    }
}

// Gives the cursor the path buttons that are not grey, then the seven fixed buttons whether
// visible or not. With looks green, red and grey the list has 2 + 7 = 9 entries.
void MenuState::setControls() {
    UIControl::unload();
    std::vector<std::shared_ptr<GameFontButton>> list;
    // A grey button is never in the cursor's reach.
    for (size_t i = 0; i < _pathButtons.size(); ++i)
        if (_pathLooks[i] != PathLook::GREY) list.push_back(_pathButtons[i]);
    for (auto& b : {_bossRushButton, _changeMapButton, _diffButton, _medalsButton, _configButton, _closeButton,
                    _charSelect->btn})
        list.push_back(b);
    attachButtons(list);
}

void MenuState::rebuildMapButtons() {
    // Must come first, since setControls reads the buttons and looks it leaves behind.
    FixPathButtons();
    setControls();
}

// ---- The map, each frame ----

void MenuState::updateMap(double elapsed) {
    checkUnlocks();
    UIControl::checkControls(elapsed);
    // Asked every frame because full screen can be switched while the map is open.
    _closeButton->visible = engine::G::game().isFullscreen();
    updateGlitch(elapsed);
}

// Level 3 cleared on easy opens hard mode, level 6 on easy the agent selector, level 6 on hard the
// boss rush. The else chain allows one message at a time: with the first two due at once, hard
// mode is announced first. Each flag is set before its message opens, or the same message would
// come up again after closing. The map shows the new button only when the message's callback
// rebuilds it.
bool MenuState::checkUnlocks() {
    int kind = -1;
    if (!Globals::unlockedHardMode() && Globals::levelCleared(0, 2)) {
        Globals::setUnlockedHardMode(true);
        kind = GameClearMessage::HARDMODE;
    } else if (!Globals::unlockedSting() && Globals::levelCleared(0, 5)) {
        Globals::setUnlockedSting(true);
        kind = GameClearMessage::STING;
    } else if (!Globals::unlockedBossRush() && Globals::levelCleared(1, 5)) {
        Globals::setUnlockedBossRush(true);
        kind = GameClearMessage::BOSSRUSH;
    }
    if (kind < 0) return false;
    UIControl::clearControl();
    // Written at once, so the unlock is kept even if the game is closed while the message is open.
    Globals::flushSave();
    // The menu does not update while the message is open; the next unlock
    // due is found on the first frame after it closes.
    openScreen(std::make_shared<GameClearMessage>(kind, [this] { rebuildMapButtons(); }));
    return true;
}

void MenuState::updateGlitch(double elapsed) {
    if (_glitchLeft.running()) {
        _glitchLeft.tick(elapsed);
    } else if (_glitch_phase == Glitch::BURST) {
        _glitch_phase = Glitch::CALM;
        _glitchLeft = 1 + engine::G::random().floatIn(0.5, 1.5);
        _glitch->setStrength(0);
    } else {
        _glitch_phase = Glitch::BURST;
        _glitchLeft = 1 - engine::G::random().floatIn(0, 0.8);
        _glitch->setStrength(1);
    }
}

// ---- The map's actions ----

void MenuState::changeMap() {
    _mapShown = 1 - _mapShown;
    // Unlike the path buttons, this one survives the rebuild, so the status left by the click has
    // to be reset by hand.
    _changeMapButton->setStatus(GameFontButton::NORMAL);
    rebuildMapButtons();
}

void MenuState::toggleDiff() {
    if (leaving()) return;
    if (_selectedMode == 1)
        ChangeToEasy();
    else
        ChangeToHard();
}

void MenuState::ChangeToEasy() {
    if (leaving()) return;
    // The global value and the field must stay equal: the field picks the progress the map shows,
    // the global goes with the game that is started. Progress is kept per difficulty, so the same
    // map may need other colours and the buttons are made again.
    Globals::CurrentDifficulty = _selectedMode = 0;
    _diffDisplay->animation.play("easy");
    rebuildMapButtons();
}

void MenuState::ChangeToHard() {
    if (leaving()) return;
    Globals::CurrentDifficulty = _selectedMode = 1;
    _diffDisplay->animation.play("hard");
    rebuildMapButtons();
}

// Starts the flash and the fade together and runs then when the fade is over. Callers pass
// beginLeaving first, so a second action cannot replace the one under way.
void MenuState::leaveTo(engine::Color flash, double flashTime, double fadeTime, std::function<void()> then) {
    engine::Camera& cam = engine::G::camera();
    cam.flash(flash, flashTime);
    // Forced: a leaving fade must not be lost to the fade-in still running
    // when the map was clicked right after it opened.
    cam.fade(LEAVE_FADE, fadeTime, false, std::move(then), true);
}

// Turns the button's place into a level: index 1 on the second map gives level 4, the event
// "start_level_5" and StartLevel 4. The index is not checked and must be 0-2. The level is fixed
// now and not in onFade, because the map can still be changed during the fade.
void MenuState::pathClick(int index) {
    if (!beginLeaving()) return;
    Globals::playingAs = _charSelect->selected();
    const int level = PATH_SPOTS[static_cast<size_t>(_mapShown)][static_cast<size_t>(index)].level;
    Globals::AddEvent("start_level_" + std::to_string(level + 1), 1);
    Globals::StartLevel = level;
    leaveTo(LEAVE_FLASH, LEVEL_FLASH_TIME, LEVEL_FADE_TIME, [this] { onFade(); });
}

void MenuState::bossRush() {
    if (!beginLeaving()) return;
    Globals::AddEvent("start_boss_rush", Globals::CurrentDifficulty);
    Globals::StartLevel = Globals::BOSS_RUSH;
    Globals::playingAs = _charSelect->selected();
    leaveTo(LEAVE_FLASH, LEVEL_FLASH_TIME, LEVEL_FADE_TIME, [this] { onFade(); });
}

// PlayState gets no arguments; level, agent and difficulty were left in Globals before the fade
// began.
void MenuState::onFade() { switchTo(std::make_shared<PlayState>()); }

void MenuState::clickMedals() {
    if (!beginLeaving()) return;
    // The new screen is made inside the callback, so nothing of it exists until the fade has
    // ended.
    leaveTo(LEAVE_FLASH, SCREEN_FLASH_TIME, SCREEN_FADE_TIME, [this] { switchTo(std::make_shared<MedalsState>()); });
}

void MenuState::clickConfig() {
    if (!beginLeaving()) return;
    leaveTo(LEAVE_FLASH, SCREEN_FLASH_TIME, SCREEN_FADE_TIME, [this] { switchTo(std::make_shared<ConfigState>()); });
}

void MenuState::exitGame() { engine::G::game().requestQuit(); }

// ---- Tooltips ----

void MenuState::showToolTip(int index) {
    const bool known = index >= 0 && index < static_cast<int>(TOOLTIPS.size());
    _tooltipCompletedSilver->visible = false;
    _tooltipCompletedGold->visible = false;
    // Only levels carry marks, silver for cleared on the difficulty shown and gold for the medal.
    // Level 5 on hard has index 4 and asks for medal 4 + 6 * 1 = 10. Without the clear, gold stays
    // hidden too.
    if (index >= 0 && index <= 5 && Globals::levelCleared(_selectedMode, index)) {
        _tooltipCompletedSilver->visible = true;
        // The level's medal: ids 0-5 are won on easy, 6-11 on hard.
        _tooltipCompletedGold->visible = Globals::hasMedal(index + 6 * _selectedMode);
    }
    const double w = engine::G::game().width();
    int line = 0;
    for (auto& t : {_tooltipTextA, _tooltipTextB, _tooltipTextC}) {
        t->setText(known ? TOOLTIPS[static_cast<size_t>(index)][static_cast<size_t>(line)] : "");
        t->setX(w / 2 - t->width / 2);
        t->visible = true;
        ++line;
    }
    ToolTipShown = true;
}

void MenuState::hideToolTip() {
    if (!ToolTipShown) return;
    for (auto& t : {_tooltipTextA, _tooltipTextB, _tooltipTextC}) t->visible = false;
    _tooltipCompletedSilver->visible = false;
    _tooltipCompletedGold->visible = false;
    ToolTipShown = false;
}

// Picks the tooltip from the cursor or from the mouse, whichever is in use. The cursor cannot
// reach grey buttons, so a locked level's name shows only under the mouse.
void MenuState::updateToolTip() {
    const int first = _mapShown == 0 ? 0 : 3;
    if (UIControl::mouseless) {
        std::shared_ptr<GameFontButton> current = UIControl::getCurrentControl();
        if (current) {
            for (size_t i = 0; i < _pathButtons.size(); ++i)
                if (current == _pathButtons[i]) return showToolTip(first + static_cast<int>(i));
            if (current == _bossRushButton) return showToolTip(TOOLTIP_BOSS_RUSH);
            if (current == _charSelect->btn) return showToolTip(TOOLTIP_AGENT);
        }
        return hideToolTip();
    }
    const engine::Mouse& mouse = engine::G::mouse();
    // Later tests override earlier ones: the agent selector wins over the boss rush, and that over
    // a path button. The last two are tested for visibility because they keep their place and size
    // while hidden.
    int hit = -1;
    for (size_t i = 0; i < _pathButtons.size(); ++i)
        if (within(*_pathButtons[i], mouse.x, mouse.y)) hit = first + static_cast<int>(i);
    if (_bossRushButton->visible && within(*_bossRushButton, mouse.x, mouse.y)) hit = TOOLTIP_BOSS_RUSH;
    if (_charSelect->visible && within(*_charSelect->btn, mouse.x, mouse.y)) hit = TOOLTIP_AGENT;
    if (hit >= 0)
        showToolTip(hit);
    else
        hideToolTip();
}

std::array<std::string, 3> MenuState::tooltip() const {
    std::array<std::string, 3> out;
    // Hiding leaves the old words in the text objects, so the flag decides here and not the text.
    if (!ToolTipShown) return out;
    int line = 0;
    for (auto& t : {_tooltipTextA, _tooltipTextB, _tooltipTextC}) out[static_cast<size_t>(line++)] = t->text();
    return out;
}

// The null test covers a state whose create has not run yet.
bool MenuState::silverMarkShown() const { return _tooltipCompletedSilver && _tooltipCompletedSilver->visible; }
bool MenuState::goldMarkShown() const { return _tooltipCompletedGold && _tooltipCompletedGold->visible; }

// The null tests are needed because the tooltip objects exist only after create, and _MapScreen
// only after buildMap.
void MenuState::onDestroy() {
    // The map's buttons are held by the fields, the path list and the map
    // layer at once; the state's destroy reaches each through its group.
    // Objects never added (the screen under the glitch, a tooltip made for a
    // map that was never built) are destroyed here, once.
    if (_MapScreen) _MapScreen->destroy();
    for (auto& t : {_tooltipTextA, _tooltipTextB, _tooltipTextC})
        if (t) t->destroy();
    if (_tooltipCompletedSilver) _tooltipCompletedSilver->destroy();
    if (_tooltipCompletedGold) _tooltipCompletedGold->destroy();
    _pathButtons.clear();
    ScreenState::onDestroy();
}
