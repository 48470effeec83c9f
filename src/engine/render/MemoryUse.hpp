#pragma once
// What the pictures of a run hold, by part: pixels in memory (decoded, or made in memory) and the
// renderer's copies of them (with SDL's software renderer, memory too), now and at their highest.
// A developer's figure for finding where a window's memory goes (`pasture --memory-report`); the
// counts are kept by the texture, scaled-copy and render-target code, on the main thread only.

#include <array>
#include <cstdint>
#include <string>

namespace Engine::MemoryUse {

enum class Part : uint8_t {
  Atlases,       // pictures read from files: the game's atlases
  Pictures,      // pictures decoded from bytes: the gift module's packs and icons
  Text,          // rendered text blocks
  Variants,      // grey, tinted and silhouette copies of other pictures
  Captures,      // frames read back (screenshots, captures)
  ScaledCopies,  // stretched pictures kept at their screen size
  Targets,       // the frame itself: the offscreen target, or the window's surface
};
inline constexpr size_t kParts = 7;

struct Figures {
  int64_t pixels = 0;  // bytes held in memory
  int64_t device = 0;  // bytes of the renderer's copies
  int64_t total() const { return pixels + device; }
};

// `bytes` more (or fewer, when negative) held by `part`.
void AddPixels(Part part, int64_t bytes);
void AddDevice(Part part, int64_t bytes);

Figures Now(Part part);
// Each part's own highest total.
Figures Peak(Part part);
// Every part as it stood when the sum of all of them was highest.
std::array<Figures, kParts> AtPeak();
const char* Name(Part part);

// A few lines: each part now, at its own peak and at the peak of the sum, in MB; then the
// process's VmHWM and VmRSS where /proc tells them.
std::string Report();

// With a report asked for: the signal `signo` (SIGUSR1) makes the next ReportIfAsked print the
// report on stderr, so a measurement can read the parts at any moment of a run.
void ReportOnSignal(int signo);
void ReportIfAsked();

// Forgets every count (tests).
void ResetForTests();

}  // namespace Engine::MemoryUse
