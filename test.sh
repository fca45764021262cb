#!/usr/bin/env bash
# Installs what is missing, builds everything (Debug, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
korvenal_install_deps tests
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKORVENAL_SANITIZE=ON >/dev/null
cmake --build build-test -j "$(korvenal_jobs)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build-test
ctest --output-on-failure -j "$(korvenal_jobs)" "$@"
