#!/usr/bin/env bash
# The display goes away under the program: the X server is killed while it
# stands stopped, and while it plays a song; and a display with no server
# behind it. (On the way: the audio device opens once.) Each time the program must end with status 1 and say so in one
# line of its own: no crash, no abort, nothing of the toolkit's.
# usage: display_loss.sh PROGRAM OUT
set -euo pipefail
program=$1 out=$2
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/xvfb.sh"
export XDG_RUNTIME_DIR="$out/run" SDL_AUDIODRIVER=disk PLINKAT_REPORT_TIMES=1
unset DBUS_SESSION_BUS_ADDRESS
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^.*= "\(.*\)"$/\1/p'; }
title_playing() { [[ "$(title_of "$wid")" == *"[演奏中]" ]]; }

# What was said, without the start-up times PLINKAT_REPORT_TIMES asks for,
# the disk audio driver's notices and the start-up notice that there is no
# session bus (this test gives it none).
said() { grep -v -e ' at [0-9]* ns' -e '^CRITICAL: ' -e '^plinkat: no session bus: ' "$1" || true; }

check_end() {
  local name=$1 status=$2 expected=$3
  [ "$status" -eq 1 ] || fail "$name: ended with $status, not 1: $(cat "$out/$name.stderr")"
  [ "$(said "$out/$name.stderr")" = "$expected" ] ||
    fail "$name: said $(said "$out/$name.stderr" | head -5), not just '$expected'"
  echo "$name: status 1, '$expected'"
}

for state in stopped playing; do
  start_xvfb "$out"
  xvfb_pid=${pids[-1]}
  SDL_DISKAUDIOFILE="$out/$state.raw" "$program" 2> "$out/$state.stderr" &
  pid=$!
  pids+=("$pid")
  wait_for 60 grep -q "audio device open" "$out/$state.stderr" || fail "$state: the audio device never opened"
  wait_for 60 xdotool search --onlyvisible --pid "$pid" || fail "$state: no window"
  wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
  # The audio device opens once, in the edition's format (the disk driver says so each time).
  opened=$(grep -c "Writing to file" "$out/$state.stderr" || true)
  [ "$opened" -eq 1 ] || fail "$state: the audio device was opened $opened times"
  if [ "$state" = playing ]; then
    xdotool windowfocus --sync "$wid"
    xdotool key --delay 80 F10 Right Down Return
    wait_for 60 title_playing || fail "playing: no song started (title $(title_of "$wid"))"
  fi
  expected="plinkat: the display went away (DISPLAY=$DISPLAY)"
  kill -9 "$xvfb_pid"
  set +e
  for ((i = 0; i < 1200 && $(kill -0 "$pid" 2> /dev/null && echo 1 || echo 0); i++)); do sleep 0.05; done
  wait "$pid"
  status=$?
  set -e
  check_end "$state" "$status" "$expected"
done

# A display with no server behind it.
n=$(( 200 + RANDOM % 700 ))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$(( 200 + RANDOM % 700 )); done
set +e
DISPLAY=":$n" timeout 120 "$program" 2> "$out/no-server.stderr"
status=$?
set -e
check_end no-server "$status" "plinkat: no display could be opened (DISPLAY=:$n)"
