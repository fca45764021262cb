// The screens of the game for a look: a room of every level in the middle of
// a fight and every screen and overlay, each taken by the simulator, laid on
// one contact sheet at review/screens.png in the build folder (the pictures
// themselves in review/screens/). The shots of an overlay are taken a few
// steps after it opened, whenever that is, so the sheet keeps showing them
// while the fights before them change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "sim_run.hpp"

namespace fs = std::filesystem;

namespace {

struct SheetRun {
    const char* name;    // the run's folder; its shots are named in `shots`
    std::string args;    // simulator arguments besides the frames and shots
    const char* script;  // inline script text ("" for none)
    long frames;
    // "WHEN:NAME" pairs: the shot step (or SCREEN+STEPS) and the picture's name.
    std::vector<std::string> shots;
};

std::string fixture(const char* name) { return "'" + sim_run::SCRIPTS + name + "'"; }

// A picture of one colour is a blank view, not a screen.
constexpr std::size_t FEW_COLOURS = 1;

std::size_t colours(const engine::Image& image) {
    std::set<engine::Color> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) seen.insert(image.get(x, y));
    return seen.size();
}

}  // namespace

TEST(ReviewSheet, EveryScreenAndAFightInEveryLevelOnOneSheet) {
    const std::string work = testing_support::makeTempDir();
    const std::string unlockSave = sim_run::saveFile(work, sim_run::progressSave(3, 0, false), "unlock.sol");
    const std::string allSave = sim_run::saveFile(work, sim_run::progressSave(6, 6, true, true), "all.sol");
    // The map's cursor: a first press shows it, two down reach the options;
    // there the cursor starts on the effects' "-", five down is the pad list,
    // seven down the clearing of the saved data.
    const std::string toOptions = "50 X\n60 DOWN\n70 DOWN\n80 X\n";
    std::string padList = toOptions, clearData = toOptions;
    for (int i = 0; i < 7; ++i) {
        const std::string down = std::to_string(130 + 6 * i) + " DOWN\n";
        if (i < 5) padList += down;
        clearData += down;
    }
    padList += "170 X\n";
    clearData += "180 X\n";

    // Rooms with soldiers, turrets or drones near the start, with the agent
    // under random input that cannot hurt it.
    const int fightRooms[6] = {1, 9, 14, 20, 24, 29};
    std::vector<SheetRun> runs = {
        {"splash", "--start splash", "", 301, {"300:01-splash"}},
        {"title", "--start menu", "", 91, {"90:02-title"}},
        {"map", "--start map", "", 61, {"60:03-map"}},
        {"unlock", "--start map --save '" + unlockSave + "'", "", 121, {"GameClearMessage+60:04-map-unlock-message"}},
        {"all-open", "--start map --save '" + allSave + "'", "", 61, {"60:05-map-all-open"}},
        {"options", "--start map --script " + fixture("options_rebind_jump.txt"), "", 260,
         {"ConfigState+30:06-options", "KeyConfig+20:07-key-bindings", "PickKey+15:08-pick-key"}},
        {"pad-list", "--start map", padList.c_str(), 200, {"BtnConfig+20:09-pad-bindings"}},
        {"clear-data", "--start map", clearData.c_str(), 210, {"ConfirmResetSaves+15:10-clear-saved-data"}},
        {"medals", "--start map --save '" + allSave + "' --script " + fixture("medals_mouse.txt"), "", 100,
         {"MedalsState+25:11-medals"}},
        {"intro", "--start intro", "", 401, {"400:12-intro"}},
        {"pause", "--start level:0", "20 P\n", 40, {"PauseSubState+10:13-pause"}},
        {"victory", "--start level:0 --room 5 --boss-health 10 --god --script " + fixture("boss_level1.txt"), "", 940,
         {"VictoryScreen+30:14-victory"}},
        {"rush", "--start rush --boss-health 3 --god --hit-boss 3:30", "", 361, {"360:15-boss-rush-rewards"}},
        {"rush-end", "--start rush --room 41 --boss-health 3 --god --hit-boss 3:30", "", 1500,
         {"BossRushEnd+30:16-boss-rush-result"}},
        {"halfway", "--start halfway", "", 701, {"700:17-cut-scene"}},
        {"credits", "--start credits", "", 901, {"900:18-credits"}},
    };
    for (int level = 0; level < 6; ++level)
        runs.push_back({"fight", "--start level:" + std::to_string(level) + " --room " +
                                     std::to_string(fightRooms[level]) + " --god --soak 3",
                        "", 241, {"240:2" + std::to_string(level) + "-level-" + std::to_string(level + 1) + "-fight"}});

    const fs::path review = fs::path(KORVENAL_BINARY_DIR) / "review";
    const fs::path shots = review / "screens";
    fs::remove_all(shots);
    fs::create_directories(shots);
    // Every run at once in the background, each in a data folder of its own.
    std::string cmd;
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const SheetRun& r = runs[i];
        const std::string dir = work + "/" + std::to_string(i) + "-" + r.name;
        fs::create_directories(dir);
        std::string args = r.args;
        if (*r.script) {
            std::ofstream(dir + "/script.txt") << r.script;
            args += " --script '" + dir + "/script.txt'";
        }
        for (const std::string& shot : r.shots) {
            const auto colon = shot.find(':');
            const std::string png = (shots / (shot.substr(colon + 1) + ".png")).string();
            args += " --shot '" + shot.substr(0, colon) + ":" + png + "'";
            pictures.push_back(png);
        }
        cmd += "(XDG_DATA_HOME='" + dir + "' '" + testing_support::simPath() + "' " + args + " --frames " +
               std::to_string(r.frames) + " >'" + dir + "/out' 2>&1; echo $? >'" + dir + "/rc') &\n";
    }
    cmd += "wait\n";
    testing_support::runProcess(cmd);

    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string dir = work + "/" + std::to_string(i) + "-" + runs[i].name;
        std::ifstream rc(dir + "/rc"), out(dir + "/out");
        std::stringstream said;
        said << out.rdbuf();
        int code = -1;
        rc >> code;
        EXPECT_EQ(code, 0) << runs[i].name << ": " << said.str();
    }
    for (const std::string& png : pictures) {
        SCOPED_TRACE(png);
        std::ifstream in(png, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        auto image = engine::decodeImage(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 160);
        EXPECT_EQ(image->height(), 120);
        EXPECT_GT(colours(*image), FEW_COLOURS);
    }

    const std::string sheet = (review / "screens.png").string();
    const testing_support::ProcessResult made = testing_support::runProcess(
        std::string("'") + KORVENAL_CONTACT_SHEET + "' --font '" + KORVENAL_SOURCE_DIR +
        "/content/fonts/zepto-font-8-export.txt' --out '" + sheet + "' --zoom 2 --width 880 '" + shots.string() + "'");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find(std::to_string(pictures.size()) + " images"), std::string::npos) << made.out;
    fs::remove_all(work);
}
