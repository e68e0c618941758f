# Front door for people and CI. Every target first makes sure the build's
# Debian packages are there, then drives CMake.
EDITION ?=
JOBS    ?= $(shell nproc)
# Many tests wait on a subprocess, a virtual screen or a timer: two running
# a core keep both cores busy (the suite in 67 s at 4 against 91 s at 2 here).
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_GEN := -G Ninja

.PHONY: all deps run test check test-sanitize test-tsan bench fuzz fuzz-ci windows windows-smoke web web-test clean \
        install deb deb-check deb-lint

all: deps
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

deps:
	@bash tools/install-deps.sh

# The newest edition (build/plinkat), or EDITION=yyyy-mm-dd[x].
run: all
	./build/plinkat$(if $(EDITION),-$(EDITION))

# The programs, launchers, icons, metadata and manual pages under PREFIX
# (docs/install.md); DESTDIR=dir puts the tree under dir, as packages do.
# The programs are installed stripped: the build's debug information is
# seven parts in eight of them.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

# The Debian package, build/plinkat_<version>_amd64.deb, and its check
# (CI's): unpacked into a scratch root, its programs run from there, its
# control names its libraries. deb-lint adds lintian, which must find no error.
deb: all
	cd build && cpack -G DEB
deb-check: deb
	bash tests/packaging/deb_check.sh $$(ls -t build/plinkat_*_amd64.deb | head -1) build/packaging-test/deb
deb-lint: deb
	@bash tools/install-deps.sh lint
	bash tests/packaging/deb_check.sh $$(ls -t build/plinkat_*_amd64.deb | head -1) build/packaging-test/deb lintian

# The whole suite on the plain build, the one `make run` starts programs
# from: a first run on a fresh machine takes minutes, not tens of them.
# Every ctest run here gives a test that hangs 15 minutes, then fails it;
# tests wait for conditions, never for a time, so that is only for hangs.
test: all
	cd build && ctest --output-on-failure --timeout 900 -j $(TEST_JOBS)

# The longer rounds CI runs beside `make test`: the suite under
# AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer
# (each in a build of its own), a short repeatable fuzzing round, and the
# Windows programs cross-built and tried under wine.
check: test-sanitize test-tsan fuzz-ci windows-smoke

# The song check's level rows (every song rendered again with a stem a track,
# filtered and measured) run here for the editions of few songs only:
# unoptimised and instrumented, the five largest menus took 16 of the round's
# 21 minutes, on the same code as the smaller ones. `make test` runs them all.
test-sanitize: deps
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPLINKAT_SANITIZER=address \
	      -DPLINKAT_BENCHMARKS=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && PLINKAT_STRESS_COMMANDS=4000 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure --timeout 900 -j $(JOBS) \
	  -E "SongCheck\.EverySongsTuneLeadsAtTheMenusLoudness/(2004|2003_02_09[ac]|2001_09_29)"

# Threads: the suite under ThreadSanitizer. The end-to-end runs against a real
# X server (label e2e) are left out: the X11 and Qt platform libraries are not
# instrumented, and the checker stops inside them at the connection's set-up
# and teardown. The desktop view's own tests run in-process here all the same.
# Also left out: the checks of the songs themselves (label content: every
# song rendered and measured on one thread) and of the documents' commands
# (label docs). They run in the plain and the AddressSanitizer rounds; here
# they took six of nine minutes and reach no code that the mixer's, engine's
# and output's own thread tests do not run with threads.
test-tsan: deps
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPLINKAT_SANITIZER=thread \
	      -DPLINKAT_BENCHMARKS=OFF
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && PLINKAT_STRESS_COMMANDS=2000 \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tools/sanitizers/tsan.supp \
	  ctest --output-on-failure --timeout 900 -j $(JOBS) -LE "e2e|content|docs"

# Fuzzing with libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer):
# every reader (song images, the song language, samples, the waveform table,
# bitmaps) and a song played through the voices and mixer; the fuzz build
# (clang, -DPLINKAT_FUZZ=ON) in build-fuzz/, seeded from tests/fuzz/seeds and
# our songs. A minute a target by default; FUZZ_SECONDS=N for longer, or
# FUZZ_MODE=ci for each target's fixed seed and short count. FUZZ_FLAGS are
# handed to every target. Any finding fails the run (docs/robustness.md).
FUZZ_SECONDS ?= 60
FUZZ_MODE ?= $(FUZZ_SECONDS)
FUZZ_FLAGS ?=

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLINKAT_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run.sh build-fuzz $(FUZZ_MODE) $(FUZZ_FLAGS)

fuzz-ci:
	$(MAKE) fuzz FUZZ_MODE=ci

bench: all
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The Windows programs, cross-built with MinGW-w64: build-win/plinkat-<edition>.exe
# for every edition and build-win/zvo.exe, statically linked. The generators
# that make the resources run here, so they are built first in the host
# build WIN_HOST_BUILD (the plain build by default) and imported.
WIN_HOST_BUILD ?= build
WIN_GENERATORS := songc make_drums make_waveforms make_menu plinkat_picture plinkat_embed make_catalogue make_font

windows:
	@bash tools/install-deps.sh windows
	cmake -S . -B $(WIN_HOST_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WIN_HOST_BUILD) -j $(JOBS) --target $(WIN_GENERATORS)
	cmake -S . -B build-win $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	      -DPLINKAT_HOST_TOOLS=$(abspath $(WIN_HOST_BUILD))/PlinkatHostTools.cmake
	cmake --build build-win -j $(JOBS)

# The newest Windows program under wine on a virtual screen, and zvo.exe's
# renders against the host's zvo (tests/windows/smoke.sh).
windows-smoke: windows
	cmake --build $(WIN_HOST_BUILD) -j $(JOBS) --target zvo
	bash tests/windows/smoke.sh build-win $(WIN_HOST_BUILD)

# The web edition, cross-built with emscripten into build-web/site/, a static
# site (docs/web.md): serve it with `python3 -m http.server --directory
# build-web/site`. Like the Windows build it imports the host build's
# generators (WIN_GENERATORS). emscripten's own tools find their node
# modules through NODE_PATH.
WEB_HOST_BUILD ?= build
WEB_ENV := NODE_PATH=/usr/share/nodejs

web:
	@bash tools/install-deps.sh web
	cmake -S . -B $(WEB_HOST_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WEB_HOST_BUILD) -j $(JOBS) --target $(WIN_GENERATORS)
	$(WEB_ENV) emcmake cmake -S . -B build-web $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	      -DPLINKAT_HOST_TOOLS=$(abspath $(WEB_HOST_BUILD))/PlinkatHostTools.cmake
	$(WEB_ENV) cmake --build build-web -j $(JOBS)

# The site in headless Chromium, driven over its DevTools pipe (tests/web/):
# titles, menus and the version box against plinkat-headless, pictures against
# `zvo frames`, the worklet's sound against `zvo render`.
web-test: web
	@bash tools/install-deps.sh web-test
	cmake --build $(WEB_HOST_BUILD) -j $(JOBS) --target zvo plinkat-headless
	node tests/web/run.mjs build-web/site $(WEB_HOST_BUILD)/zvo $(WEB_HOST_BUILD)/plinkat-headless

clean:
	rm -rf build build-asan build-tsan build-fuzz build-win build-web
