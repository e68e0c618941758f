# Sourced by the end-to-end scripts: start_xvfb OUT starts a bare X server
# (no window manager) on a free display with a random number, so runs side by
# side do not meet, and exports DISPLAY. -noreset: the server would otherwise
# reset when its last client leaves, refusing a program that connects just
# then. The caller kills the pids in $pids.
start_xvfb() {
  local out=$1 n
  for ((try = 0; try < 10; try++)); do
    n=$(( 200 + RANDOM % 700 ))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset > "$out/xvfb.log" 2>&1 &
    pids+=($!)
    for ((i = 0; i < 100; i++)); do
      if xdpyinfo -display ":$n" > /dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "${pids[-1]}" 2> /dev/null || break
      sleep 0.05
    done
  done
  echo "FAIL: Xvfb did not start" >&2
  exit 1
}
