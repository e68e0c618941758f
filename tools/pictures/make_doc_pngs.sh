#!/usr/bin/env bash
# Redraws the PNG copies of the pictures and icons shown in docs/pictures.md.
# Needs a built plinkat_picture and ImageMagick's convert.
#   tools/pictures/make_doc_pngs.sh [BUILD_DIR]     (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build}/tools/pictures/plinkat_picture
out=$root/docs/pictures
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for recipe in "$root"/content/pictures/*.txt; do
  edition=$(basename "$recipe" .txt)
  "$tool" --edition "$edition" --bmp "$tmp/$edition.bmp" --ico "$tmp/$edition.ico"
  # The December 2004 editions share one picture; only its first copy is shown.
  [ "$edition" = 2004-12-14 ] || convert "$tmp/$edition.bmp" -strip "PNG8:$out/$edition.png"
  convert "$tmp/$edition.ico[0]" -strip -scale 200% "PNG32:$out/$edition-icon.png"
done
