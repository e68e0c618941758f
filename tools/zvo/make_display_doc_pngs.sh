#!/bin/sh
# Redraws the pictures of docs/display.md: for three editions of different
# title colours, what the window shows after the title card (step 0), after
# the third strip step (the band over the note sign) and after the twentieth.
#   tools/zvo/make_display_doc_pngs.sh [BUILD_DIR]
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")/../.." && pwd)
out=$here/docs/display
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for row in "2001-09-29 FRERE" "2002-02-14 KIRAKIRA" "2004-12-14 SAKURA"; do
  set -- $row
  "$build/zvo" frames --edition "$1" --song "$2" --steps 0,3,20 -o "$tmp/$1"
  convert "$tmp/$1/step-0000.png" "$tmp/$1/step-0003.png" "$tmp/$1/step-0020.png" \
    -bordercolor white -border 4 +append "$out/$1.png"
done
