#pragma once
// Values that only the picture shows (an animator's curve values between its keys, a pop-up's place
// and fade while it flies) may wait while no one looks at the frames: a headless run that is not
// drawn steps its clocks, takes its transitions and fires its events every frame, but writes such a
// value only when something is about to look (a layout pass, a drawing, a screenshot, input about
// to be dispatched against the screen). What is written then is what writing every frame would have
// left, because each of these values is a function of its owner's clock alone and has no other
// writer.
//
// Off by default: then every owner writes at once, as it always did. A front end whose frames are
// looked at only now and then turns it on (FrontEndOptions::deferUnseenValues) and off again when it
// goes; the setting is the process's, so it follows the screen made last. Main thread only.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

// A component whose shown values can wait.
struct IShownValues {
  virtual ~IShownValues() = default;
  // Writes what is pending (called once per look, only after Defer).
  virtual void WriteShownValues() = 0;
};

class ShownValues {
 public:
  // True while owners may hold back values that only the picture shows.
  static bool deferred() { return deferred_; }
  // Turning it off writes everything pending first.
  static void SetDeferred(bool on);
  // `owner` holds values back until the next Flush; `queued` is the owner's flag, true from here to
  // that Flush, so an owner is listed once however many frames it holds back.
  static void Defer(Component& owner, IShownValues& values, bool& queued) {
    if (!queued) Enqueue(owner, values, queued);
  }
  // Someone is about to look: every owner still alive writes what it held back.
  static void Flush();
  static size_t pending() { return pending_.size(); }

 private:
  static void Enqueue(Component& owner, IShownValues& values, bool& queued);
  struct Entry {
    Handle<Component> owner;
    IShownValues* values;
    bool* queued;
  };
  static inline bool deferred_ = false;
  static inline std::vector<Entry> pending_;
  static inline std::vector<Entry> flushing_;
  static inline bool flushingNow_ = false;
};

}  // namespace Engine
