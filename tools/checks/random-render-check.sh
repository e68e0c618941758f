#!/usr/bin/env bash
# Renders a few hundred random songs (random-songs.py, fixed seed) with two
# zvo builds and compares the bytes: every render at 44,100 Hz 16-bit (the
# newest edition) and at 22,050 Hz 8-bit (2002-07-20), the buffer operations
# each tick, and every tenth song's stems too. Prints each song that differs
# and fails if any does.
#   cp build/zvo /tmp/zvo-before     (change the code, rebuild)
#   tools/checks/random-render-check.sh /tmp/zvo-before build/zvo [COUNT] [SEED]
set -eu
a=${1:?usage: random-render-check.sh ZVO_A ZVO_B [COUNT] [SEED]}
b=${2:?usage: random-render-check.sh ZVO_A ZVO_B [COUNT] [SEED]}
count=${3:-300}
seed=${4:-20261217}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/random-songs.py" "$work/songs" "$count" "$seed"

# One checksum line per output of `zvo` for the song.
outputs() {
  local zvo=$1 song=$2 i=$3 dir=$work/out-$RANDOM
  mkdir -p "$dir"
  for edition in 2004-12-14 2002-07-20; do
    "$zvo" render "$song" --edition "$edition" -o "$dir/a.wav" > /dev/null
    "$zvo" render "$song" --edition "$edition" --repeat-one --passes 2 -o "$dir/b.wav" > /dev/null
    echo "$edition render $(sha256sum < "$dir/a.wav" | cut -c1-16) $(sha256sum < "$dir/b.wav" | cut -c1-16)"
  done
  echo "trace $("$zvo" trace "$song" --ticks 2000 | sha256sum | cut -c1-16)"
  if [ $((i % 10)) -eq 0 ]; then
    "$zvo" render "$song" --edition 2002-07-20 --stems "$dir/stems" > /dev/null
    echo "stems $(cat "$dir"/stems/*.wav | sha256sum | cut -c1-16)"
  fi
  rm -rf "$dir"
}

differ=0
i=0
for text in "$work"/songs/*.zvs; do
  song=${text%.zvs}.zvo
  "$a" compile "$text" -o "$song" > /dev/null
  if ! cmp -s <(outputs "$a" "$song" "$i") <(outputs "$b" "$song" "$i"); then
    echo "differs: $(basename "$text") (seed $seed)"
    differ=$((differ + 1))
  fi
  i=$((i + 1))
done
echo "$count random songs, $differ differ"
[ "$differ" -eq 0 ]
