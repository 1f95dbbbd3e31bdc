# Velmora: the two commands of the README, and a few more for developers.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test asan-test bench soak check-scenes fuzz web-libs web-serve clean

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

# Serves the browser build in build/web on http://127.0.0.1:8080/ (WEB_PORT=N for another port).
WEB_PORT ?= 8080
web-serve:
	@test -f build/web/index.html || { echo "make web-serve: no build/web/index.html (make web first)" >&2; exit 1; }
	@echo "Velmora on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server --bind 127.0.0.1 $(WEB_PORT) --directory build/web

clean:
	rm -rf build
