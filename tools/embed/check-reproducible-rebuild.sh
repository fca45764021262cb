#!/bin/sh
# Builds the content tools and the game's content a second time, in a fresh
# build folder with the same settings, and checks that every embedded file has
# the same bytes as in the given build: a check by hand, for a change to the
# tools' build, that a build of its own makes the same content. It takes
# minutes; CI runs check-reproducible.sh, which reuses the built tools.
# Usage: check-reproducible-rebuild.sh BUILD_DIR [JOBS]
set -eu
build=$(cd "$1" && pwd)
cache="$build/CMakeCache.txt"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
src=$(setting CMAKE_HOME_DIRECTORY)
list="$build/embed/embedded-files.txt"
[ -f "$list" ] || { echo "no $list: build $build first" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The second build leaves the sanitizers out: they change nothing the tools
# write, and the check then costs a fraction of the time.
cmake -S "$src" -B "$tmp/build" -DCMAKE_BUILD_TYPE="$(setting CMAKE_BUILD_TYPE)" \
  -DKORVENAL_SANITIZE=OFF -DKORVENAL_TESTS=OFF -DKORVENAL_BENCHMARKS=OFF \
  >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log" >&2; exit 2; }
cmake --build "$tmp/build" --target korvenal_content_files -j "${2:-$(nproc 2>/dev/null || echo 2)}" \
  >"$tmp/build.log" 2>&1 || { tail -n 50 "$tmp/build.log" >&2; exit 2; }

cut -f1 "$list" >"$tmp/ids.a"
cut -f1 "$tmp/build/embed/embedded-files.txt" >"$tmp/ids.b"
if ! cmp -s "$tmp/ids.a" "$tmp/ids.b"; then
  echo "the two builds embed different ids" >&2
  exit 1
fi
status=0
paste "$list" "$tmp/build/embed/embedded-files.txt" | while IFS="$(printf '\t')" read -r id a _ b; do
  if ! cmp -s "$a" "$b"; then
    echo "differs between builds: $id" >&2
    echo x >>"$tmp/differs"
  fi
done
[ -f "$tmp/differs" ] && status=1
count=$(wc -l <"$tmp/ids.a")
[ "$status" -eq 0 ] && echo "all $count embedded files are byte-identical"
exit "$status"
