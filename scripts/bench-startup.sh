#!/usr/bin/env bash
# Start-up benchmark: the time from starting the game to its first drawn frame
# under a virtual X display, beside a bare SDL program that opens the same
# window and renderer and presents one frame. Xvfb has no window manager, so
# the game's window stays the 640x480 resizable one it made (full screen
# cannot be granted there); the bare program opens just that one, without
# asking for full screen (which would only make SDL wait for an answer).
# Both run in turn, RUNS times each; the medians and their ratio are printed.
#
#   scripts/bench-startup.sh [GAME] [RUNS]     (GAME: build/korvenal by default)
#
# The moment of the first frame is taken by a small preloaded library that
# wraps SDL_RenderPresent: the first present after something was copied to
# the renderer (the bare program: its one present) prints the clock and ends
# the process at once, so exit costs are not counted. Needs Xvfb, a C
# compiler and SDL2's headers (the game's build packages). CI does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=$(realpath "${1:-build/korvenal}")
RUNS=${2:-10}
command -v Xvfb >/dev/null || { echo "bench-startup: Xvfb is needed (apt-get install xvfb)" >&2; exit 2; }
[ -x "$GAME" ] || { echo "bench-startup: no game at $GAME (./run.sh builds it)" >&2; exit 2; }

WORK=$(mktemp -d)
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cat >"$WORK/first_frame.c" <<'C'
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>
static int copied;
#define WRAP(name, params, args)                                      \
    int name params {                                                 \
        static int (*real) params;                                    \
        if (!real) real = (int (*) params)dlsym(RTLD_NEXT, #name);    \
        copied = 1;                                                   \
        return real args;                                             \
    }
WRAP(SDL_RenderCopy, (SDL_Renderer * r, SDL_Texture * t, const SDL_Rect * s, const SDL_Rect * d), (r, t, s, d))
WRAP(SDL_RenderCopyF, (SDL_Renderer * r, SDL_Texture * t, const SDL_Rect * s, const SDL_FRect * d), (r, t, s, d))
WRAP(SDL_RenderCopyEx, (SDL_Renderer * r, SDL_Texture * t, const SDL_Rect * s, const SDL_Rect * d, double a,
                        const SDL_Point * c, SDL_RendererFlip f), (r, t, s, d, a, c, f))
WRAP(SDL_RenderCopyExF, (SDL_Renderer * r, SDL_Texture * t, const SDL_Rect * s, const SDL_FRect * d, double a,
                         const SDL_FPoint * c, SDL_RendererFlip f), (r, t, s, d, a, c, f))
void SDL_RenderPresent(SDL_Renderer* r) {
    static void (*real)(SDL_Renderer*);
    if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(r);
    if (!copied && !getenv("BARE_FRAME")) return;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    printf("%lld\n", (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000);
    fflush(stdout);
    _exit(0);
}
C
cat >"$WORK/bare.c" <<'C'
#define SDL_MAIN_HANDLED
#include <SDL.h>
int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("Korvenal: Dravic Edition", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                                     480, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!w) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0x00, 0x11, 0x22, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    return 0;
}
C
SDL_FLAGS=$(pkg-config --cflags sdl2)
cc -O2 -shared -fPIC $SDL_FLAGS -o "$WORK/first_frame.so" "$WORK/first_frame.c" -ldl
cc -O2 $SDL_FLAGS -o "$WORK/bare" "$WORK/bare.c" $(pkg-config --libs sdl2)

DISPLAY_NO=:$((90 + RANDOM % 100))
Xvfb "$DISPLAY_NO" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY_NO#:}" ] && break; sleep 0.1; done
export DISPLAY=$DISPLAY_NO

# Microseconds from the start of the program to its first frame.
time_one() {
  local start end
  start=${EPOCHREALTIME/./}
  end=$(XDG_DATA_HOME="$WORK/data" LD_PRELOAD="$WORK/first_frame.so" "$@" 2>/dev/null | tail -n 1)
  rm -rf "$WORK/data"
  echo $((end - start))
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : int((v[NR/2]+v[NR/2+1])/2)}'; }

: >"$WORK/game.txt"
: >"$WORK/bare.txt"
for _ in $(seq "$RUNS"); do
  time_one "$GAME" >>"$WORK/game.txt"
  BARE_FRAME=1 time_one "$WORK/bare" >>"$WORK/bare.txt"
done
game=$(median <"$WORK/game.txt")
bare=$(median <"$WORK/bare.txt")
awk -v runs="$RUNS" -v game="$game" -v bare="$bare" 'BEGIN {
  printf "first frame under Xvfb, median of %d runs:\n", runs
  printf "  bare SDL program  %7.1f ms\n", bare / 1000
  printf "  the game          %7.1f ms\n", game / 1000
  printf "  ratio             %7.2f\n", game / bare
}'
