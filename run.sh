#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
korvenal_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVENAL_TESTS=OFF -DKORVENAL_BENCHMARKS=OFF >/dev/null
cmake --build build -j "$(korvenal_jobs)" --target korvenal korvenal-sim
exec ./build/korvenal "$@"
