# Thin wrapper over CMake presets. See README.md.
JOBS ?= $(shell nproc)

.PHONY: play test bench build debug deps clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build
	@bash scripts/play.sh

test: debug
	@ctest --preset debug -j $(JOBS)

bench: build
	@bash scripts/bench.sh

clean:
	rm -rf build
