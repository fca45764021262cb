/*
 * Backs the platform with a real SDL window, renderer, controllers and sound. The window is
 * created hidden and the first present shows it; from then on full screen is checked against the
 * window's real size and given up if the two do not come to agree. pollEvents drains SDL's queue
 * into InputEvents, with keys translated and pads named by instance id. Sound is opened once,
 * either inside audio or on a worker started by openAudioAhead, and audio joins that worker before
 * it hands out the pointer.
 */
#include "engine/platform/sdl/sdl_platform.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#include <stdexcept>

#include "engine/audio_sdl.hpp"
#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
struct X11Window {
    Display* display = nullptr;
    ::Window window = 0;
};

// Succeeds only when SDL runs this window on X11. Under another driver, such as Wayland, it
// returns false and the callers skip their X11 path.
bool x11Of(SDL_Window* w, X11Window& out) {
    SDL_SysWMinfo info;
    // SDL reads the caller's version from the struct and refuses the query without it.
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out = {info.info.x11.display, info.info.x11.window};
    return out.display != nullptr;
}

// Property reads may name windows that are gone: their errors are ignored.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The one window a property of `owner` names (0: none).
::Window windowProperty(Display* d, ::Window owner, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    // A property that does not exist still returns Success, with no type and a count of 0, so
    // type, format and count are tested too.
    if (XGetWindowProperty(d, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        found = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return found;
}

// Whether a running window manager says it does full screen (EWMH): it
// names its check window on the root and on that window itself, and lists
// the full-screen state among what it supports.
bool windowManagerDoesFullscreen(Display* d) {
    const ::Window root = DefaultRootWindow(d);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    // Settles earlier requests first, so their errors still reach the previous handler.
    XSync(d, False);
    // The handler is shared by the whole process, and Xlib's default one ends the program on an
    // error such as a bad window.
    auto* previous = XSetErrorHandler(ignoreXError);
    const ::Window wm = windowProperty(d, root, check);
    // The root property can outlive the window manager that set it. A vanished check window makes
    // the second read fail and yield 0, which does not match wm.
    bool ok = wm != 0 && windowProperty(d, wm, check) == wm;
    if (ok) {
        ok = false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so this reads up to 4096 atoms.
        if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32) {
            // Xlib delivers format 32 data as C longs, even where those are 64 bits wide, so it
            // must be indexed as Atom and not as a 32-bit type.
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (atoms[i] == fullscreen) ok = true;
        }
        if (data) XFree(data);
    }
    // X errors arrive asynchronously; this waits for those of the reads above while they are still
    // being ignored.
    XSync(d, False);
    XSetErrorHandler(previous);
    return ok;
}
#endif

}  // namespace

// Raw pad buttons and axes are the controller layout's own numbers.
static_assert(SDL_CONTROLLER_BUTTON_A == pad::raw::A && SDL_CONTROLLER_BUTTON_BACK == pad::raw::BACK &&
              SDL_CONTROLLER_BUTTON_GUIDE == pad::raw::GUIDE && SDL_CONTROLLER_BUTTON_START == pad::raw::START &&
              SDL_CONTROLLER_BUTTON_LEFTSHOULDER == pad::raw::LEFT_SHOULDER &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == pad::raw::DPAD_RIGHT);
// pollEvents passes SDL's button and axis numbers on unchanged, so a mismatch has to stop the
// build.
static_assert(SDL_CONTROLLER_AXIS_LEFTX == pad::axis::LEFT_X && SDL_CONTROLLER_AXIS_LEFTY == pad::axis::LEFT_Y &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == pad::axis::RIGHT_TRIGGER);

