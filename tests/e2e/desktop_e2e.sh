#!/usr/bin/env bash
# The real program on a bare X server (Xvfb, no window manager): started with
# SDL's disk audio driver, the song menu opened with the keyboard and its first
# song clicked; the title, the captured sound and a screenshot checked; stop
# chosen from the menu (after the version box, during which the song and the
# strip must go on); a second copy ends at once with 0; closing the window
# ends the program with 0. There is no session bus: the program says so once.
# Prints the figures (start-up to first paint, click to first sound, CPU while
# playing, resident memory); screenshots stay in OUT.
# usage: desktop_e2e.sh TOOLS-DIR PROGRAM OUT KEY...   (the KEYs open the song menu)
# CPU_SECONDS (default 2) is how long CPU use is sampled while playing.
# Every wait polls for its condition with a limit generous enough for a loaded
# machine and the sanitizer builds; the only fixed pause is that sample.
set -euo pipefail
tools=$1 program=$2 out=$3
shift 3
keys=("$@")
source "$(dirname "$0")/e2e_common.sh"
now_ns() { date +%s%N; }

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"
export XDG_RUNTIME_DIR="$out/run"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" PLINKAT_REPORT_TIMES=1
unset DBUS_SESSION_BUS_ADDRESS   # no session bus: the program runs on and says so once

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
# Bytes of sound captured since byte $1.
sound_since() { "$tools/audio_onset" "$out/audio.raw" "$1" | awk '{print $4}'; }
sounding_since() { [ "$(sound_since "$1")" -gt 10000 ]; }
# Pixels that differ between two screenshots.
pixels_changed() { local n; n=$(compare -metric AE "$1" "$2" null: 2>&1 || true); echo "${n%% *}"; }
# Takes screenshot $2 of window $1 until it differs from $3 in more than $4 pixels.
changed_from() { import -window "$1" "$2" && [ "$(pixels_changed "$3" "$2")" -gt "$4" ] 2> /dev/null; }

start_ns=$(now_ns)
"$program" 2> "$out/stderr" &
pid=$!
pids+=("$pid")
wait_for 30 xdotool search --onlyvisible --pid "$pid" || fail "no window"
wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
wait_for 30 grep -q "first paint" "$out/stderr" || fail "the window was never painted"
wait_for 30 grep -q "audio device open" "$out/stderr" || fail "the audio device never opened: $(cat "$out/stderr")"
paint_ns=$(sed -n 's/^plinkat: first paint at \([0-9]*\) ns.*$/\1/p' "$out/stderr")
base=$(title_of "$wid")
base=${base%%\[*}
title_is "${base}[停止中]" || fail "title at start: $(title_of "$wid")"
import -window "$wid" "$out/stopped.png"

xdotool windowfocus --sync "$wid"
xdotool key --delay 80 "${keys[@]}"
wait_for 30 has_popup || fail "the keys ${keys[*]} opened no menu"
import -window root "$out/song-menu.png"
popup=$(popup_of)
eval "$(xdotool getwindowgeometry --shell "$popup")"
xdotool mousemove --sync $((X + 30)) $((Y + 12))
click_ns=$(now_ns)
click_bytes=$(stat -c %s "$out/audio.raw")
xdotool click 1
wait_for 30 title_is "${base}[演奏中]" || fail "title while playing: $(title_of "$wid")"
wait_for 30 changed_from "$wid" "$out/playing.png" "$out/stopped.png" 300 ||
  fail "the picture hardly changed while playing ($(pixels_changed "$out/stopped.png" "$out/playing.png") px)"
wait_for 30 sounding_since "$click_bytes" || fail "the captured sound is silent ($(sound_since "$click_bytes") bytes)"

# The output's rate and the CPU, both over the same fixed sample.
cpu_0=$(cpu_ns)
bytes_before=$(stat -c %s "$out/audio.raw")
t_before=$(now_ns)
sleep "${CPU_SECONDS:-2}"
cpu_1=$(cpu_ns)
bytes_after=$(stat -c %s "$out/audio.raw")
t_after=$(now_ns)
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
read -r _ onset _ _ _ _ < <("$tools/audio_onset" "$out/audio.raw" "$click_bytes")

# The version box ("@", the bar's last item): modal, yet the song and the strip go on.
xdotool key --delay 80 F10 Left Return
wait_for 30 has_popup || fail "the version box did not open"
box_bytes=$(stat -c %s "$out/audio.raw")
import -window root "$out/version-box.png"
wait_for 30 sounding_since "$box_bytes" || fail "the song fell silent while the version box was open"
wait_for 30 changed_from root "$out/version-box-later.png" "$out/version-box.png" 0 ||
  fail "the strip stopped while the version box was open"
xdotool key Return
wait_for 30 no_popup || fail "OK did not close the version box"

# Stop: the bar's first item is the stop command, or the popup that holds it first.
click_first_item "$wid"
stopped_or_popup() { has_popup || title_is "${base}[停止中]"; }
wait_for 30 stopped_or_popup || fail "the bar's first item neither stopped nor opened a menu"
if has_popup; then click_first_item "$(popup_of)"; fi
wait_for 30 title_is "${base}[停止中]" || fail "title after stop: $(title_of "$wid")"

second_start=$(now_ns)
set +e
timeout 60 "$program" 2> "$out/second.stderr"
second_status=$?
set -e
second_ms=$(( ($(now_ns) - second_start) / 1000000 ))
[ "$second_status" -eq 0 ] || fail "a second copy ended with $second_status"
grep -q "^plinkat: ${base% }, edition .* (process $pid) already runs$" "$out/second.stderr" ||
  fail "the second copy did not say which copy runs: $(cat "$out/second.stderr")"

"$tools/close_window" "$wid"
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "closing the window ended the program with $status"
no_bus=$(grep -c "^plinkat: no session bus: " "$out/stderr" || true)
[ "$no_bus" -eq 1 ] || fail "without a session bus the program said so $no_bus times: $(cat "$out/stderr")"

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
