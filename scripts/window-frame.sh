#!/usr/bin/env bash
# Processor time of a frame in a real window (Xvfb, the real SDL back end) at
# 1280x960 and 1440x1080, against a bare SDL frame doing the same presents;
# prints both and their ratio (the game should stay within 1.5).
#
#   scripts/window-frame.sh [opengl|software] [BUILD]
#
# For one core, as a modest machine has: taskset -c N scripts/window-frame.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
DRIVER=${1:-opengl}
BUILD=${2:-build-rel}
BENCH="$BUILD/benchmarks/bench_window_frame"
[ -x "$BENCH" ] || { echo "window-frame: no $BENCH (build the benchmarks first)" >&2; exit 2; }
SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$DRIVER" scripts/with-xvfb.sh 1600x1200 "$BENCH"