// Works from physical key positions, not typed characters, so the result does not depend on the
// keyboard layout. Left and right modifiers share one code, as do Enter and keypad Enter. A key
// with no mapping gives -1, and pollEvents drops it.
int keyCodeFromScancode(int sc) {
    // SDL numbers each of these runs consecutively, so an offset is enough: SDL_SCANCODE_C is two
    // past A and gives key::A + 2. SDL places 0 after 9, on the main row and the keypad alike, so
    // both zeros are left to the switch.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return key::A + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return key::ONE + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return key::F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return key::NUMPADONE + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0: return key::ZERO;
        case SDL_SCANCODE_KP_0: return key::NUMPADZERO;
        case SDL_SCANCODE_RETURN: return key::ENTER;
        case SDL_SCANCODE_KP_ENTER: return key::ENTER;
        case SDL_SCANCODE_ESCAPE: return key::ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return key::BACKSPACE;
        case SDL_SCANCODE_TAB: return key::TAB;
        case SDL_SCANCODE_SPACE: return key::SPACE;
        case SDL_SCANCODE_MINUS: return key::MINUS;
        case SDL_SCANCODE_EQUALS: return key::PLUS;
        case SDL_SCANCODE_LEFTBRACKET: return key::LBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET: return key::RBRACKET;
        case SDL_SCANCODE_BACKSLASH: return key::BACKSLASH;
        case SDL_SCANCODE_NONUSBACKSLASH: return key::BACKSLASH;
        case SDL_SCANCODE_SEMICOLON: return key::SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE: return key::QUOTE;
        case SDL_SCANCODE_GRAVE: return key::GRAVEACCENT;
        case SDL_SCANCODE_COMMA: return key::COMMA;
        case SDL_SCANCODE_PERIOD: return key::PERIOD;
        case SDL_SCANCODE_SLASH: return key::SLASH;
        case SDL_SCANCODE_CAPSLOCK: return key::CAPSLOCK;
        case SDL_SCANCODE_PRINTSCREEN: return key::PRINTSCREEN;
        case SDL_SCANCODE_SCROLLLOCK: return key::SCROLL_LOCK;
        case SDL_SCANCODE_PAUSE: return key::PAUSE;
        case SDL_SCANCODE_INSERT: return key::INSERT;
        case SDL_SCANCODE_HOME: return key::HOME;
        case SDL_SCANCODE_PAGEUP: return key::PAGEUP;
        case SDL_SCANCODE_DELETE: return key::DELETE;
        case SDL_SCANCODE_END: return key::END;
        case SDL_SCANCODE_PAGEDOWN: return key::PAGEDOWN;
        case SDL_SCANCODE_RIGHT: return key::RIGHT;
        case SDL_SCANCODE_LEFT: return key::LEFT;
        case SDL_SCANCODE_DOWN: return key::DOWN;
        case SDL_SCANCODE_UP: return key::UP;
        case SDL_SCANCODE_NUMLOCKCLEAR: return key::NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE: return key::NUMPADSLASH;
        case SDL_SCANCODE_KP_MULTIPLY: return key::NUMPADMULTIPLY;
        case SDL_SCANCODE_KP_MINUS: return key::NUMPADMINUS;
        case SDL_SCANCODE_KP_PLUS: return key::NUMPADPLUS;
        case SDL_SCANCODE_KP_PERIOD: return key::NUMPADPERIOD;
        case SDL_SCANCODE_APPLICATION: return key::MENU;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return key::CONTROL;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return key::SHIFT;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return key::ALT;
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI: return key::WINDOWS;
        default: return -1;
    }
}

