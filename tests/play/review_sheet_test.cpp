// The screens of the game for a look: the review sheet's runs
// (review_runs.hpp), laid on one contact sheet at review/screens.png in the
// build folder (the pictures themselves in review/screens/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "review_runs.hpp"

namespace fs = std::filesystem;

namespace {

// A picture of one colour is a blank view, not a screen.
constexpr std::size_t FEW_COLOURS = 1;

// Counts distinct colours by putting every pixel in a set: a picture filled with one colour gives
// 1 and an image with no pixels gives 0, so both fail the check against FEW_COLOURS, while two
// colours pass.
std::size_t colours(const engine::Image& image) {
    std::set<engine::Color> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) seen.insert(image.get(x, y));
    return seen.size();
}

}  // namespace

TEST(ReviewSheet, EveryScreenAndAFightInEveryLevelOnOneSheet) {
    const std::string work = testing_support::makeTempDir();
    const std::vector<review::SheetRun> runs = review::sheetRuns(work);
    const fs::path reviewDir = fs::path(KORVENAL_BINARY_DIR) / "review";
    const fs::path shots = reviewDir / "screens";
    // Pictures left from an earlier run must go first: the sheet is made from the whole folder,
    // and its image count is compared with this run's pictures.
    fs::remove_all(shots);
    std::vector<std::vector<std::string>> sets;
    for (const review::RunResult& r : review::runSets(runs, work, {{shots.string(), "", ""}}, sets))
        EXPECT_EQ(r.exitCode, 0) << r.name << ": " << r.output;
    // Only one output set is asked for above, so its picture paths are the first entry.
    const std::vector<std::string>& pictures = sets.front();
    for (const std::string& png : pictures) {
        SCOPED_TRACE(png);
        std::ifstream in(png, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also reads as empty. Stopping here keeps the decoder from
        // getting no data.
        ASSERT_FALSE(bytes.empty());
        auto image = engine::decodeImage(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 160);
        EXPECT_EQ(image->height(), 120);
        EXPECT_GT(colours(*image), FEW_COLOURS);
    }

    const std::string sheet = (reviewDir / "screens.png").string();
    // The quotes keep a path with spaces as one shell argument.
    const testing_support::ProcessResult made = testing_support::runProcess(
        std::string("'") + KORVENAL_CONTACT_SHEET + "' --font '" + KORVENAL_SOURCE_DIR +
        "/content/fonts/zepto-font-8-export.txt' --out '" + sheet + "' --zoom 2 --width 880 '" + shots.string() + "'");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    // A matching count ties the sheet to the pictures checked above.
    EXPECT_NE(made.out.find(std::to_string(pictures.size()) + " images"), std::string::npos) << made.out;
    fs::remove_all(work);
}
