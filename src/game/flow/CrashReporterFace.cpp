/*
 * Keeps one component alive for the whole run that installs the crash reporter and then logs and
 * uploads what earlier runs left. Awake picks the copy that counts, and Start and OnDestroy act
 * only for it.
 */
#include "game/flow/CrashReporterFace.hpp"

#include "engine/core/Handle.hpp"
#include "engine/log/Log.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "host/CrashReporter.hpp"

namespace Pasture {
namespace {
Engine::Handle<CrashReporterFace>& Primary() {
  static Engine::Handle<CrashReporterFace> h;
  return h;
}
}  // namespace

CrashReporterFace* CrashReporterFace::Instance() { return Primary().Get(); }

void CrashReporterFace::Awake() {
  if (Primary()) {
    // primary_ stays false on this path, which keeps Start of the extra copy from announcing
    // anything.
    Engine::Destroy(gameObject());
    return;
  }
  primary_ = true;
  Primary() = Engine::Handle<CrashReporterFace>(this);
  Engine::DontDestroyOnLoad(&gameObject());
}

void CrashReporterFace::Start() {
  if (!primary_) return;
  const std::string folder = Host::CrashReporter::DefaultFolder();
  if (Host::CrashReporter::Install(folder)) Engine::Log::Info("crash reporter: reports go to {}", folder);
  for (const Host::CrashReport& report : Host::CrashReporter::TakeUnannounced(folder)) {
    Engine::Log::Error("crash reporter: the last run ended with {} ({})", report.signal, report.file);
    GameToPlatform::Upload103("crash_report", report.signal, report.file);
  }
}

void CrashReporterFace::OnDestroy() {
  // An extra copy that goes away must not clear the handle of the living one.
  if (primary_ && Primary().Get() == this) Primary() = {};
}

}  // namespace Pasture
