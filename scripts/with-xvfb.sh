#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, which is stopped after:
#   scripts/with-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
# Needs Xvfb (apt-get install xvfb). The display number is picked free.
set -euo pipefail
SCREEN=$1
shift
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is needed (apt-get install xvfb)" >&2; exit 2; }
XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 20); do
  n=$((100 + RANDOM % 400))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
Xvfb ":$n" -screen 0 "${SCREEN}x24" -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "with-xvfb: Xvfb did not start" >&2; exit 2; }
DISPLAY=":$n" "$@"
