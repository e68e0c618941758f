#!/bin/sh
# Arrange, compile and render a song in a 44.1 kHz and a 22 kHz edition; print
# the length and the peak levels.  tools/arrange/check.sh NAME [file]
set -e
cd "$(dirname "$0")/../.."
name=$1
file=${2:-content/songs/$name.zvs}
python3 tools/arrange/arrange.py tools/arrange/songs_b.py "$name" -o "$file"
build/zvo compile "$file" -o /tmp/$name.zvo
build/zvo info /tmp/$name.zvo | sed -n 2,3p
for ed in 2004-12-14 2002-07-05; do
  build/zvo render /tmp/$name.zvo --edition $ed -o /tmp/$name-$ed.wav >/dev/null
  sox /tmp/$name-$ed.wav -n stats 2>&1 | awk -v ed=$ed '/Pk lev dB|RMS lev dB/ {printf "%s %s %s %s | ", ed, $1, $2, $4}'
  echo
done
sox /tmp/$name-2004-12-14.wav -n spectrogram -x 1200 -y 400 -o /tmp/$name.png
