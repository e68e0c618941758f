#!/usr/bin/env bash
# The Windows programs under wine on a bare X server (Xvfb, no window
# manager), as a person would try them: the newest edition starts, its window
# is focused and Alt, Down, Return choose the first song; the title must
# become "Plinkat 44khz [演奏中]", the sound captured from wine's DirectSound
# (through an ALSA file sink, so no sound card is needed) must not be silent,
# and screenshots must show the bare picture before, then the title card and
# the strip moving over the picture.
# A second copy must end at once with 0; Alt+F4 must end the first with 0.
# Then `zvo.exe render --all` of two editions must equal the host's zvo byte
# for byte, and text_check.exe must convert texts as the Linux build does.
# Screenshots stay in WIN-BUILD/smoke/.
# usage: smoke.sh WIN-BUILD HOST-BUILD
# Needs wine64 (and wine for /usr/bin/wine), Xvfb, xdotool, x11-utils,
# ImageMagick, a Japanese font and the ja_JP.UTF-8 locale
# (tools/install-deps.sh windows).
set -euo pipefail
win_build=$(cd "$1" && pwd)
host_build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$win_build/smoke
newest=2004-12-14
stopped_title="Plinkat 44khz [停止中]"
playing_title="Plinkat 44khz [演奏中]"

fail() { echo "FAIL: $*" >&2; exit 1; }
# Retries a command every 100 ms for up to $1 seconds.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for ((i = 0; i < limit; i++)); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

wine=$(command -v wine || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "wine is missing (tools/install-deps.sh windows)"
for tool in Xvfb xdotool xdpyinfo import compare; do
  command -v "$tool" > /dev/null || fail "$tool is missing (tools/install-deps.sh)"
done
locale -a 2> /dev/null | grep -qi '^ja_JP\.utf-\?8$' || fail "the ja_JP.UTF-8 locale is missing (tools/install-deps.sh windows)"
for f in "plinkat-$newest.exe" zvo.exe text_check.exe; do [ -f "$win_build/$f" ] || fail "$win_build/$f is missing (make windows)"; done
[ -x "$host_build/zvo" ] || fail "$host_build/zvo is missing"

rm -rf "$out"
mkdir -p "$out/home"
pids=()
cleanup() {
  # Only what this run started: its programs, its X server and its own wine prefix's server.
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  WINEPREFIX="$out/home/prefix" wineserver -k 2> /dev/null || true
}
trap cleanup EXIT

# A wine of our own: a fresh prefix in the scratch directory, Japanese, quiet,
# without the offers to install its .NET and HTML engines.
export HOME="$out/home" WINEPREFIX="$out/home/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# wine's DirectSound plays through ALSA's default device: here a file.
capture="$out/capture.raw"
cat > "$HOME/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$capture"
  format "raw"
}
EOF

source "$here/../e2e/xvfb.sh"
start_xvfb "$out"
seconds() { echo "$(( $(date +%s) - $1 )) s"; }
begun=$(date +%s)
"$wine" wineboot --init > "$out/wineboot.log" 2>&1 || fail "wine could not make its prefix (see $out/wineboot.log)"
echo "wine prefix made in $(seconds "$begun")"
# Text conversion through the code page 932 tables, against the table the Linux build checks too.
"$wine" "$win_build/text_check.exe" || fail "text conversion under wine"
begun=$(date +%s)

