#!/usr/bin/env bash
# Every edition's real program on one bare X server (Xvfb): it shows its
# window, F10, Right, Down and Enter choose the first song of its (first)
# song menu, the title turns to "[演奏中]", the captured sound is not silent,
# and SIGTERM ends it with 0. Every wait polls for its condition with a
# limit generous enough for a loaded machine and the sanitizer builds.
# usage: every_edition_plays.sh TOOLS-DIR PROGRAM-DIR OUT EDITION...
set -euo pipefail
tools=$1 programs=$2 out=$3
shift 3
source "$(dirname "$0")/e2e_common.sh"
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^.*= "\(.*\)"$/\1/p'; }
playing() { [[ "$(title_of "$wid")" == *"[演奏中]" ]]; }
# The window may show before the audio device (and so the capture file) is
# open: the program says when the device is open.
device_open() { grep -q "^plinkat: audio device open at" "$out/$edition.stderr"; }
# Bytes of sound captured since $from.
sound_since() { "$tools/audio_onset" "$SDL_DISKAUDIOFILE" "$from" | awk '{print $4}'; }
sounding() { [ "$(sound_since)" -gt 5000 ]; }

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"
export XDG_RUNTIME_DIR="$out/run" SDL_AUDIODRIVER=disk PLINKAT_REPORT_TIMES=1

for edition in "$@"; do
  export SDL_DISKAUDIOFILE="$out/$edition.raw"
  "$programs/plinkat-$edition" 2> "$out/$edition.stderr" &
  pid=$!
  pids+=("$pid")
  wait_for 30 xdotool search --onlyvisible --pid "$pid" || fail "$edition: no window"
  wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
  wait_for 30 device_open || fail "$edition: the audio device never opened: $(cat "$out/$edition.stderr")"
  xdotool windowfocus --sync "$wid"
  from=$(stat -c %s "$SDL_DISKAUDIOFILE")
  xdotool key --delay 60 F10 Right Down Return
  wait_for 30 playing || fail "$edition: title while playing: $(title_of "$wid")"
  wait_for 30 sounding || fail "$edition: the captured sound is silent ($(sound_since) bytes of sound)"
  import -window "$wid" "$out/$edition.png"
  read -r _ onset _ _ _ _ < <("$tools/audio_onset" "$SDL_DISKAUDIOFILE" "$from")
  kill -TERM "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "$edition: SIGTERM ended it with $status"
  echo "$edition: played its first song (first sound $(( onset - from )) bytes after the keys)"
done
