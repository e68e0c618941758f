#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build, one after another:
#   tests/fuzz/run.sh BUILD-FUZZ ci            each target a fixed seed and its short count (CI)
#   tests/fuzz/run.sh BUILD-FUZZ SECONDS [FLAGS...]   each target that long, extra libFuzzer flags
# Each target starts from a fresh copy of its committed seeds and also
# replays every reproducer under tests/fuzz/regressions/<target>. A finding
# (crash, leak, sanitizer report, timeout) stops the run with the target's
# status; the input is left in BUILD-FUZZ/found/.
set -eu -o pipefail
build=${1:?usage: run.sh BUILD-FUZZ ci|SECONDS [FLAGS...]}
mode=${2:?usage: run.sh BUILD-FUZZ ci|SECONDS [FLAGS...]}
shift 2
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)
mkdir -p "$build/found"

# target | seeds (globs under the repository) | CI count | libFuzzer flags of its own
targets=(
  "fuzz_song_image|tests/fuzz/seeds/song/* tests/fuzz/seeds/song_image/*|12000|"
  "fuzz_song_text|content/songs/*.zvs tests/fuzz/seeds/song_text/*|60000|-dict=$here/tests/fuzz/song_text.dict"
  "fuzz_midi|tests/fuzz/seeds/midi/*|20000|-max_len=4096"
  "fuzz_bitmap|tests/fuzz/seeds/bitmap/*|200000|-max_len=4096"
  "fuzz_resource_pack|tests/fuzz/seeds/resource_pack/*|100000|-max_len=4096"
  "fuzz_sample|tests/fuzz/seeds/sample/*|10000|-max_len=8192"
  "fuzz_waveforms|tests/fuzz/seeds/waveforms/*|2000|-max_len=26000"
  "fuzz_song_play|tests/fuzz/seeds/song/* tests/fuzz/seeds/song_play/*|1500|-max_len=4096"
  "fuzz_musicxml|tests/fuzz/seeds/musicxml/*|200000|-max_len=8192 -dict=$here/tests/fuzz/musicxml.dict"
  "fuzz_mxl|tests/fuzz/seeds/mxl/* tests/import_musicxml/fixtures/tune.mxl|50000|-max_len=8192"
)

for row in "${targets[@]}"; do
  IFS='|' read -r target seeds count own <<< "$row"
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  (cd "$here" && cp $seeds "$corpus/")
  dirs=("$corpus")
  regressions="$here/tests/fuzz/regressions/${target#fuzz_}"
  [ -d "$regressions" ] && dirs+=("$regressions")
  if [ "$mode" = ci ]; then
    flags=(-runs="$count" -seed=1)
  else
    flags=(-max_total_time="$mode")
  fi
  echo "== $target: ${flags[*]} $own $*"
  # -timeout: an input that takes this long is a hang, and a finding.
  "$build/tests/fuzz/$target" "${flags[@]}" -timeout=25 -print_final_stats=1 $own "$@" \
    -artifact_prefix="$build/found/$target-" "${dirs[@]}" 2>&1 | grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' \
    || { echo "$target: finding, see $build/found/"; exit 1; }
done
echo "fuzzing: every target ran without a finding"
