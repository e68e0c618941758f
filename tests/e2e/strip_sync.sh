#!/usr/bin/env bash
# The strip moves with the music that is heard, in each output format: the
# real program on a bare X server (Xvfb) with SDL's disk driver, writing its
# capture unbuffered (unbuffered_capture, preloaded), its first song chosen
# with the keyboard, each block of sound timed as the driver writes it
# (sound_clock watch), and every picture due at an output frame set against
# the moment that frame was written (sound_clock match). The
# median must lie within one display frame (16.7 ms) of the sound; single
# pictures may come later on a loaded machine, so only the median is held.
# usage: strip_sync.sh TOOLS-DIR PROGRAM OUT [PICTURES, default 40]
set -euo pipefail
tools=$1 program=$2 out=$3 want=${4:-40}
source "$(dirname "$0")/e2e_common.sh"
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^.*= "\(.*\)"$/\1/p'; }
device_open() { grep -q "^plinkat: audio device open at" "$out/stderr"; }
pictures_shown() { [ "$(grep -c '^plinkat: picture shown for frame' "$out/stderr")" -ge "$want" ]; }

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"
# A preloaded library ahead of AddressSanitizer's runtime is what the test means.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export XDG_RUNTIME_DIR="$out/run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" PLINKAT_REPORT_TIMES=1

LD_PRELOAD="$tools/unbuffered_capture.so" "$program" 2> "$out/stderr" &
pid=$!
pids+=("$pid")
wait_for 30 xdotool search --onlyvisible --pid "$pid" || fail "no window"
wid=$(xdotool search --onlyvisible --pid "$pid" | head -1)
wait_for 30 device_open || fail "the audio device never opened: $(cat "$out/stderr")"
"$tools/sound_clock" watch "$out/audio.raw" > "$out/growth" &
watch=$!
pids+=("$watch")
xdotool windowfocus --sync "$wid"
xdotool key --delay 60 F10 Right Down Return
wait_for 30 eval '[[ "$(title_of "$wid")" == *"[演奏中]" ]]' || fail "title while playing: $(title_of "$wid")"
wait_for 60 pictures_shown || fail "fewer than $want pictures due at a frame were shown"
kill -TERM "$pid"
wait "$pid" || fail "SIGTERM ended it with $?"
kill -TERM "$watch"
wait "$watch" || true
"$tools/sound_clock" match "$out/growth" "$out/stderr" "$out/audio.raw" > "$out/offsets" || fail "nothing to match"
read -r _ median _ worst _ count < <(tail -1 "$out/offsets")
echo "$(basename "$program"): picture after its sound: median $median ms, worst $worst ms, $count pictures"
awk -v m="$median" 'BEGIN { exit !(m >= -16.7 && m <= 16.7) }' || fail "the strip is $median ms off its sound"
