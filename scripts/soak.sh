#!/usr/bin/env bash
# The long soak: seeded random input in every room of every level (both
# agents, both difficulties, with and without god mode, drawn per run), in
# every room of the boss rush, and in the whole game from its splash with
# every key and mouse clicks, round after round with new seeds until the time
# is up. Every run is the simulator of build-test/ (sanitizers on) with
# --soak: it checks after every step that no position is NaN or outside its
# room, that no layer, tween, timer or sound list grows without bound, and at
# its end that the game still answers its keys (or, when bindings leave no key
# that does, the mouse on the menu's buttons). Runs at low priority.
#
#   scripts/soak.sh [MINUTES] [STEPS] [JOBS]     (30 minutes, 20000 steps a run, 2 at once)
#
# Prints every fault as it is found (with the command that repeats it; the
# run's folder with its trace is kept) and the totals at the end. Exits 1
# when anything was found. ./test.sh builds the simulator first; SIM=PATH
# soaks another build of it (a copy, so the build can go on meanwhile).
# AGAIN="TARGET:SEED ..." plays those runs first (TARGET is flow, the whole
# game from the splash, or roomR), so a fault found before is tried again in
# the same soak: AGAIN="flow:1797566404 room12:1797566373".
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=${1:-30}
STEPS=${2:-20000}
JOBS=${3:-2}
SIM=$(realpath "${SIM:-build-test/korvenal-sim}" 2>/dev/null || true)
[ -x "$SIM" ] || { echo "soak: no simulator at ${SIM:-build-test/korvenal-sim} (./test.sh builds it)" >&2; exit 2; }

WORK=$(mktemp -d /tmp/korvenal-soak.XXXXXX)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
unset KORVENAL_TELEMETRY_URL KORVENAL_TELEMETRY_KEY

# The first room of every level: rooms 0-34 are the six levels', 35-41 the
# boss rush's.
level_of() {
  local r=$1
  if [ "$r" -le 5 ]; then echo 0; elif [ "$r" -le 11 ]; then echo 1; elif [ "$r" -le 18 ]; then echo 2
  elif [ "$r" -le 21 ]; then echo 3; elif [ "$r" -le 26 ]; then echo 4; else echo 5; fi
}

# One run: its arguments from the target ("room R" or "flow") and the seed.
# Prints the simulator's summary line, or FAULT lines.
run_one() {
  [ "$(date +%s)" -lt "$END" ] || return 0
  local target=$1 seed=$2 dir="$WORK/run-$1-$2"
  dir=${dir// /-}
  mkdir -p "$dir"
  local args
  if [ "$target" = flow ]; then
    args="--start splash --soak-inputs all"
  else
    local room=${target#room } character=$((seed % 2)) difficulty=$(((seed / 2) % 2)) god=""
    [ $(((seed / 4) % 2)) -eq 1 ] && god="--god"
    if [ "$room" -ge 35 ]; then args="--start rush --room $room"
    else args="--start level:$(level_of "$room") --room $room --difficulty $difficulty"; fi
    args="$args --character $character $god"
  fi
  args="$args --soak $seed --frames $STEPS"
  local out rc=0
  out=$(XDG_DATA_HOME="$dir" nice -n 19 "$SIM" $args --trace "$dir/trace.jsonl" 2>"$dir/stderr") || rc=$?
  if [ $rc -ne 0 ] || ! grep -q '^soak .*answered=\(yes\|mouse\|quit\)' <<<"$out"; then
    echo "FAULT $target seed $seed (exit $rc): XDG_DATA_HOME=$dir $SIM $args"
    sed 's/^/FAULT   /' "$dir/stderr" | head -40
    echo "$out" | grep '^soak ' || true
  else
    echo "$out" | grep '^soak '
    rm -rf "$dir"
  fi
}
export -f run_one level_of
END=$(($(date +%s) + MINUTES * 60))
export SIM STEPS WORK END

SEED=$(date +%s)
LOG="$WORK/soak.log"
: >"$LOG"
echo "soak: ${MINUTES} min of ${STEPS}-step runs, ${JOBS} at once, from seed $SEED; work in $WORK"
# The runs asked for again, before the rounds.
for again in ${AGAIN:-}; do
  target=${again%%:*}
  [ "$target" = flow ] || target="room ${target#room}"
  printf '%s\0%s\0' "$target" "${again#*:}"
done | xargs -0 -r -n 2 -P "$JOBS" bash -c 'run_one "$0" "$1"' | tee -a "$LOG" | grep '^FAULT' || true
round=0
while [ "$(date +%s)" -lt "$END" ]; do
  round=$((round + 1))
  {
    for r in $(seq 0 41); do echo "room $r"; done
    echo flow
    echo flow
  } | while read -r target; do
    SEED=$((SEED + 1))
    echo "$target|$SEED"
  done >"$WORK/round"
  SEED=$((SEED + 44))
  # Runs of a round in a shuffled order, so a short soak still spreads over the levels.
  shuf "$WORK/round" | while IFS='|' read -r target seed; do
    printf '%s\0%s\0' "$target" "$seed"
  done | xargs -0 -n 2 -P "$JOBS" bash -c 'run_one "$0" "$1"' | tee -a "$LOG" | grep '^FAULT' || true
done

awk -v minutes="$MINUTES" '
  /^FAULT [a-z]/ { faults++ }
  /^soak / {
    runs++
    for (i = 2; i <= NF; i++) {
      split($i, kv, "="); v = kv[2]; sub(/\(.*/, "", v)
      if (kv[1] ~ /^(steps|level_steps|rooms|deaths)$/) sum[kv[1]] += v
      else if (kv[1] == "answered") answered[v]++
      else if (kv[1] != "seed" && (!(kv[1] in peak) || v + 0 > peak[kv[1]] + 0)) { peak[kv[1]] = v; at[kv[1]] = kv[2] }
    }
  }
  END {
    printf "soak totals: %d runs in %d min, %d steps of random input (%d of them in a level), %d rooms entered, %d deaths\n", \
      runs, minutes, sum["steps"], sum["level_steps"], sum["rooms"], sum["deaths"]
    printf "  answered at the end: %d (%d of them only to the mouse), quit by the game: %d; faults: %d\n", \
      answered["yes"] + answered["mouse"], answered["mouse"], answered["quit"], faults
    printf "  peaks: layer members %s, layer slots %s, screen members %s, room enemies %s, tweens %s, timers %s, sounds %s, voices %s\n", \
      at["layer_members"], at["layer_slots"], peak["state_members"], peak["room_enemies"], peak["tweens"], \
      peak["timers"], peak["sounds"], peak["voices"]
  }' "$LOG"
if grep -q '^FAULT [a-z]' "$LOG"; then
  echo "soak: faults found; their runs are kept in $WORK"
  exit 1
fi
rm -rf "$WORK"
