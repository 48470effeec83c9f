#pragma once
// How a network request ended, as every promise of the network layer reports it. Requests are resolved
// with one of these and never rejected.

#include <cstdint>
#include <string_view>

// Some C headers (curses, glib, X11, ICU) define TRUE and FALSE as macros, which would turn the
// enumerators below into numbers. Nothing in this code base relies on those macros, so they are dropped
// here; a file that needs them must include this header before the C header that defines them.
#ifdef FALSE
#undef FALSE
#endif
#ifdef TRUE
#undef TRUE
#endif

namespace NetLayer {

enum class RespAction : int32_t {
  FALSE = 0,     // network error, or a failure accepted as final
  TRUE = 1,      // an answer arrived; its HTTP status is still to be judged
  TIME_OUT = 2,  // the request ran out of time
  CANCEL = 3,    // the user cancelled a blocking request
};

constexpr std::string_view ToString(RespAction action) {
  switch (action) {
    case RespAction::FALSE:
      return "FALSE";
    case RespAction::TRUE:
      return "TRUE";
    case RespAction::TIME_OUT:
      return "TIME_OUT";
    case RespAction::CANCEL:
      return "CANCEL";
  }
  return "?";
}

}  // namespace NetLayer
