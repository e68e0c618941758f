#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and CI use, only when one
# is missing; with everything installed it asks nothing of the network.
# Runs as root, or through sudo when not root. Where there is no apt-get it
# says which packages are missing and stops, instead of failing later.
# `install-deps.sh windows` adds what `make windows` and its smoke test
# need: the MinGW-w64 cross compiler (posix threads), wine, and the
# ja_JP.UTF-8 locale the program's Japanese title is shown in under wine.
set -eu
# sox and imagemagick let the tests read the generated samples and pictures
# with ordinary tools as well as our own readers; clang builds the fuzzers;
# lld links the programs and tests quickly;
# unifont holds the glyphs the title font is made from. qt6-base-dev is the
# desktop window; xvfb, xdotool, x11-utils and a Japanese font let the
# end-to-end test run the real program on a virtual screen.
# desktop-file-utils, appstream and man-db check the installed launchers,
# metadata and manual pages; dpkg-dev (dpkg-shlibdeps) gives the Debian
# package its dependencies. python3 makes the code page 932 table that the
# web build and its tests convert with.
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
          lld sox imagemagick clang libclang-rt-14-dev unifont qt6-base-dev libfontconfig-dev
          xvfb xdotool x11-utils fonts-ipafont-gothic
          desktop-file-utils appstream man-db dpkg-dev python3)
# zvo import reads MusicXML with pugixml and compressed scores with libzip;
# its tests build archives with zlib.
packages+=(libpugixml-dev libzip-dev zlib1g-dev)
# The media controls' end-to-end test: a session bus of its own
# (dbus-run-session), playerctl to drive the player and dbus-send to call it.
packages+=(dbus-daemon dbus-bin playerctl)
# abc2midi (abcmidi) writes the MIDI files the import tests read: files
# nobody here wrote, made from short tunes the tests write in ABC.
packages+=(abcmidi)
# wine64 runs the programs; wine brings the /usr/bin/wine wrapper. They are
# installed with their recommendations (fonts, the X libraries its display
# driver loads, and more), as the smoke test was proven with; the X
# libraries are also named, so they are there whatever apt recommends.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine locales
                  libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3)
# `install-deps.sh web`: emscripten compiles the web edition (it runs on
# node); `web-test` adds headless Chromium, which the page is tested in.
web_packages=(emscripten nodejs)
want_windows=0
[ "${1:-}" = windows ] && { want_windows=1; packages+=("${windows_packages[@]}"); }
# `install-deps.sh lint` adds lintian for `make deb-lint`: it brings some 110
# packages (two minutes of apt here), so CI's plain round goes without it.
[ "${1:-}" = lint ] && packages+=(lintian)
# `install-deps.sh musescore` adds MuseScore 3 (some 40 packages), which the
# MusicXML tests use, when present, to write their scores afresh; without it
# they read the scores it wrote before (tests/import_musicxml/fixtures/).
[ "${1:-}" = musescore ] && packages+=(musescore3)
[ "${1:-}" = web ] && packages+=("${web_packages[@]}")
[ "${1:-}" = web-test ] && packages+=("${web_packages[@]}" chromium)

# ja_JP.UTF-8, made once (Debian ships the locale sources, not the locale).
ensure_japanese_locale() {
  [ $want_windows -eq 1 ] || return 0
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "making the ja_JP.UTF-8 locale"
  $sudo localedef -i ja_JP -c -f UTF-8 ja_JP.UTF-8
}
missing=()
if command -v dpkg-query > /dev/null; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
else
  for tool in cmake ninja g++ pkg-config; do command -v "$tool" > /dev/null || missing+=("$tool"); done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "install-deps: not a Debian system; missing: ${missing[*]}." >&2
    echo "install-deps: also needed: GoogleTest, Google Benchmark, SDL2 and Qt 6 Widgets (development files), sox, ImageMagick, clang." >&2
    exit 1
  fi
  exit 0
fi
if [ ${#missing[@]} -eq 0 ]; then
  ensure_japanese_locale
  exit 0
fi
if ! command -v apt-get > /dev/null; then
  echo "install-deps: missing Debian packages: ${missing[*]} (no apt-get here to install them)" >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo > /dev/null || { echo "install-deps: missing ${missing[*]}; run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
ensure_japanese_locale
