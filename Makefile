# Velmora: the two commands of the README, and a few more for developers.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test asan-test window-test bench soak check-scenes fuzz web-libs web web-serve web-test web-bench apk apk-test clean

deps:
	bash scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# Builds and plays the game in a window, from the main menu.
run: build
	./build/release/velmora

# Builds and runs every test.
test: build
	ctest --preset release -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake --preset debug-asan >/dev/null
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)

# Real mouse clicks and holds in a window on a private X display (Xvfb, xdotool).
window-test: build
	bash scripts/install-deps window
	bash scripts/window-test

# Builds the fuzz targets (clang, libFuzzer) and runs each for FUZZ_SECONDS over its seeds.
FUZZ_SECONDS ?= 60
fuzz:
	bash scripts/install-deps fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# Every benchmark; BENCH_FILTER=REGEX runs only those it matches (make bench BENCH_FILTER=Start).
BENCH_FILTER ?=
bench: build
	./build/release/velmora_bench $(if $(BENCH_FILTER),--benchmark_filter='$(BENCH_FILTER)')

# Every stage headless for a million frames of random taps each: memory, live sequences, sane end state.
soak: build
	./build/release/velmora_soak --frames 1000000

check-scenes: build
	./build/release/velmora --check-scenes

# The browser build's libraries, built once from Debian's source packages into a cache
# (~/.cache/velmora-web or $VELMORA_WEB_CACHE); WEB_LIBS_ARGS=--check also proves they work.
WEB_LIBS_ARGS ?=
web-libs:
	bash scripts/web-libs $(WEB_LIBS_ARGS)

# The game for the browser into build/web/ (the libraries from web-libs, the rasters from the
# desktop build, the page from web/); WEB_SHELL=PAGE builds it into another page.
WEB_SHELL ?=
web: deps
	bash scripts/web-build $(if $(WEB_SHELL),--shell '$(WEB_SHELL)')

# Serves the browser build in build/web on http://127.0.0.1:8080/ (WEB_PORT=N for another port).
WEB_PORT ?= 8080
web-serve:
	@test -f build/web/index.html || { echo "make web-serve: no build/web/index.html (make web first)" >&2; exit 1; }
	@echo "Velmora on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server --bind 127.0.0.1 $(WEB_PORT) --directory build/web

# The browser build in Debian's headless Chromium with real touches (puppeteer-core from npm,
# pinned in tests/web/package-lock.json), then the page and its file packer on their own. Not
# part of `make test`.
web-test: build web
	bash scripts/web-libs --browser >/dev/null
	cd tests/web && npm ci --no-audit --no-fund --silent
	node tests/web/touch_test.mjs build/web
	node tests/web/same_dump_test.mjs build/web build/release/velmora
	node tests/web/page_pictures_test.mjs build/web
	node tests/web/file_url_test.mjs build/web/single/index.html
	bash web/test/run-page-check

# The Android package build/apk/velmora.apk: the single-file page of `make web` in a WebView
# activity, signed with a debug key made in build/apk/ (Debian's smali, aapt, zipalign, apksigner).
apk: web
	bash scripts/apk-build

# Its signature, badging and contents, checked with the same tools (it is never run: no emulator).
# Not part of `make test`.
apk-test: apk
	bash scripts/apk-test build/apk/velmora.apk build/web/single/index.html

# The browser build against its size and speed goals in headless Chromium, each figure with
# "met" or "NOT met" (the desktop's frame step from velmora_bench). Not part of `make test`.
web-bench: web build
	bash bench/web/run

clean:
	rm -rf build
