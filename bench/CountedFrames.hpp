#pragma once
// Under `valgrind --tool=callgrind --collect-atstart=no`, only the measured frames are counted, and
// their number is printed at exit, so instructions per frame come out the same on any machine
// (scripts/bench.sh does this with PASTURE_BENCH_CALLGRIND=1). Without valgrind these do nothing.

#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PASTURE_COUNT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#define PASTURE_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define PASTURE_COUNT_TOGGLE() ((void)0)
#define PASTURE_UNDER_VALGRIND() false
#endif

// Frames measured, over every batch the benchmark library runs; one per program.
struct CountedFrames {
  long frames = 0;
  ~CountedFrames() {
    if (PASTURE_UNDER_VALGRIND()) std::fprintf(stderr, "measured frames: %ld\n", frames);
  }
};
