#!/bin/sh
# Runs every content command of a build a second time, with the tools that
# build already made, into a folder of its own, embeds the result the same
# way, and checks that every embedded file has the same bytes as in the build.
# It catches a tool whose output depends on anything but its sources (time,
# addresses, memory left uninitialised, the order threads finish in).
# Usage: check-reproducible.sh BUILD_DIR [JOBS]   (JOBS commands at a time, 1
# by default). check-reproducible-rebuild.sh builds the tools a second time
# too, in minutes rather than seconds; CI runs this one.
set -eu
build=$(cd "$1" && pwd)
jobs=${2:-1}
embed="$build/embed"
list="$embed/embedded-files.txt"
for f in "$list" "$embed/content-commands.txt" "$embed/embed-command.txt" "$embed/registered.txt"; do
  [ -f "$f" ] || { echo "no $f: build $build first" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/embed"
# The commands write under @OUT@, the build folder's place in the copy.
sed "s|@OUT@|$tmp|g" "$embed/content-commands.txt" | tr '\n' '\0' |
  xargs -0 -n1 -P "$jobs" sh -c >"$tmp/commands.log" 2>&1 ||
  { tail -n 50 "$tmp/commands.log" >&2; echo "a content command failed the second time" >&2; exit 2; }
sed "s|^$build/|$tmp/|" "$embed/registered.txt" >"$tmp/embed/registered.txt"
sh -c "$(sed "s|@OUT@|$tmp|g" "$embed/embed-command.txt")" >>"$tmp/commands.log" 2>&1 ||
  { tail -n 50 "$tmp/commands.log" >&2; echo "the second embedding failed" >&2; exit 2; }

cut -f1 "$list" >"$tmp/ids.a"
cut -f1 "$tmp/embed/embedded-files.txt" >"$tmp/ids.b"
if ! cmp -s "$tmp/ids.a" "$tmp/ids.b"; then
  echo "the two runs embed different ids" >&2
  exit 1
fi
paste "$list" "$tmp/embed/embedded-files.txt" | while IFS="$(printf '\t')" read -r id a _ b; do
  case "$b" in "$tmp"/*) ;; *) echo "the second run embeds $id from outside its own folder: $b" >&2; echo x >>"$tmp/differs"; continue ;; esac
  if ! cmp -s "$a" "$b"; then
    echo "differs between runs: $id" >&2
    echo x >>"$tmp/differs"
  fi
done
[ -f "$tmp/differs" ] && exit 1
echo "all $(wc -l <"$tmp/ids.a") embedded files are byte-identical"
