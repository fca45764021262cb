// Background loads: one worker thread fed and drained through two queues,
// handlers called by poll() on the main thread in request order.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "shell/DefaultAssetLibrary.hpp"

namespace {

// Records on which thread every getter ran.
class WatchedLibrary : public DefaultAssetLibrary {
public:
    // Only getBytes is watched, so a load leaves a trace here only when it goes through this
    // virtual call. The lock sits in its own block and is released before the real getter runs.
    std::optional<Bytes> getBytes(const std::string& id) const override {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        return DefaultAssetLibrary::getBytes(id);
    }
    // Both members are mutable because getBytes is const. The mutex guards the set, which the
    // worker fills and the test reads.
    mutable std::mutex mutex;
    mutable std::set<std::thread::id> threads;
};

// Polls like the loop does until every request has been delivered.
void pollUntilDelivered() {
    // The limit turns a stuck worker into a failure instead of an endless loop. ASSERT_LT returns
    // from this helper only, so the calling test goes on to its own checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (DefaultAssetLibrary::loading() > DefaultAssetLibrary::loaded()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker never delivered";
        DefaultAssetLibrary::poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(AsyncLoads, ABurstIsServedInRequestOrderOnTheMainThread) {
    auto lib = std::make_shared<WatchedLibrary>();
    // The worker and both counters are static and outlive each test. This test needs a start
    // without a worker, and it compares the counters as differences from the values saved below.
    ASSERT_FALSE(DefaultAssetLibrary::workerRunning());
    const auto mainThread = std::this_thread::get_id();
    const int loading0 = DefaultAssetLibrary::loading(), loaded0 = DefaultAssetLibrary::loaded();

    std::vector<std::string> delivered;
    std::set<std::thread::id> handlerThreads;
    auto note = [&](std::string what) {
        delivered.push_back(std::move(what));
        handlerThreads.insert(std::this_thread::get_id());
    };
    // The width goes into the note so that the comparison below shows the right picture arrived,
    // not merely some picture.
    lib->loadBitmapData("assets/images/tiles.png", [&](std::shared_ptr<engine::Image> img) {
        note(img ? "bitmap " + std::to_string(img->width()) : "no bitmap");
    });
    lib->loadText("data/Map-1-01-Back.txt", [&](std::optional<std::string> text) {
        note(text && text->find("\r\n") != std::string::npos ? "text" : "no text");
    });
    lib->loadBytes("assets/sounds/jump.wav", [&](std::optional<DefaultAssetLibrary::Bytes> b) {
        note(b && b->size() > 44 ? "bytes" : "no bytes");
    });
    lib->loadSound("assets/music/wind.ogg", [&](std::shared_ptr<engine::SoundAsset> s) {
        note(s && s->music ? "music as sound" : "no sound");
    });
    lib->loadMusic("assets/sounds/jump.wav", [&](std::shared_ptr<engine::SoundAsset> s) {
        note(s ? "sound as music" : "no music");
    });
    lib->loadFont("assets/fonts/Raleway-Bold.ttf",
                  [&](std::shared_ptr<engine::FontAsset> f) { note(f ? "font" : "no font"); });
    // Queued, but nothing runs before the loop polls.
    EXPECT_EQ(DefaultAssetLibrary::loading() - loading0, 6);
    // Loading only queues: the worker does not exist until the first poll, and no handler has been
    // called from inside a load call.
    EXPECT_FALSE(DefaultAssetLibrary::workerRunning());
    EXPECT_TRUE(delivered.empty());

    DefaultAssetLibrary::poll();
    EXPECT_TRUE(DefaultAssetLibrary::workerRunning());
    pollUntilDelivered();
    EXPECT_EQ(DefaultAssetLibrary::loaded() - loaded0, 6);
    // This direct fetch runs on the main thread before the thread check below, so that check also
    // relies on getBitmapData not going through the watched getBytes.
    const auto expected = std::vector<std::string>{"bitmap " + std::to_string(lib->getBitmapData("assets/images/tiles.png")->width()),
                                                   "text",           "bytes", "music as sound",
                                                   "sound as music", "font"};
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(handlerThreads, std::set<std::thread::id>{mainThread});
    {
        // The worker is still running at this point, hence the lock around reading the set.
        std::lock_guard lock(lib->mutex);
        EXPECT_EQ(lib->threads.size(), 1u);
        EXPECT_EQ(lib->threads.count(mainThread), 0u) << "the getters ran on the main thread";
    }

    // The first poll after the last result tells the worker to exit.
    EXPECT_TRUE(DefaultAssetLibrary::workerRunning());
    // With nothing left to deliver, one more poll is needed before workerRunning turns false. The
    // tests below end with such a poll for the same reason, so that no worker is left for the next
    // one.
    DefaultAssetLibrary::poll();
    EXPECT_FALSE(DefaultAssetLibrary::workerRunning());

    // A later request starts a new worker, even right after the exit was queued.
    bool again = false;
    lib->loadText("data/Final_Wall.txt", [&](std::optional<std::string> t) { again = t.has_value(); });
    DefaultAssetLibrary::poll();
    EXPECT_TRUE(DefaultAssetLibrary::workerRunning());
    pollUntilDelivered();
    EXPECT_TRUE(again);
    DefaultAssetLibrary::poll();
    EXPECT_FALSE(DefaultAssetLibrary::workerRunning());
}

// A null handler is allowed, and a failed getter still counts as delivered; otherwise loaded would
// never catch up with loading and pollUntilDelivered would run into its limit.
TEST(AsyncLoads, RequestsWithoutHandlersOrWithFailingGettersStillCount) {
    auto lib = std::make_shared<DefaultAssetLibrary>();
    const int loaded0 = DefaultAssetLibrary::loaded();
    lib->loadSound("assets/sounds/coin.wav", nullptr);
    lib->loadText("data/Final_Back.txt", nullptr);
    bool called = false;
    // Starts as a real image, so finding nullptr at the end proves that the handler stored it.
    std::shared_ptr<engine::Image> image = std::make_shared<engine::Image>(1, 1);
    // The capture must span the polling, because the getter writes its message while the worker
    // serves the request, not when loadBitmapData is called.
    testing::internal::CaptureStderr();
    // A text is no bitmap: the handler gets the getter's error value.
    lib->loadBitmapData("data/Final_Back.txt", [&](std::shared_ptr<engine::Image> img) {
        called = true;
        image = img;
    });
    pollUntilDelivered();
    std::string err = testing::internal::GetCapturedStderr();
    // Two requests without a handler plus the failed one make three.
    EXPECT_EQ(DefaultAssetLibrary::loaded() - loaded0, 3);
    EXPECT_TRUE(called);
    EXPECT_EQ(image, nullptr);
    EXPECT_NE(err.find("Invalid Cast"), std::string::npos);
    DefaultAssetLibrary::poll();
    EXPECT_FALSE(DefaultAssetLibrary::workerRunning());
}

// Relies on earlier tests having had all their requests delivered, since the counters are shared.
TEST(AsyncLoads, PollWithNothingOutstandingStartsNothing) {
    DefaultAssetLibrary::poll();
    DefaultAssetLibrary::poll();
    EXPECT_FALSE(DefaultAssetLibrary::workerRunning());
    EXPECT_EQ(DefaultAssetLibrary::loading(), DefaultAssetLibrary::loaded());
}

TEST(AsyncLoads, TheCatalogueOutlivesItsQueuedRequests) {
    std::optional<std::string> text;
    {
        // No poll happens inside this block, so the request is still waiting when the last outside
        // reference to the library goes. The handler writes to text, which is declared outside the
        // block and is still there when it runs.
        auto lib = std::make_shared<DefaultAssetLibrary>();
        lib->loadText("data/TMP-Boss2-Cheat.txt", [&](std::optional<std::string> t) { text = std::move(t); });
    }  // the request keeps the catalogue alive until it is served
    pollUntilDelivered();
    EXPECT_TRUE(text);
    DefaultAssetLibrary::poll();
}
