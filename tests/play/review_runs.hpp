// The runs of the review sheet: a room of every level in the middle of a
// fight and every screen and overlay, each taken by the simulator. The play
// tests lay them on one contact sheet; the window tests take the same shots in
// a real window and compare them with these.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim_run.hpp"
#include "test_support.hpp"

namespace review {

struct SheetRun {
    const char* name;    // the run's folder; its shots are named in `shots`
    std::string args;    // simulator arguments besides the frames and shots
    std::string script;  // inline script text ("" for none)
    long frames;
    // "WHEN:NAME" pairs: the shot step (or SCREEN+STEPS) and the picture's name.
    std::vector<std::string> shots;
};

inline std::string fixture(const char* name) { return "'" + sim_run::SCRIPTS + name + "'"; }

// Every run of the sheet; the saves they start from are written into `work`.
// The shots of an overlay are taken a few steps after it opened, whenever
// that is, so the sheet keeps showing them while the fights before them change.
inline std::vector<SheetRun> sheetRuns(const std::string& work) {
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
        {"pad-list", "--start map", padList, 200, {"BtnConfig+20:09-pad-bindings"}},
        {"clear-data", "--start map", clearData, 210, {"ConfirmResetSaves+15:10-clear-saved-data"}},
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
    return runs;
}

struct RunResult {
    std::string name;
    int exitCode = -1;
    std::string output;  // what the simulator said on both streams
};

// One set of the sheet's shots: the pictures go to `shots` as NAME.png, and
// each run works in a data folder of its own under `work`. `env` goes before
// the simulator's command (environment settings), `extraArgs` after its own.
struct SheetSet {
    std::string shots;
    std::string env, extraArgs;
};

// Every run of every set at once in the background; the results in the order
// of the sets, then of the runs. `pictures` gets, per set, the path of every
// shot by the sheet's order.
inline std::vector<RunResult> runSets(const std::vector<SheetRun>& runs, const std::string& work,
                                      const std::vector<SheetSet>& sets,
                                      std::vector<std::vector<std::string>>& pictures) {
    std::string cmd;
    std::vector<std::string> dirs;
    pictures.assign(sets.size(), {});
    for (std::size_t s = 0; s < sets.size(); ++s) {
        std::filesystem::create_directories(sets[s].shots);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const SheetRun& r = runs[i];
            const std::string dir = work + "/" + std::to_string(s) + "-" + std::to_string(i) + "-" + r.name;
            std::filesystem::create_directories(dir);
            dirs.push_back(dir);
            std::string args = r.args;
            if (!r.script.empty()) {
                std::ofstream(dir + "/script.txt") << r.script;
                args += " --script '" + dir + "/script.txt'";
            }
            for (const std::string& shot : r.shots) {
                const auto colon = shot.find(':');
                const std::string png = sets[s].shots + "/" + shot.substr(colon + 1) + ".png";
                args += " --shot '" + shot.substr(0, colon) + ":" + png + "'";
                pictures[s].push_back(png);
            }
            cmd += "(" + sets[s].env + " XDG_DATA_HOME='" + dir + "' '" + testing_support::simPath() + "' " + args +
                   " " + sets[s].extraArgs + " --frames " + std::to_string(r.frames) + " >'" + dir +
                   "/out' 2>&1; echo $? >'" + dir + "/rc') &\n";
        }
    }
    cmd += "wait\n";
    testing_support::runProcess(cmd);

    std::vector<RunResult> results;
    for (std::size_t k = 0; k < dirs.size(); ++k) {
        RunResult result;
        result.name = runs[k % runs.size()].name;
        result.output = testing_support::fileText(dirs[k] + "/out");
        std::ifstream(dirs[k] + "/rc") >> result.exitCode;
        results.push_back(result);
    }
    return results;
}

}  // namespace review
