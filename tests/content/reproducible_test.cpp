// The content build is reproducible: a second build from the same sources
// embeds byte-identical files.
#include <gtest/gtest.h>

#include "test_support.hpp"

TEST(ReproducibleContent, ASecondBuildEmbedsTheSameBytes) {
    auto r = testing_support::runProcess("sh " KORVENAL_SOURCE_DIR "/tools/embed/check-reproducible.sh " KORVENAL_BINARY_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("byte-identical"), std::string::npos) << r.out;
}