window_named() { xdotool search --name "^$1\$" 2> /dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
title_is() { [ "$(xdotool getwindowname "$wid" 2> /dev/null)" = "$1" ]; }
capture_bytes() { stat -c %s "$capture" 2> /dev/null || echo 0; }

"$wine" "$win_build/plinkat-$newest.exe" > "$out/program.log" 2>&1 &
pid=$!
pids+=("$pid")
# (xdotool takes a pattern: the brackets are matched as any character)
wait_for 60 has_window "Plinkat 44khz .停止中." || fail "no window of the program"
wid=$(window_named "Plinkat 44khz .停止中.")
title_is "$stopped_title" || fail "title at start: $(xdotool getwindowname "$wid")"
echo "window shown $(seconds "$begun") after the start: $(xdotool getwindowname "$wid")"
sleep 1   # the first paint
import -window root "$out/stopped.png"

# The client area: the window's last 240 rows, 320 px wide.
eval "$(xdotool getwindowgeometry --shell "$wid")"
client="320x240+$(( X + (WIDTH - 320) / 2 ))+$(( Y + HEIGHT - 240 ))"
convert "$out/stopped.png" -crop "$client" +repage "$out/stopped-client.png"
picture=$win_build/generated/pictures/$newest/PICTURE00.bmp
[ -f "$picture" ] || fail "$picture is missing"
differ=$(compare -metric AE "$out/stopped-client.png" "$picture" null: 2>&1 || true)
[ "${differ%% *}" = 0 ] || fail "the window does not show the picture ($differ px differ)"

xdotool windowfocus --sync "$wid"
sleep 0.3
click_bytes=$(capture_bytes)
xdotool key alt
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Return
wait_for 10 title_is "$playing_title" || fail "title after choosing a song: $(xdotool getwindowname "$wid")"
echo "title: $(xdotool getwindowname "$wid")"
sleep 2
import -window root "$out/playing.png"
convert "$out/playing.png" -crop "$client" +repage "$out/playing-client.png"
convert "$out/playing.png" -crop "$((WIDTH))x$((HEIGHT))+$X+$Y" +repage "$out/window.png"
# The title card: its band at the top of the picture changed.
card=$(compare -metric AE "$out/stopped-client.png[320x40+0+0]" "$out/playing-client.png[320x40+0+0]" null: 2>&1 || true)
[ "${card%% *}" -gt 100 ] 2> /dev/null || fail "no title card on the picture ($card px changed at the top)"
# The strip sweeps while the window is active: the picture moves on.
sleep 0.7
import -window root "$out/later.png"
convert "$out/later.png" -crop "$client" +repage "$out/later-client.png"
moved=$(compare -metric AE "$out/playing-client.png" "$out/later-client.png" null: 2>&1 || true)
[ "${moved%% *}" -gt 100 ] 2> /dev/null || fail "the strip does not move ($moved px changed)"
echo "strip: $moved px changed in 0.7 s"
# Silence in the sink is zero bytes, whatever format wine chose.
sound=$(tail -c +$(( click_bytes + 1 )) "$capture" | tr -d '\000' | wc -c)
[ "$sound" -gt 10000 ] || fail "the captured sound is silent ($sound non-zero bytes since the click)"
echo "sound: $sound non-zero bytes captured since the click"

# A second copy ends at once with 0 and shows nothing.
start=$(date +%s)
set +e
timeout 30 "$wine" "$win_build/plinkat-$newest.exe" > "$out/second.log" 2>&1
second=$?
set -e
[ "$second" = 0 ] || fail "the second copy ended with $second"
[ "$(xdotool search --onlyvisible --name "^Plinkat" | wc -l)" = 1 ] || fail "the second copy showed a window"
echo "second copy: ended with 0 after $(( $(date +%s) - start )) s"

# Alt+F4 closes the window; the program ends with 0.
xdotool windowfocus --sync "$wid"
xdotool key alt+F4
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "Alt+F4 did not end the program"
set +e
wait "$pid"
status=$?
set -e
[ "$status" = 0 ] || fail "the program ended with $status after Alt+F4"
echo "closed: ended with 0"

# zvo.exe renders what the host's zvo renders, byte for byte.
for edition in "$newest" 2002-07-05; do
  begun=$(date +%s)
  mkdir -p "$out/render-host/$edition" "$out/render-win/$edition"
  "$host_build/zvo" render --all --edition "$edition" -o "$out/render-host/$edition" > /dev/null
  "$wine" "$win_build/zvo.exe" render --all --edition "$edition" -o "Z:$out/render-win/$edition" > /dev/null 2>&1 ||
    fail "zvo.exe render --all --edition $edition failed"
  count=$(ls "$out/render-host/$edition" | wc -l)
  [ "$count" -gt 0 ] || fail "the host rendered no songs of $edition"
  for f in "$out/render-host/$edition"/*; do
    cmp -s "$f" "$out/render-win/$edition/$(basename "$f")" || fail "zvo.exe render of $edition/$(basename "$f") differs"
  done
  echo "zvo.exe render: $count songs of $edition equal the host's ($(seconds "$begun"))"
  rm -rf "$out/render-host" "$out/render-win"
done
echo "PASS"