SdlPlatform::SdlPlatform() {
    // SDL applies this hint when a texture is created, so it is set ahead of all of them. Nearest
    // sampling keeps scaled pixels hard-edged.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("Could not start SDL: ") + SDL_GetError());
    sdlInit_ = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlPlatform::~SdlPlatform() {
    // The worker writes audio_, so it must finish before audio_ is reset; destroying a thread that
    // is still joinable would also end the program.
    if (audioThread_.joinable()) audioThread_.join();
    audio_.reset();
    for (auto& [id, c] : pads_) SDL_GameControllerClose(c);
    pads_.clear();
    // The renderer belongs to the window and goes first; SDL_Quit comes last because everything
    // released above still needs SDL.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    if (sdlInit_) SDL_Quit();
}

// Throws when the window or a renderer cannot be made. Of the requested flags, RESIZABLE,
// BORDERLESS, FULLSCREEN and VSYNC are acted on here; an accelerated renderer is tried first
// whether or not HARDWARE is set.
void SdlPlatform::createWindow(const WindowSpec& request) {
    // Hidden until the first frame: the game sets full screen or not first.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.flags & window_flags::RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    if (request.flags & window_flags::BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
    window_ = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                               request.height, flags);
    if (!window_) throw std::runtime_error(std::string("Could not open the window: ") + SDL_GetError());
    // The window is still hidden, so the check that full screen was really granted is left to the
    // first present.
    if (request.flags & window_flags::FULLSCREEN) setFullscreen(true);
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (request.flags & window_flags::VSYNC) rflags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, rflags);
    if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r) throw std::runtime_error(std::string("Could not create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    // Read back from the renderer that was made, since the software fallback did not ask for vsync
    // and a driver may not honour the request.
    if (SDL_GetRendererInfo(r, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    renderer_ = std::make_unique<Renderer>(r);
    // What shows until the game draws: the window's colour.
    SDL_SetRenderDrawColor(r, redOf(request.background), greenOf(request.background), blueOf(request.background), 255);
    SDL_RenderClear(r);
}

// Opens the device on the first call, unless openAudioAhead has already begun; then it waits for
// that worker. The outcome is kept even when it is null, because audioTried_ stays set and no
// second attempt is made.
AudioOutput* SdlPlatform::audio() {
    if (!audioTried_) {
        audioTried_ = true;
        audio_ = SdlAudioOutput::open();
        audioOpened_ = true;
    }
    // The join also makes the worker's write to audio_ visible to this thread. Later calls find
    // nothing to join.
    if (audioThread_.joinable()) audioThread_.join();
    return audio_.get();
}

void SdlPlatform::openAudioAhead() {
    if (audioTried_) return;
    // Set on the calling thread before the worker starts, so a call to audio() right after this
    // joins the worker and does not open the device a second time.
    audioTried_ = true;
    // SDL may try several drivers (a missing sound server costs a tenth of a
    // second or more): the frames go on meanwhile. Nothing else touches the
    // audio subsystem or the mixer until the thread is joined in audio().
    audioThread_ = std::thread([this] {
        audio_ = SdlAudioOutput::open();
        // Set last, so audioReady turns true only once audio_ holds its result.
        audioOpened_ = true;
    });
}

// False only while an attempt is under way; it is also true when none has been started.
bool SdlPlatform::audioReady() const { return !audioTried_ || audioOpened_; }

// Clearing the members tells the other methods that the window is gone: present returns early,
// renderer throws, isFullscreen says false and the destructor does not destroy the window again.
void SdlPlatform::closeWindow() {
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    shown_ = false;
}

Renderer& SdlPlatform::renderer() {
    if (!renderer_) throw std::runtime_error("No renderer: the window was not created");
    return *renderer_;
}

void SdlPlatform::pollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.push_back({InputEvent::QUIT}); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;  // OS key repeat is not a press
                int code = keyCodeFromScancode(e.key.keysym.scancode);
                if (code >= 0)
                    out.push_back({e.type == SDL_KEYDOWN ? InputEvent::KEY_DOWN : InputEvent::KEY_UP, code});
                break;
            }
            case SDL_MOUSEMOTION: {
                InputEvent ev{InputEvent::MOUSE_MOVE};
                ev.x = e.motion.x;
                ev.y = e.motion.y;
                out.push_back(ev);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Mouse keeps the state of a single button, so the other buttons are dropped here.
                if (e.button.button != SDL_BUTTON_LEFT) break;
                InputEvent ev{e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MOUSE_DOWN : InputEvent::MOUSE_UP};
                ev.x = e.button.x;
                ev.y = e.button.y;
                out.push_back(ev);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                // "which" is a device index here; every later event names the
                // pad by its instance id, so that is the key we report.
                SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
                // Opening can fail, for instance when the pad was unplugged before this event was
                // read.
                if (!c) break;
                const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (instance < 0 || pads_.count(instance)) {
                    SDL_GameControllerClose(c);  // already open: drop the extra reference
                    break;
                }
                // The map keeps the handle open until the pad is removed or the platform is
                // destroyed. Button and axis events are passed on only for ids found in it.
                pads_[instance] = c;
                InputEvent ev{InputEvent::PAD_ADDED};
                ev.pad = instance;
                out.push_back(ev);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = pads_.find(e.cdevice.which);
                // A pad that is not in the map was not reported as added, so its removal is not
                // reported either.
                if (it == pads_.end()) break;
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                InputEvent ev{InputEvent::PAD_REMOVED};
                ev.pad = e.cdevice.which;
                out.push_back(ev);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                if (!pads_.count(e.cbutton.which)) break;
                InputEvent ev{e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::PAD_BUTTON_DOWN
                                                                 : InputEvent::PAD_BUTTON_UP};
                ev.pad = e.cbutton.which;
                ev.code = e.cbutton.button;
                out.push_back(ev);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                if (!pads_.count(e.caxis.which)) break;
                InputEvent ev{InputEvent::PAD_AXIS};
                ev.pad = e.caxis.which;
                ev.code = e.caxis.axis;
                // A signed 16-bit axis has one more step below zero than above, so each side has
                // its own divisor: -32768 gives exactly -1, 32767 gives exactly 1, and -16384
                // gives -0.5.
                ev.value = e.caxis.value < 0 ? e.caxis.value / 32768.0 : e.caxis.value / 32767.0;
                out.push_back(ev);
                break;
            }
            case SDL_WINDOWEVENT:
                // A resize by the user sends both events, so out can receive two RESIZE entries
                // for one change and the receiver must accept the repeat.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    checkFullscreenGranted();
                    out.push_back({InputEvent::RESIZE});
                }
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    out.push_back({InputEvent::FOCUS_LOST});
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    out.push_back({InputEvent::FOCUS_GAINED});
                break;
            default: break;
        }
    }
}

