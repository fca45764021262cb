#include "shell/EmbeddedAssets.hpp"

void registerEmbeddedAssets() {}
