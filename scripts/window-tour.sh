#!/usr/bin/env bash
# Memory over a long session in a real window (Xvfb, the real SDL back end):
# every room of every level and of the boss rush, TOURS times, printing the
# anonymous memory and the resident set after each tour. The second and later
# tours should stay within 10 % of the first.
#
#   scripts/window-tour.sh [TOURS] [opengl|software] [BUILD]
#
# TOURS 3 by default; the renderer is SDL's OpenGL one (Mesa under Xvfb) by
# default, software is what the game falls back to without GL; BUILD is a
# build folder with benchmarks (build-rel by default:
# cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DKORVENAL_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
TOURS=${1:-3}
DRIVER=${2:-opengl}
BUILD=${3:-build-rel}
BENCH="$BUILD/benchmarks/bench_window_tour"
[ -x "$BENCH" ] || { echo "window-tour: no $BENCH (build the benchmarks first)" >&2; exit 2; }
SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$DRIVER" KORVENAL_TOURS="$TOURS" \
  scripts/with-xvfb.sh 1280x960 "$BENCH" --benchmark_counters_tabular=true
