// What a fuzz target does when a property fails: says which, then aborts, so
// libFuzzer keeps the input and the corpus replay fails.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                              \
    do {                                                                    \
        if (!(cond)) {                                                      \
            std::fprintf(stderr, "fuzz property failed: %s (%s)\n", what, #cond); \
            std::abort();                                                   \
        }                                                                   \
    } while (0)
