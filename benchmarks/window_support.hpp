// What the real-window benchmarks share: the process's memory and processor
// time, a save folder of the run's own, and the game in a real SDL window of
// a chosen size (run them under an X server; scripts/window-tour.sh and
// scripts/window-frame.sh start Xvfb and pick SDL's renderer).
#pragma once

#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"

namespace window_bench {

// Resident anonymous memory and the whole resident set, in MB.
struct Memory {
    double anonMb = 0, rssMb = 0;
};

inline Memory memoryNow() {
    Memory m;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) m.anonMb = kb / 1024.0;
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) m.rssMb = kb / 1024.0;
        }
        std::fclose(f);
    }
    return m;
}

// Processor seconds of the whole process (a GL driver's own threads count).
inline double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

inline void useTemporaryDataHome() {
    static bool done = false;
    if (done) return;
    done = true;
    char dir[] = "/tmp/korvenal-bench-XXXXXX";
    if (mkdtemp(dir)) setenv("XDG_DATA_HOME", dir, 1);
}

inline bool haveDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

// The renderer SDL chose, for the report.
inline std::string rendererName() {
    const char* d = std::getenv("SDL_RENDER_DRIVER");
    return d && *d ? d : "default";
}

// One frame of the real game as its loop makes it: events, a step, the
// draw and the present.
inline void frame(engine::Platform& platform, engine::Game& game, std::vector<engine::InputEvent>& events) {
    events.clear();
    platform.pollEvents(events);
    for (auto& e : events) game.handleEvent(e);
    game.step();
    game.render();
    platform.present();
}

// The real back end with the window made at a size of the benchmark's
// choosing (without a window manager the window keeps it).
class SizedSdlPlatform : public engine::SdlPlatform {
public:
    SizedSdlPlatform(int w, int h) : w_(w), h_(h) {}
    void createWindow(const engine::WindowSpec& request) override {
        engine::WindowSpec r = request;
        if (w_ > 0 && h_ > 0) {
            r.width = w_;
            r.height = h_;
        }
        engine::SdlPlatform::createWindow(r);
    }

private:
    int w_, h_;
};

}  // namespace window_bench
