#!/usr/bin/env bash
# Renders and traces every song of every edition with a zvo and writes one
# checksum line per output, so two builds can be compared byte for byte:
#   tools/checks/render-check.sh build/zvo before.txt   (change the code, rebuild)
#   tools/checks/render-check.sh build/zvo after.txt && diff before.txt after.txt
# Each song is rendered as the program plays it (first pass, fade, tail),
# for two passes with repeat-one, and traced tick by tick; with
# RENDER_CHECK_STEMS=1 also with --stems (the mix and every track's file).
set -eu
zvo=${1:?usage: render-check.sh ZVO OUT.txt}
out=${2:?usage: render-check.sh ZVO OUT.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$out"
here=$(cd "$(dirname "$0")/../.." && pwd)
for edition in $(ls "$here/content/catalogues" | sed 's/\.txt$//'); do
  for song in $("$zvo" list --edition "$edition" | awk 'NR > 1 {print $2}'); do
    "$zvo" render --edition "$edition" --song "$song" -o "$work/a.wav" > /dev/null
    "$zvo" render --edition "$edition" --song "$song" --repeat-one --passes 2 -o "$work/b.wav" > /dev/null
    "$zvo" trace --edition "$edition" --song "$song" > "$work/c.txt"
    for f in a.wav b.wav c.txt; do
      echo "$edition $song $f $(sha256sum < "$work/$f" | cut -c1-16)" >> "$out"
    done
    if [ "${RENDER_CHECK_STEMS:-0}" = 1 ]; then
      rm -rf "$work/stems"
      "$zvo" render --edition "$edition" --song "$song" --stems "$work/stems" > /dev/null
      for f in "$work"/stems/*.wav; do
        echo "$edition $song stems/$(basename "$f") $(sha256sum < "$f" | cut -c1-16)" >> "$out"
      done
    fi
  done
done
echo "$(wc -l < "$out") outputs checked"
