# Thin wrapper over CMake presets. See README.md.
JOBS ?= $(shell nproc)

.PHONY: play test bench build debug deps clean

deps:
	@bash scripts/install-deps.sh

# The game and its tools only: tests and benchmarks are built by `make test` and `make bench`.
build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target programs

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build
	@bash scripts/play.sh

test: debug
	@ctest --preset debug -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh

clean:
	rm -rf build
