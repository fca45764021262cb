// Every catalogue id of a build of the game is served by its real content:
// a content rule that stops registering its file leaves the id to a
// placeholder (a magenta checkerboard, silence, a grid of zeros), which the
// game would show or play without a word. This fails instead.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "shell/CatalogueIds.hpp"

namespace {

// Ids whose content an open piece of work still has to make. Empty now;
// an id goes here only with the work that will make it, and leaves with it.
const std::set<std::string> kAwaitingContent = {};

}  // namespace

TEST(PlaceholderGuard, NoCatalogueIdIsServedByAPlaceholder) {
    const std::string dir = std::string(KORVENAL_BINARY_DIR) + "/embed/";
    std::ifstream list(dir + "embedded-files.txt");
    ASSERT_TRUE(list) << "the embedding step wrote no list in " << dir;
    const std::string placeholders = dir + "placeholders/";
    std::set<std::string> listed;
    std::string line;
    while (std::getline(list, line)) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string id = line.substr(0, tab), file = line.substr(tab + 1);
        listed.insert(id);
        if (file.rfind(placeholders, 0) == 0 && !kAwaitingContent.count(id))
            ADD_FAILURE() << id << " is a placeholder: no content rule registers its file";
    }
    // And the list is the whole catalogue, so no id escapes the check.
    for (const auto& e : catalogueEntries()) EXPECT_TRUE(listed.count(e.id)) << e.id << " is not embedded";
}
