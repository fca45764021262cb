/*
 * Lets the level open screens without knowing their classes. Start-up installs a table of factory
 * functions, and each request looks up its role there, passes its arguments on and returns what
 * the factory makes. An unfilled role is traced once and yields nullptr, so callers must test the
 * result.
 */
#include "level/LevelScreens.hpp"

#include "engine/log.hpp"
#include "level/RushBanner.hpp"

namespace {

// The table is built on first use, so install works however early it is called.
LevelScreens::Roles& table() {
    static LevelScreens::Roles roles;
    return roles;
}

// A missing role is a fault of the program's start-up: said once per role.
void missing(const char* role) {
    // Kept between calls, so a role asked for repeatedly fills the trace with one line only.
    static std::vector<std::string> said;
    for (const auto& s : said)
        if (s == role) return;
    said.emplace_back(role);
    engine::trace(std::string("No screen plays the level's role \"") + role + "\"");
}

}  // namespace

// The whole table is replaced: a role left empty in the new one loses its earlier factory.
void LevelScreens::install(Roles roles) { table() = std::move(roles); }

const LevelScreens::Roles& LevelScreens::roles() { return table(); }

std::shared_ptr<engine::SubState> LevelScreens::pause(Callback toMenu, Callback resume) {
    // The comma runs missing first and then returns nullptr.
    if (!table().pause) return missing("pause"), nullptr;
    return table().pause(std::move(toMenu), std::move(resume));
}

std::shared_ptr<engine::SubState> LevelScreens::victory(int enemies, int killed, int coins, int taken,
                                                        const std::vector<int>& medals, Callback onContinue) {
    if (!table().victory) return missing("victory"), nullptr;
    return table().victory(enemies, killed, coins, taken, medals, std::move(onContinue));
}

std::shared_ptr<engine::SubState> LevelScreens::rushResult(double seconds, Callback onContinue) {
    if (!table().rushResult) return missing("rush result"), nullptr;
    return table().rushResult(seconds, std::move(onContinue));
}

std::shared_ptr<engine::State> LevelScreens::afterLevel(int level, bool afterWin) {
    if (!table().afterLevel) return missing("after level"), nullptr;
    return table().afterLevel(level, afterWin);
}

std::shared_ptr<RushBanner> LevelScreens::rushBanner(const std::string& text, int icon) {
    if (!table().rushBanner) return missing("rush banner"), nullptr;
    return table().rushBanner(text, icon);
}
