// The real window on an X server (Xvfb, started here), with and without a
// window manager: whatever the window really is, the whole view shows in it
// at the largest whole zoom that fits, and it follows a resize. The game runs
// with the SDL back end (software renderer) from its real start-up; the
// window's pixels are read back from the X server itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/game.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/renderer.hpp"
#include "startup/Startup.hpp"
#include "shell/Main.hpp"
#include "test_support.hpp"
#include "xvfb.hpp"

// X11 last: its macros (None, Bool, Status) would clash with the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace {

// Whether the root window names a running EWMH window manager.
bool windowManagerRunning(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
}

// X errors are the test's to report, not a reason to end the process.
int g_xErrors = 0;
int countXError(Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

struct WindowCase {
    const char* name;
    bool windowManager;
    bool fullscreenSaved;  // the save's choice (no save: full screen)
    int width, height;     // the window the game really gets
    bool resize;           // then resized to 1000 x 700
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowTest : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        std::string error;
        display_ = xvfb::start(server_, error);
        ASSERT_FALSE(display_.empty()) << error;
        setenv("DISPLAY", display_.c_str(), 1);
        x_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(x_, nullptr);
        XSetErrorHandler(countXError);
        if (GetParam().windowManager) {
            const std::string openbox = xvfb::findProgram("openbox");
            ASSERT_FALSE(openbox.empty()) << "openbox is not installed (./test.sh installs it through scripts/deps.sh)";
            ASSERT_TRUE(wm_.start({openbox, "--sm-disable"}));
            ASSERT_TRUE(waitFor([&] { return windowManagerRunning(x_); }, 10)) << "the window manager did not start";
        }
        // The real back end on this server, its software renderer, no sound.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        home_ = testing_support::makeTempDir();
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        if (!GetParam().fullscreenSaved) {
            const std::string folder = home_ + "/Vemo Studio/Korvenal";
            fs::create_directories(folder);
            std::ofstream(folder + "/KVDE-userData.sol", std::ios::binary) << "oy15:startFullscreenfg";
        }
    }

    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        fs::remove_all(home_);
    }

    // One frame as the real-time loop makes it.
    static void frame(engine::SdlPlatform& platform, engine::Game& game) {
        std::vector<engine::InputEvent> events;
        platform.pollEvents(events);
        for (auto& e : events) game.handleEvent(e);
        game.step();
        game.render();
        platform.present();
    }

    ::Window xWindow(engine::SdlPlatform& platform) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(platform.window(), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
        return info.info.x11.window;
    }

    // The window's size as the X server has it.
    void xSize(::Window w, int& width, int& height) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int uw = 0, uh = 0, border = 0, depth = 0;
        XGetGeometry(x_, w, &root, &x, &y, &uw, &uh, &border, &depth);
        width = static_cast<int>(uw);
        height = static_cast<int>(uh);
    }

    // Frames until the game measured the window the X server has at the
    // expected size; then the whole view must show in it at the zoom.
    void expectWholeView(engine::SdlPlatform& platform, engine::Game& game, int width, int height) {
        const ::Window w = xWindow(platform);
        ASSERT_NE(w, 0u);
        int xw = 0, xh = 0, sw = 0, sh = 0;
        const bool settled = waitFor(
            [&] {
                frame(platform, game);
                xSize(w, xw, xh);
                platform.windowSize(sw, sh);
                return xw == width && xh == height && sw == width && sh == height;
            },
            10);
        ASSERT_TRUE(settled) << "expected " << width << "x" << height << ": the X window is " << xw << "x" << xh
                             << ", SDL draws for " << sw << "x" << sh;
        // The next frame is measured for the size the last one found; two
        // frames, so the one read back is surely on the server too.
        frame(platform, game);
        frame(platform, game);
        XSync(x_, False);
        const int zoom = std::max(1, std::min(width / 160, height / 120));
        EXPECT_EQ(game.viewZoom(), zoom);
        const int ox = static_cast<int>(game.viewOffsetX()), oy = static_cast<int>(game.viewOffsetY());
        EXPECT_EQ(ox, (width - 160 * zoom + 1) / 2);
        EXPECT_EQ(oy, (height - 120 * zoom + 1) / 2);
        auto view = platform.renderer().readView();
        ASSERT_EQ(view->width(), 160);
        // What the screen shows where the window's view is.
        int sx = 0, sy = 0;
        ::Window child = 0;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), ox, oy, &sx, &sy, &child);
        const int vw = 160 * zoom, vh = 120 * zoom;
        ASSERT_TRUE(sx >= 0 && sy >= 0 && sx + vw <= 1280 && sy + vh <= 960)
            << "the view lies off the screen at " << sx << "," << sy;
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), sx, sy, static_cast<unsigned>(vw),
                                  static_cast<unsigned>(vh), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < vh; ++y)
            for (int x = 0; x < vw; ++x) {
                const unsigned long shown = XGetPixel(image, x, y) & 0xFFFFFFu;
                if (shown != (view->get(x / zoom, y / zoom) & 0xFFFFFFu) && differ++ == 0) firstX = x, firstY = y;
            }
        XDestroyImage(image);
        EXPECT_EQ(differ, 0) << "view pixels wrong in the window, first at view (" << firstX / zoom << ", "
                             << firstY / zoom << ")";
    }

    std::string display_, home_;
    Display* x_ = nullptr;
    xvfb::Child server_, wm_;
};

TEST_P(WindowTest, TheWholeViewShowsAtTheZoomOfTheRealWindow) {
    const WindowCase& c = GetParam();
    engine::SdlPlatform platform;
    bool ran = false;
    const int rc = Startup::run(platform, [&](DocumentClass& root) {
        ran = true;
        engine::Game& game = root.game();
        expectWholeView(platform, game, c.width, c.height);
        if (!c.resize) return;
        // The window resized from outside (a window manager, a user).
        XResizeWindow(x_, xWindow(platform), 1000, 700);
        XFlush(x_);
        expectWholeView(platform, game, 1000, 700);
        EXPECT_EQ(game.viewZoom(), 5);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(g_xErrors, 0);
}

// Full screen asked for by default: granted by a window manager (the whole
// screen, 8x), not grantable without one (the 640 x 480 window at 4x, where
// the view was once scaled for a screen it did not have).
INSTANTIATE_TEST_SUITE_P(Xvfb, WindowTest,
                         ::testing::Values(WindowCase{"FullScreenWithoutAWindowManager", false, true, 640, 480, true},
                                           WindowCase{"FullScreenWithAWindowManager", true, true, 1280, 960, false},
                                           WindowCase{"WindowedWithoutAWindowManager", false, false, 640, 480, true},
                                           WindowCase{"WindowedWithAWindowManager", true, false, 640, 480, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
