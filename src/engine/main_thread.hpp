// Work that other threads hand back to the main thread. Anything a worker
// finishes (an HTTP reply, say) is posted here and runs inside the next game
// step, so game code never sees another thread.
#pragma once

#include <functional>

namespace engine {

class MainThread {
public:
    MainThread() = delete;
    // Any thread: queues fn to run on the main thread.
    static void post(std::function<void()> fn);
    // Main thread: runs, in the order posted, everything posted before this
    // call (work posted meanwhile waits for the next call). Game::step calls it
    // once per step.
    static void runPending();
    // Drops everything not yet run.
    static void clear();
};

}  // namespace engine
