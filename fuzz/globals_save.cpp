// The game's handling of the save keys on any save the reader accepts: every
// typed key read with its default, the changes play makes (a level clear, a
// better percentage, a medal, a look switched, a pickup, a boss-rush table,
// bindings) and the flush's text, which must read back, with the pickups
// surviving their trip through the escaped Powerups strings.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/save.hpp"
#include "engine/serializer.hpp"
#include "fuzz_check.hpp"
#include "shell/Globals.hpp"
#include "shell/VemoAPI.hpp"

namespace {

void readEveryKey() {
    for (int d = -1; d <= 2; ++d) {
        for (int level = -1; level <= 7; ++level) {
            Globals::levelCleared(d, level);
            Globals::levelPercent(d, level);
        }
        Globals::getBossScores(d);
    }
    for (int id = -1; id <= Globals::MEDAL_COUNT; ++id) {
        Globals::hasMedal(id);
        Globals::powerEnabled(id);
    }
    Globals::isSaved();
    Globals::medalsEarned();
    Globals::unlockedSting();
    Globals::unlockedBossRush();
    Globals::unlockedHardMode();
    Globals::startFullscreen();
    Globals::storedVolumeFX();
    Globals::storedVolumeMusic();
    Globals::guid();
    Globals::needsFirstRun();
    Globals::powerUpTaken(0, "1_2_3");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Save::setStorageFolder("");
        VemoAPI::staticInit();
        return true;
    }();
    (void)quiet;
    engine::UnserializeResult file = engine::unserialize(std::string_view(reinterpret_cast<const char*>(data), size));
    // Binding refuses anything else; the reader's own target covers that.
    if (!file.ok || !file.value.isObject()) return 0;

    Globals::staticInit();
    Globals::saveData() = std::move(file.value);
    Globals::loadPowerups();
    Globals::initKeys();
    readEveryKey();

    if (Globals::needsFirstRun()) Globals::firstRunSetup();
    Globals::CurrentDifficulty = 1;
    Globals::SaveGame(3);
    Globals::updateHiScore(2, 60);
    Globals::GiveMedal(Globals::MEDAL_NINJA);
    Globals::togglePower(Globals::MEDAL_NINJA);
    Globals::enablePower(Globals::MEDAL_CAPT);
    Globals::takePowerUp(1, "12_31_7", "range");
    auto rows = Globals::getBossScores(1);
    rows.insert(rows.begin(), Globals::BossScore{1, "ZED", 301.5});
    Globals::saveBossScores(rows, 1);
    Globals::KEY_BINDS[Globals::KEY_JUMP] = 90;
    Globals::saveKeys();
    Globals::saveBtns();
    Globals::storeVolumeFX(0.1 + 0.2);
    readEveryKey();
    FUZZ_CHECK(Globals::levelCleared(1, 3), "a level clear is kept");
    FUZZ_CHECK(Globals::levelPercent(1, 2) >= 60, "a better percentage is kept");
    FUZZ_CHECK(Globals::powerUpTaken(1, "12_31_7"), "a pickup is kept");
    FUZZ_CHECK(Globals::getBossScores(1) == std::vector<Globals::BossScore>(rows.begin(), rows.begin() + 10),
               "the boss-rush table reads back as stored");

    // What a flush would write: either the reader takes it back whole, or the
    // save refuses to write it (past the reader's budget) and keeps the old file.
    const std::string text = engine::serialize(Globals::saveData());
    engine::UnserializeResult back = engine::unserialize(text);
    if (!back.ok) return 0;
    FUZZ_CHECK(engine::serialize(back.value) == text, "the flushed save reads back the same");
    const engine::Value pickups = Globals::PowerUps.at(1);
    Globals::saveData() = std::move(back.value);
    Globals::loadPowerups();
    FUZZ_CHECK(Globals::PowerUps.at(1) == pickups, "the pickups come back from their escaped text");
    return 0;
}
