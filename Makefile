# Set-up and entry points. Every target installs what it needs first.
# Parallel jobs: one per core, but no more than one per 2 GiB of available memory
# (scripts/job-count.sh), worked out once; JOBS=N on the command line or in the environment wins.
ifeq ($(origin JOBS),undefined)
JOBS := $(shell sh scripts/job-count.sh)
endif
export CCACHE_DIR ?= $(HOME)/.cache/tovlen-ccache
# Paths inside the clone are cached relative to it, so every clone of the project shares the cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true

.PHONY: deps test run bench fuzz lint clean

deps:
	@scripts/install-deps.sh

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then every test; a compiler
# warning anywhere fails it (TOVLEN_WERROR, cmake/Toolchain.cmake).
# A test that failed only because a script was stopped by its CPU budget runs once more, alone
# (scripts/run-tests.sh says why).
test: deps
	@scripts/install-deps.sh --test
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVLEN_SANITIZE=ON -DTOVLEN_WERROR=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 scripts/run-tests.sh build/test -j $(JOBS)

# Release build, then the main job.
run: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVLEN_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target tovlen-cli
	@scripts/main-job.sh build/release/apps/cli/tovlen-cli

bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVLEN_TESTS=OFF -DTOVLEN_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/run-benchmarks.sh build/bench/bench

# libFuzzer targets need clang (scripts/configure-fuzz.sh says which). CMake collects every fuzz
# target into `fuzz`; each then runs for a few seconds over its seed corpus.
fuzz: deps
	@scripts/install-deps.sh --fuzz
	@scripts/configure-fuzz.sh build/fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz
	@scripts/run-fuzz.sh build/fuzz

lint:
	@git diff --name-only HEAD -- '*.cpp' | xargs -r clang-tidy -p build/test

clean:
	rm -rf build
