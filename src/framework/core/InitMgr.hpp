#pragma once
// The first scene's start-up step: 60 frames per second, the stored data checked against this
// device, the first-install version and first-run time recorded, then the scene "Splash".
//
// The host bridge (receiver and face) is put in place here already, before anything can ask the host
// for something: the device check's "all_local_record_clean" reaches the host, and no video can
// ever be answered by the framework's built-in face. The bridge is the game's, so the game hands the
// step that installs it to the component it builds the first scene with.

#include <functional>
#include <utility>

#include "engine/core/Behaviour.hpp"

namespace Common::GameCore {

class InitMgr : public Engine::Behaviour {
 public:
  static constexpr const char* kSceneName = "Init";
  // `installHost` puts the game's host bridge in place (run first thing in Awake).
  explicit InitMgr(std::function<void()> installHost = {}) : installHost_(std::move(installHost)) {}
  void Awake() override;
  void Start() override;

  // The device check: a store of another device is moved aside (kept, see StoreAside) and the store
  // starts empty with this device's identifier. True when the store was started afresh.
  static bool CheckDevice();
  // Stores the first-install version code and the first-run time when none is stored; `afresh` (the
  // store was just started afresh) stores both again whatever this run read before the erasure.
  static void RecordFirstRun(bool afresh = false);
  // Both, as the first scene runs them. True when the store was started afresh.
  static bool CheckStore();

 private:
  std::function<void()> installHost_;
};

}  // namespace Common::GameCore
