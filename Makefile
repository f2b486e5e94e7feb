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
# warning outside the tests fails it (TOVLEN_WERROR, cmake/Toolchain.cmake).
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

# libFuzzer targets need clang; clang 16 is the first that compiles libstdc++ 12's <expected>,
# though it still reports the older concepts level that the header checks for. CMake collects
# every fuzz target into `fuzz`; each then runs for a few seconds over its seed corpus.
fuzz: deps
	@scripts/install-deps.sh --fuzz
	@cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 "-DCMAKE_CXX_FLAGS=-D__cpp_concepts=202002L -Wno-macro-redefined" -DTOVLEN_TESTS=OFF -DTOVLEN_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz
	@scripts/run-fuzz.sh build/fuzz

lint:
	@git diff --name-only HEAD -- '*.cpp' | xargs -r clang-tidy -p build/test

clean:
	rm -rf build
