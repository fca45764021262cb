// The player tests load the game's real sheets (frame counts decide which
// animations exist).
#include <gtest/gtest.h>

#include "shell/EmbeddedAssets.hpp"

namespace {

class EmbeddedContent : public ::testing::Environment {
public:
    void SetUp() override { registerEmbeddedAssets(); }
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new EmbeddedContent);

}  // namespace
