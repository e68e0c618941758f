#!/usr/bin/env bash
# Every edition's real program on one bare X server (Xvfb): it shows its
# window, F10, Right, Down and Enter choose the first song of its (first)
# song menu, the title turns to "[演奏中]", the captured sound is not silent,
# and SIGTERM ends it with 0.
# usage: every_edition_plays.sh TOOLS-DIR PROGRAM-DIR OUT EDITION...
set -euo pipefail
tools=$1 programs=$2 out=$3
shift 3
rm -rf "$out"
mkdir -p "$out/run"
chmod 700 "$out/run"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for() {
  local limit=$(( $1 * 20 )); shift
  for ((i = 0; i < limit; i++)); do "$@" > /dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^.*= "\(.*\)"$/\1/p'; }
playing() { [[ "$(title_of "$wid")" == *"[演奏中]" ]]; }

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"
export XDG_RUNTIME_DIR="$out/run" SDL_AUDIODRIVER=disk

for edition in "$@"; do
  export SDL_DISKAUDIOFILE="$out/$edition.raw"
  "$programs/plinkat-$edition" 2> "$out/$edition.stderr" &
  pid=$!
  pids+=("$pid")
  wait_for 10 xdotool search --onlyvisible --pid "$pid" || fail "$edition: no window"
  wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
  xdotool windowfocus --sync "$wid"
  from=$(stat -c %s "$SDL_DISKAUDIOFILE")
  xdotool key --delay 60 F10 Right Down Return
  wait_for 6 playing || fail "$edition: title while playing: $(title_of "$wid")"
  sleep 0.5
  import -window "$wid" "$out/$edition.png"
  read -r _ onset _ sound _ _ < <("$tools/audio_onset" "$SDL_DISKAUDIOFILE" "$from")
  [ "$sound" -gt 5000 ] || fail "$edition: the captured sound is silent"
  kill -TERM "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "$edition: SIGTERM ended it with $status"
  echo "$edition: played its first song (first sound $(( onset - from )) bytes after the keys)"
done
