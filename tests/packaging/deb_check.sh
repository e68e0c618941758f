#!/usr/bin/env bash
# The Debian package as CI can try it without installing it: unpacked with
# dpkg-deb -x into a scratch root, its zvo lists the songs and its
# plinkat-2004-12-14 names its edition; its control names the libraries it
# links (from dpkg-shlibdeps). With `lintian`, lintian must find no error
# (its warnings are printed).
# usage: deb_check.sh PACKAGE.deb SCRATCH [lintian]
set -euo pipefail
deb=$1 scratch=$2 lint=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package $deb (make deb makes it)"
rm -rf "$scratch"
mkdir -p "$scratch/root"
dpkg-deb -x "$deb" "$scratch/root"
bin=$scratch/root/usr/bin
"$bin/zvo" list > "$scratch/list.txt" || fail "the unpacked zvo list failed"
grep -q "SAKURA" "$scratch/list.txt" || fail "the unpacked zvo list shows no songs"
"$bin/plinkat-2004-12-14" --version | grep -q "^edition 2004-12-14: " ||
  fail "the unpacked plinkat-2004-12-14 --version does not name its edition"
[ "$(readlink "$bin/plinkat")" = plinkat-2004-12-14 ] || fail "usr/bin/plinkat is not the newest edition"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2 libqt6widgets6 qt6-qpa-plugins; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "not an amd64 package"

summary="$(basename "$deb"): $(du -k "$deb" | cut -f1) KB, unpacked $(du -sk "$scratch/root" | cut -f1) KB"
if [ "$lint" != lintian ]; then
  echo "$summary"
  exit 0
fi
# lintian: E: lines fail the check; W: lines are shown for whoever reads the log.
lintian --tag-display-limit 0 "$deb" > "$scratch/lintian.txt" 2>&1 || true
errors=$(grep -c '^E: ' "$scratch/lintian.txt" || true)
warnings=$(grep -c '^W: ' "$scratch/lintian.txt" || true)
cat "$scratch/lintian.txt"
[ "$errors" -eq 0 ] || fail "lintian reports $errors errors"
echo "$summary; lintian: $errors errors, $warnings warnings"