void SdlPlatform::present() {
    if (!renderer_) return;
    if (!shown_) {
        // Set before the check below, which returns at once while shown_ is false.
        shown_ = true;
        SDL_ShowWindow(window_);
        checkFullscreenGranted();
    }
    SDL_RenderPresent(renderer_->sdl());
}

// Asks the X server itself where it can, because SDL may report the size it asked for and not the
// one the window got. Elsewhere SDL's pixel size is the answer. Returns false, with both sizes 0,
// only when there is no window.
bool SdlPlatform::realWindowSize(int& w, int& h) const {
    w = h = 0;
    if (!window_) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    X11Window x;
    if (x11Of(window_, x)) {
        ::Window root = 0;
        int px = 0, py = 0;
        unsigned int uw = 0, uh = 0, border = 0, depth = 0;
        // XGetGeometry returns zero on failure. The code then falls through to SDL's own figure,
        // which checkFullscreenGranted sees as agreement.
        if (XGetGeometry(x.display, x.window, &root, &px, &py, &uw, &uh, &border, &depth)) {
            w = static_cast<int>(uw);
            h = static_cast<int>(uh);
            return true;
        }
    }
#endif
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return true;
}

// Compares the real size with SDL's up to ten times, 20 ms apart, so it can hold the caller for
// about 200 ms before it goes back to a normal window. Without X11 both sizes come from SDL, so
// the first pass normally ends it.
void SdlPlatform::checkFullscreenGranted() {
    if (!window_ || !shown_ || !isFullscreen()) return;
    // A window manager may take a moment to make the window full screen: a
    // short grace before concluding it will not.
    for (int tries = 0; tries < 10; ++tries) {
        int rw = 0, rh = 0, sw = 0, sh = 0;
        if (!realWindowSize(rw, rh)) return;
        SDL_GetWindowSizeInPixels(window_, &sw, &sh);
        if (rw == sw && rh == sh) return;
        SDL_Delay(20);
    }
    // Once this has cleared the full-screen flag, the resize event it may cause does not start
    // another round of checks.
    SDL_SetWindowFullscreen(window_, 0);
}

double SdlPlatform::seconds() const {
    // The counter's starting point is arbitrary, so only the difference between two calls means
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::sleep(double s) {
    // SDL_Delay takes whole milliseconds and the cast drops the fraction: 0.0167 s asks for 16 ms
    // and 0.0005 s for 0. The test keeps negative times away from the unsigned cast, where they
    // would not fit.
    if (s > 0) SDL_Delay(static_cast<Uint32>(s * 1000));
}

bool SdlPlatform::isFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so testing for any
    // shared bit covers both kinds of full screen.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::setFullscreen(bool on) {
    // Without a window the wish is dropped, not remembered; createWindow goes by its own request
    // flags.
    if (!window_) return;
    if (on) {
#if defined(SDL_VIDEO_DRIVER_X11)
        // Without a window manager that does full screen, asking only makes
        // SDL wait for an answer and believe in a size the window never gets.
        X11Window x;
        if (x11Of(window_, x) && !windowManagerDoesFullscreen(x.display)) return;
#endif
    }
    // The desktop kind covers the screen at its current resolution and does not switch the display
    // mode.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (on) checkFullscreenGranted();
}

// Prefers the renderer's output size in pixels, which can be larger than the window's own size on
// a high-density display. With a window but no renderer it gives SDL's window size, and with
// neither it gives 0 by 0.
void SdlPlatform::windowSize(int& w, int& h) const {
    w = h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h);
    else if (window_)
        SDL_GetWindowSize(window_, &w, &h);
}

void SdlPlatform::setMouseVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::showError(const std::string& caption, const std::string& text) {
    // The null parent lets the box appear before a window exists or after closeWindow.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace engine
