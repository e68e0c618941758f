# Sourced by the end-to-end scripts once they have set $out: a fresh $out
# with a private run folder ($out/run, for XDG_RUNTIME_DIR), the pids in
# $pids killed on exit, fail, and wait_for.
rm -rf "$out"
mkdir -p "$out/run"
chmod 700 "$out/run"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Retries a command every 50 ms for up to $1 seconds.
wait_for() {
  local limit=$(( $1 * 20 )); shift
  for ((i = 0; i < limit; i++)); do "$@" > /dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}
