#!/usr/bin/env bash
# Wake-ups of the program's threads, stopped and playing: the real program on
# a bare X server (Xvfb) with its own session bus, stopped until its output
# rests (SDL's audio thread gone), then playing the first song (started with
# playerctl). A wake-up is a context switch, voluntary or not, of one thread:
# /proc/PID/task/TID/status, counted over SECONDS in each state.
# usage: tools/checks/wakeups.sh PROGRAM [SECONDS]   (SECONDS 15 by default)
# SDL_AUDIODRIVER picks SDL's driver (dummy by default; the disk driver
# never rests). Needs Xvfb, xdpyinfo, xdotool, dbus-run-session and playerctl.
set -euo pipefail
if [ -z "${WAKEUPS_ON_OWN_BUS:-}" ]; then
  exec env WAKEUPS_ON_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi
program=$1 seconds=${2:-15}
out=$(mktemp -d)
mkdir -p "$out/run"
chmod 700 "$out/run"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  rm -rf "$out"
}
trap cleanup EXIT
# Retries a command every 100 ms for up to $1 seconds.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for ((i = 0; i < limit; i++)); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

source "$(dirname "$0")/../../tests/e2e/xvfb.sh"
start_xvfb "$out"
export XDG_RUNTIME_DIR="$out/run" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$program" 2> "$out/stderr" &
pid=$!
pids+=("$pid")
status_is() { [ "$(playerctl -p plinkat status 2> /dev/null)" = "$1" ]; }
audio_thread() { grep -qs '^SDLAudio' /proc/"$pid"/task/*/comm; }
no_audio_thread() { ! audio_thread; }

# One line a thread: id, name, voluntary and involuntary context switches so far.
snapshot() {
  for t in /proc/"$pid"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ < "$t/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + 0, n + 0}' \
        "$t/status" 2> /dev/null || echo 0 0)"
  done | sort
}

# Wake-ups a second of each thread over $seconds, and of the whole process.
measure() {
  local label=$1 before after
  before=$(snapshot)
  sleep "$seconds"
  after=$(snapshot)
  echo "$label, over $seconds s (wake-ups a second):"
  echo "  thread   name                      all  (voluntary, preempted)"
  join <(echo "$before") <(echo "$after") | awk -v s="$seconds" -v main="$pid" '
    { v = ($6 - $3) / s; n = ($7 - $4) / s; total += v + n; tv += v; tn += n
      role = ($1 == main) ? "window (Qt loop)" : $2
      printf "  %-8s %-22s %7.2f  (%.2f, %.2f)\n", $1, role, v + n, v, n }
    END { printf "  %-31s %7.2f  (%.2f, %.2f)\n", "all", total, tv, tn }'
}

wait_for 60 status_is Stopped || { echo "FAIL: the program's player never showed: $(cat "$out/stderr")" >&2; exit 1; }
# The window takes the keyboard, so the program is the active one and its strip runs.
wait_for 30 xdotool search --onlyvisible --pid "$pid" || { echo "FAIL: no window" >&2; exit 1; }
xdotool windowfocus --sync "$(xdotool search --onlyvisible --pid "$pid" | head -1)"
wait_for 60 no_audio_thread || { echo "FAIL: the audio device never rested while stopped" >&2; exit 1; }
measure "stopped"
playerctl -p plinkat play
wait_for 60 status_is Playing || { echo "FAIL: play did not start the song" >&2; exit 1; }
wait_for 60 audio_thread || { echo "FAIL: the audio device did not open for the song" >&2; exit 1; }
sleep 1   # past the song's start
measure "playing ($(playerctl -p plinkat metadata title))"
