#!/usr/bin/env bash
# Smoke test of one edition's program: `--version` names the edition and what
# it carries; `--help` prints the usage naming the edition, and an unknown
# option prints it to stderr with status 2, both without a window; started as a person starts it (on Qt's offscreen platform, with
# SDL's dummy audio) it paints its window and runs until SIGTERM, which ends
# it with status 0 as the quit command does.
# usage: program_starts.sh PROGRAM EDITION [version-only]
set -euo pipefail
program=$1 edition=$2 mode=${3:-window}
fail() { echo "FAIL: $*" >&2; exit 1; }
"$program" --version | grep -Eq "^edition $edition: [0-9]+ songs, [1-9][0-9]* resources$" ||
  fail "--version does not name edition $edition with its songs and resources"
"$program" --help | grep -q "edition $edition: a music box" || fail "--help does not name edition $edition"
set +e
"$program" --no-such-option > /dev/null 2> "${TMPDIR:-/tmp}/plinkat-usage.$$"
status=$?
set -e
grep -q "unknown option '--no-such-option'" "${TMPDIR:-/tmp}/plinkat-usage.$$" &&
  grep -q "^usage: " "${TMPDIR:-/tmp}/plinkat-usage.$$" || fail "an unknown option is not said with the usage"
rm -f "${TMPDIR:-/tmp}/plinkat-usage.$$"
[ "$status" -eq 2 ] || fail "an unknown option ended the program with $status, not 2"
[ "$mode" = version-only ] && exit 0

run=$(mktemp -d)
trap 'kill "$pid" 2> /dev/null || true; rm -rf "$run"' EXIT
chmod 700 "$run"
XDG_RUNTIME_DIR=$run QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy PLINKAT_REPORT_TIMES=1 \
  "$program" 2> "$run/stderr" &
pid=$!
# Generous: a loaded machine or the sanitizer builds may take long to start.
for ((i = 0; i < 2400; i++)); do
  grep -q "first paint" "$run/stderr" && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.05
done
grep -q "first paint" "$run/stderr" || { cat "$run/stderr" >&2; fail "the window was never painted"; }
kill -TERM "$pid"
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "SIGTERM ended the program with $status, not 0"
echo "edition $edition: painted its window, ended on SIGTERM with 0"
