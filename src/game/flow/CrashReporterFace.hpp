#pragma once
// Starts the crash reporter (our own, Host::CrashReporter) for the run and announces the reports
// that earlier runs left: one statistics event "crash_report" per report (entrance = its file name,
// statistics object = the signal). The reports stay in the data folder.

#include "engine/core/Behaviour.hpp"

namespace Pasture {

class CrashReporterFace : public Engine::Behaviour {
 public:
  static CrashReporterFace* Instance();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool primary_ = false;
};

}  // namespace Pasture
