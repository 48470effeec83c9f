#include "framework/core/InitMgr.hpp"

#include "engine/Runtime.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "framework/store/StoreAside.hpp"
#include "framework/text/DotNetFormat.hpp"

namespace Common::GameCore {

void InitMgr::Awake() {
  Engine::Time::SetTargetFrameRate(60);
  if (installHost_) installHost_();
}

bool InitMgr::CheckDevice() {
  CommonPrefsMgr& prefs = CommonPrefsMgr::Instance();
  const std::string device = Engine::Device::UniqueIdentifier();
  const std::string stored = prefs.DeviceUniqueIdentifier();
  if (stored.empty()) {
    prefs.SetDeviceUniqueIdentifier(device);
    return false;
  }
  if (stored == device) return false;
  const int64_t firstRun = prefs.FirstRunLocalTimestamp();
  const std::string when = Common::Text::FormatValue(TimeUtil::ToDateTime(firstRun));
  Common::AppFace::Instance().Upload("all_local_record_clean", when, "", "", "");
  // What this run wrote and has not committed yet belongs to the store being kept.
  prefs.Commit();
  if (!StoreAside::MoveAside("stored for device " + stored + ", this device is " + device)) {
    // Nothing is erased that could not be kept; the progress stays and is taken over by this device.
    Engine::Log::Error("InitMgr: the store of another device is kept in place");
  } else {
    prefs.CleanRecord();
  }
  prefs.SetDeviceUniqueIdentifier(device);
  return true;
}

void InitMgr::RecordFirstRun(bool afresh) {
  CommonPrefsMgr& prefs = CommonPrefsMgr::Instance();
  // An erased store keeps the values read before the erasure in memory (the device check reads the
  // old first-run time for its event), so they would look stored while the file holds none.
  if (afresh || prefs.VersionCodeForFirstInstall() == -1)
    prefs.SetVersionCodeForFirstInstall(Common::AppFace::Instance().GetVersionCode());
  if (afresh || prefs.FirstRunLocalTimestamp() == -1)
    prefs.SetFirstRunLocalTimestamp(TimeUtil::ToTimeStamp(Engine::Time::LocalNow()));
}

bool InitMgr::CheckStore() {
  const bool afresh = CheckDevice();
  RecordFirstRun(afresh);
  return afresh;
}

void InitMgr::Start() {
  CheckStore();
  Engine::Runtime::Current().scenes().LoadScene("Splash");
}

}  // namespace Common::GameCore
