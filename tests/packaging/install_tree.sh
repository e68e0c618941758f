#!/usr/bin/env bash
# `cmake --install --strip` into a scratch prefix (with DESTDIR, as a package
# build does; stripped as `make install` does), then the tree checked as a desktop would read it: every launcher
# through desktop-file-validate, the AppStream metadata through appstreamcli
# (no network), the theme icons at their sizes and equal to the edition's
# icon scaled by whole pixels, the manual pages, and the installed programs
# run from there. With an X server at hand (Xvfb) the newest program's
# window is checked to carry the class its launcher names.
# usage: install_tree.sh BUILD-DIR SCRATCH "EDITION ..." [x11]
set -euo pipefail
build=$1 scratch=$2 editions=($3) x11=${4:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=/opt/plinkat-test
DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" --strip > "$scratch/install.log" ||
  fail "cmake --install: $(tail -3 "$scratch/install.log")"
root=$scratch/root$prefix
share=$root/share

# Programs: every edition, zvo, and plinkat as the newest edition.
for e in "${editions[@]}"; do [ -x "$root/bin/plinkat-$e" ] || fail "bin/plinkat-$e is not installed"; done
[ -x "$root/bin/zvo" ] || fail "bin/zvo is not installed"
[ "$(readlink "$root/bin/plinkat")" = "plinkat-${editions[-1]}" ] ||
  fail "bin/plinkat is not the newest edition: $(readlink "$root/bin/plinkat")"
"$root/bin/zvo" list > "$scratch/list.txt" || fail "the installed zvo list failed"
grep -q "SAKURA" "$scratch/list.txt" || fail "the installed zvo list shows no songs"
"$root/bin/plinkat-2004-12-14" --version | grep -q "^edition 2004-12-14: " ||
  fail "the installed plinkat-2004-12-14 --version does not name its edition"

# Launchers: valid, one per edition, each naming its program, icon and window class.
for e in "${editions[@]}"; do
  d=$share/applications/plinkat-$e.desktop
  [ -f "$d" ] || fail "no launcher for $e"
  desktop-file-validate "$d" > "$scratch/validate.txt" 2>&1 || fail "$d: $(cat "$scratch/validate.txt")"
  [ -s "$scratch/validate.txt" ] && fail "$d: $(cat "$scratch/validate.txt")"
  for line in "Exec=plinkat-$e" "Icon=plinkat-$e" "StartupWMClass=plinkat-$e" "Name=Plinkat $e" \
              "Categories=AudioVideo;Audio;Player;"; do
    grep -qxF "$line" "$d" || fail "$d lacks $line"
  done
  grep -q '^Name\[ja\]=' "$d" || fail "$d has no Japanese name"
done
[ "$(ls "$share/applications" | wc -l)" -eq "${#editions[@]}" ] || fail "launchers: $(ls "$share/applications")"

# AppStream.
metainfo=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one metainfo file: ${metainfo[*]}"
appstreamcli validate --no-net "${metainfo[0]}" > "$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli: $(cat "$scratch/appstream.txt")"
# The tree as a whole: the metadata beside the launchers it names.
appstreamcli validate-tree --no-net "$root" > "$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$scratch/appstream.txt")"
grep -qF "$(basename "${metainfo[0]}")" "$scratch/appstream.txt" ||
  fail "appstreamcli validate-tree found no metadata: $(cat "$scratch/appstream.txt")"
for e in "${editions[@]}"; do
  grep -q "<launchable type=\"desktop-id\">plinkat-$e.desktop</launchable>" "${metainfo[0]}" ||
    fail "the metainfo does not launch plinkat-$e.desktop"
done

# Icons: each size is that size; the 32 px one is the edition's icon and the
# 256 px one that icon with each pixel an 8 x 8 block (what ImageMagick's
# -sample gives; 64 and 128 px scale the same way).
sizes=(16 32 48 64 128 256)
pngs=()
for e in "${editions[@]}"; do
  for size in "${sizes[@]}"; do pngs+=("$share/icons/hicolor/${size}x${size}/apps/plinkat-$e.png"); done
done
for png in "${pngs[@]}"; do [ -f "$png" ] || fail "no icon $png"; done
identify -format '%d %w %h\n' "${pngs[@]}" > "$scratch/icons.txt"   # one process for them all
[ "$(wc -l < "$scratch/icons.txt")" -eq ${#pngs[@]} ] || fail "identify read $(wc -l < "$scratch/icons.txt") icons"
while read -r dir w h; do
  want=${dir%/apps}
  want=${want##*/}
  [ "${w}x$h" = "$want" ] || fail "an icon in $want is ${w}x$h"
done < "$scratch/icons.txt"
for e in "${editions[@]}"; do
  ico=$build/generated/pictures/$e/icon.ico
  for size in 32 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/plinkat-$e.png
    convert "$ico" -sample "${size}x${size}" "PNG32:$scratch/want.png"
    diff=$(compare -metric AE "PNG32:$png" "$scratch/want.png" null: 2>&1) || true
    [ "$diff" = 0 ] || fail "$png differs from the icon scaled by $((size / 32)) in $diff pixels"
  done
done

# Manual pages: the program's (every edition's name leads to it) and zvo's.
man1=$share/man/man1
for page in plinkat zvo; do
  gzip -t "$man1/$page.1.gz" || fail "$page.1.gz is not a whole gzip file"
  man -l "$man1/$page.1.gz" 2> "$scratch/man.txt" | grep -q "^NAME" ||
    fail "man $page shows no NAME section: $(cat "$scratch/man.txt")"
done
for e in "${editions[@]}"; do
  [ "$(readlink "$man1/plinkat-$e.1.gz")" = plinkat.1.gz ] || fail "man plinkat-$e does not lead to plinkat(1)"
done

# The window's class, as the launcher names it.
if [ "$x11" = x11 ]; then
  pids=()
  trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done' EXIT
  source "$(dirname "$0")/../e2e/xvfb.sh"
  start_xvfb "$scratch"
  mkdir -m 700 "$scratch/run"
  XDG_RUNTIME_DIR=$scratch/run SDL_AUDIODRIVER=dummy "$root/bin/plinkat-2004-12-14" 2> "$scratch/stderr" &
  pid=$!
  pids+=("$pid")
  wid=""
  for ((i = 0; i < 1200; i++)); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | head -1) || true
    [ -n "$wid" ] && break
    kill -0 "$pid" 2> /dev/null || fail "the installed program ended: $(cat "$scratch/stderr")"
    sleep 0.05
  done
  [ -n "$wid" ] || fail "the installed program showed no window"
  class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
  want=$(sed -n 's/^StartupWMClass=//p' "$share/applications/plinkat-2004-12-14.desktop")
  [ "$class" = "$want" ] || fail "the window's class is '$class', its launcher names '$want'"
fi
echo "install tree of ${#editions[@]} editions: $(du -sh "$scratch/root" | cut -f1)"
rm -rf "$scratch/root"
