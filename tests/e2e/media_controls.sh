#!/usr/bin/env bash
# The desktop's media controls drive the real program: on a bare X server
# (Xvfb) with a session bus of its own, playerctl plays, goes to the next and
# the previous song and stops, and the player's status, its title (metadata)
# and the window title follow each; a follower hears each change announced. Stopped, the audio device rests (SDL's
# audio thread ends) and opens again for the song. A second copy brings the
# running window to the front (over another window that covered it), says
# which copy runs and ends with 0. Quit over the bus ends the
# program with 0.
# usage: media_controls.sh PROGRAM ZVO OUT   (run inside dbus-run-session)
# Every wait polls for its condition with a limit that only catches a hang.
set -euo pipefail
program=$1 zvo=$2 out=$3
source "$(dirname "$0")/e2e_common.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run this inside dbus-run-session"

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"
export XDG_RUNTIME_DIR="$out/run" SDL_AUDIODRIVER=dummy

edition=$("$program" --version | sed -n 's/^edition \([^:]*\):.*$/\1/p')
# The catalogue's titles in order, without the note sign.
mapfile -t titles < <("$zvo" list --edition "$edition" | sed -n 's/^[0-9]* *[A-Z0-9_]* *♪ //p')
[ "${#titles[@]}" -ge 2 ] || fail "zvo list gave no titles for $edition"

"$program" 2> "$out/stderr" &
pid=$!
pids+=("$pid")
player() { playerctl -p plinkat "$@" 2> /dev/null; }
status_is() { [ "$(player status)" = "$1" ]; }
song_is() { [ "$(player metadata title)" = "$1" ]; }
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^.*= "\(.*\)"$/\1/p'; }
title_ends() { [[ "$(title_of "$wid")" == *"$1" ]]; }
audio_thread() { grep -qs '^SDLAudio' /proc/"$pid"/task/*/comm; }
no_audio_thread() { ! audio_thread; }

wait_for 60 status_is Stopped || fail "the player never showed on the bus: $(cat "$out/stderr")"
wait_for 30 xdotool search --onlyvisible --pid "$pid" || fail "no window"
wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
grep -q "session bus" "$out/stderr" && fail "the program did not find the session bus: $(cat "$out/stderr")"
[ "$(player metadata xesam:album)" = "$edition" ] || fail "album: $(player metadata xesam:album)"
wait_for 60 no_audio_thread || fail "the audio device did not rest while stopped"

# What the player announces (PropertiesChanged), as a desktop's panel follows it.
playerctl -p plinkat --follow metadata --format '{{status}} {{title}}' > "$out/follow.txt" 2>&1 &
pids+=($!)
wait_for 30 grep -q "^Stopped ${titles[0]}$" "$out/follow.txt" || fail "playerctl --follow saw nothing: $(cat "$out/follow.txt")"

# Each command, then the player's status, its song and the window title.
step() {
  local command=$1 status=$2 song=$3 word=$4
  player "$command" || fail "playerctl $command failed"
  wait_for 30 status_is "$status" || fail "after $command: status $(player status), not $status"
  wait_for 30 song_is "$song" || fail "after $command: song $(player metadata title), not $song"
  wait_for 30 title_ends "[$word]" || fail "after $command: window title $(title_of "$wid")"
  echo "$command: $status, $song, $(title_of "$wid")"
}
step play Playing "${titles[0]}" 演奏中
wait_for 60 audio_thread || fail "the audio device did not open again for the song"
[ "$(player metadata mpris:length)" -gt 0 ] || fail "no length: $(player metadata mpris:length)"
step next Playing "${titles[1]}" 演奏中
step previous Playing "${titles[0]}" 演奏中
step stop Stopped "${titles[0]}" 停止中
# Announced in order, each change once it happened (repeats of a line aside).
announced() { uniq "$out/follow.txt" | tr '\n' '|'; }
expected="Stopped ${titles[0]}|Playing ${titles[0]}|Playing ${titles[1]}|Playing ${titles[0]}|Stopped ${titles[0]}|"
announced_all() { [ "$(announced)" = "$expected" ]; }
wait_for 30 announced_all || fail "announced: $(announced), not $expected"

# A second copy, while another window lies over the running one. (Without a
# window manager the server keeps the keyboard focus where xdotool put it,
# since the activation's time stamp is older: the stacking order shows the raise.)
eval "$(xdotool getwindowgeometry --shell "$wid")"
xmessage -geometry "+$X+$Y" "another window" &
pids+=($!)
wait_for 30 xdotool search --onlyvisible --name "^xmessage$" || fail "the other window did not show"
other=$(xdotool search --onlyvisible --name "^xmessage$" | head -1)
# True when window $1 lies above window $2 among the screen's top-level windows (xwininfo lists the top first).
above() {
  local order
  order=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*$/\1/p' | while read -r w; do echo $((w)); done)
  local a b
  a=$(echo "$order" | grep -nx "$1" | cut -d: -f1)
  b=$(echo "$order" | grep -nx "$2" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
wait_for 30 above "$other" "$wid" || fail "the other window does not lie over the running one"
set +e
timeout 60 "$program" 2> "$out/second.stderr"
second_status=$?
set -e
[ "$second_status" -eq 0 ] || fail "a second copy ended with $second_status"
[ "$(wc -l < "$out/second.stderr")" -eq 1 ] || fail "the second copy said more than one line: $(cat "$out/second.stderr")"
grep -q "^plinkat: .*, edition $edition (process $pid) already runs$" "$out/second.stderr" ||
  fail "the second copy did not say which copy runs: $(cat "$out/second.stderr")"
wait_for 30 above "$wid" "$other" || fail "the running window did not come to the front"
echo "second copy: raised the running window, said: $(cat "$out/second.stderr")"

dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.plinkat /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Quit > /dev/null || fail "Quit was refused"
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "Quit ended the program with $status"
echo "quit over the bus: ended with 0"
