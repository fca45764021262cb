/*
 * Holds callables in one mutex-guarded list until the main thread takes them: post appends, while
 * runPending and clear each swap the whole list out under the lock.
 */
#include "engine/main_thread.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

// Never destroyed: a worker may still post while the process exits.
Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}
}  // namespace

void MainThread::post(std::function<void()> fn) {
    if (!fn) return;
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.items.push_back(std::move(fn));
}

void MainThread::runPending() {
    std::vector<std::function<void()>> batch;
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        batch.swap(q.items);
    }
    // Runs with the lock released, so a callable may itself call post without deadlocking on the
    // mutex.
    for (auto& fn : batch) fn();
}

void MainThread::clear() {
    // Declared before the lock, so the callables are destroyed after it is released.
    std::vector<std::function<void()>> dropped;
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    dropped.swap(q.items);
}

}  // namespace engine
