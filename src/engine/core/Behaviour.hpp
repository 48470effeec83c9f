#pragma once
// A component that can host routines.

#include "engine/core/Object.hpp"
#include "engine/routine/Routine.hpp"

namespace Engine {

class Behaviour : public Component {
 public:
  RoutineHandle StartRoutine(Routine&& routine) { return Scheduler::Current().Start(*this, std::move(routine)); }
  // The caller keeps `routine` and may start it again after stopping it; it resumes where it stood.
  RoutineHandle StartRoutine(Routine& routine) { return Scheduler::Current().Start(*this, routine); }
  void StopRoutine(const RoutineHandle& handle) { Scheduler::Current().Stop(handle); }
  void StopRoutine(const Routine& routine) { Scheduler::Current().Stop(routine); }
  void StopAllRoutines() { Scheduler::Current().StopAll(*this); }
};

}  // namespace Engine
