#!/usr/bin/env bash
# The real program on a bare X server (Xvfb, no window manager): started with
# SDL's disk audio driver, the song menu opened with the keyboard and its first
# song clicked; the title, the captured sound and a screenshot checked; stop
# chosen from the menu (after the version box, during which the song and the
# strip must go on); a second copy ends at once with 0; closing the window
# ends the program with 0. Prints the figures (start-up to first paint, click
# to first sound, CPU while playing, resident memory); screenshots stay in OUT.
# usage: desktop_e2e.sh TOOLS-DIR PROGRAM OUT KEY...   (the KEYs open the song menu)
# CPU_SECONDS (default 2) is how long CPU use is sampled while playing.
set -euo pipefail
tools=$1 program=$2 out=$3
shift 3
keys=("$@")
rm -rf "$out"
mkdir -p "$out/run"
chmod 700 "$out/run"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
now_ns() { date +%s%N; }
# Retries a command every 50 ms for up to $1 seconds.
wait_for() {
  local limit=$(( $1 * 20 )); shift
  for ((i = 0; i < limit; i++)); do "$@" > /dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"
export XDG_RUNTIME_DIR="$out/run"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" PLINKAT_REPORT_TIMES=1

title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^.*= "\(.*\)"$/\1/p'; }
title_is() { [ "$(title_of "$wid")" = "$1" ]; }
# The newest visible window of the program other than the main one: an open popup.
popup_of() { xdotool search --onlyvisible --pid "$pid" 2> /dev/null | grep -vx "$wid" | tail -1; }
has_popup() { [ -n "$(popup_of)" ]; }
no_popup() { [ -z "$(popup_of)" ]; }
# Clicks 30 px right of and 12 px below a window's top-left corner: a popup's first item, the bar's first item.
click_first_item() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + 30)) $((Y + 12)) click 1
}
# Run time of all the program's threads in ns, to the ns (the clock-tick
# counts of /proc/PID/stat round a thread's short runs away or up).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2> /dev/null | awk '{n += $1} END {printf "%d\n", n}'; }

start_ns=$(now_ns)
"$program" 2> "$out/stderr" &
pid=$!
pids+=("$pid")
wait_for 10 xdotool search --onlyvisible --pid "$pid" || fail "no window"
wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
wait_for 5 grep -q "first paint" "$out/stderr" || fail "the window was never painted"
paint_ns=$(sed -n 's/^plinkat: first paint at \([0-9]*\) ns.*$/\1/p' "$out/stderr")
base=$(title_of "$wid")
base=${base%%\[*}
title_is "${base}[停止中]" || fail "title at start: $(title_of "$wid")"
import -window "$wid" "$out/stopped.png"

xdotool windowfocus --sync "$wid"
xdotool key --delay 80 "${keys[@]}"
wait_for 3 has_popup || fail "the keys ${keys[*]} opened no menu"
sleep 0.2
import -window root "$out/song-menu.png"
popup=$(popup_of)
eval "$(xdotool getwindowgeometry --shell "$popup")"
xdotool mousemove --sync $((X + 30)) $((Y + 12))
sleep 0.1
bytes_before=$(stat -c %s "$out/audio.raw")
t_before=$(now_ns)
click_ns=$(now_ns)
click_bytes=$(stat -c %s "$out/audio.raw")
xdotool click 1
wait_for 6 title_is "${base}[演奏中]" || fail "title while playing: $(title_of "$wid")"
sleep 1
bytes_after=$(stat -c %s "$out/audio.raw")
t_after=$(now_ns)
import -window "$wid" "$out/playing.png"
changed=$(compare -metric AE "$out/stopped.png" "$out/playing.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 300 ] 2> /dev/null || fail "the picture hardly changed while playing ($changed px)"

cpu_0=$(cpu_ns)
sleep "${CPU_SECONDS:-2}"
cpu_1=$(cpu_ns)
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
read -r _ onset _ sound _ size < <("$tools/audio_onset" "$out/audio.raw" "$click_bytes")
[ "$onset" -ge 0 ] && [ "$sound" -gt 10000 ] || fail "the captured sound is silent (onset $onset, $sound bytes)"

# The version box ("@", the bar's last item): modal, yet the song and the strip go on.
xdotool key --delay 80 F10 Left Return
wait_for 3 has_popup || fail "the version box did not open"
sleep 0.3
box_bytes=$(stat -c %s "$out/audio.raw")
import -window root "$out/version-box.png"
sleep 0.6
import -window root "$out/version-box-later.png"
read -r _ box_onset _ box_sound _ _ < <("$tools/audio_onset" "$out/audio.raw" "$box_bytes")
[ "$box_sound" -gt 10000 ] || fail "the song fell silent while the version box was open"
moved=$(compare -metric AE "$out/version-box.png" "$out/version-box-later.png" null: 2>&1 || true)
[ "${moved%% *}" -gt 0 ] 2> /dev/null || fail "the strip stopped while the version box was open"
xdotool key Return
wait_for 3 no_popup || fail "OK did not close the version box"

# Stop: the bar's first item is the stop command, or the popup that holds it first.
click_first_item "$wid"
if wait_for 1 has_popup; then sleep 0.1; click_first_item "$(popup_of)"; fi
wait_for 6 title_is "${base}[停止中]" || fail "title after stop: $(title_of "$wid")"

second_start=$(now_ns)
set +e
timeout 5 "$program" 2> "$out/second.stderr"
second_status=$?
set -e
second_ms=$(( ($(now_ns) - second_start) / 1000000 ))
[ "$second_status" -eq 0 ] || fail "a second copy ended with $second_status"
[ "$second_ms" -lt 2000 ] || fail "a second copy took $second_ms ms to end"

"$tools/close_window" "$wid"
set +e
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2> /dev/null || break; sleep 0.05; done
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "closing the window ended the program with $status"

rate=$(( (bytes_after - bytes_before) * 1000000000 / (t_after - t_before) ))
echo "title: ${base}[演奏中]; second copy ended in $second_ms ms with 0; closed with 0"
echo "start to first paint: $(( (paint_ns - start_ns) / 1000000 )) ms"
click_to_sound=$(( (onset - click_bytes) * 1000 / rate ))
echo "click to first sound: $click_to_sound ms (output $rate bytes/s)"
# The song's clock ticks first one step after its start; what follows the tick is ours.
tick_ns=$(sed -n 's/^plinkat: first tick at \([0-9]*\) ns$/\1/p' "$out/stderr" | head -1)
if [ -n "$tick_ns" ]; then
  click_to_tick=$(( (tick_ns - click_ns) / 1000000 ))
  echo "  of which click to the first tick: $click_to_tick ms (the song's first step), first tick to sound: $(( click_to_sound - click_to_tick )) ms"
fi
cpu_hundredths=$(( (cpu_1 - cpu_0) / 100000 / ${CPU_SECONDS:-2} ))
echo "CPU while playing: $(( cpu_hundredths / 100 )).$(printf %02d $(( cpu_hundredths % 100 )))% of a core over ${CPU_SECONDS:-2} s"
echo "resident memory: $(( rss_kb / 1024 )) MB"
echo "screenshots: $out/*.png"
