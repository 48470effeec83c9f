#pragma once
// Our own crash reporter. Install() sets a handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) that writes "<folder>/crash-<unix seconds>-<pid>.txt": the signal and the stack
// as the C library symbolises it, one frame per line. The handler uses async-signal-safe calls
// only (open, write, clock_gettime, backtrace_symbols_fd on a stack buffer); the path is prepared at
// install time. Afterwards the signal's default action runs, so the process still dies as it would.
//
// A report is announced once: TakeUnannounced lists the reports that were not announced yet and
// leaves a "<report>.sent" mark beside each; the reports themselves stay for the player to send.

#include <string>
#include <vector>

namespace Pasture::Host {

struct CrashReport {
  std::string file;    // the file name, without the folder
  std::string signal;  // "SIGSEGV", ... (empty when the report cannot be read)
};

class CrashReporter {
 public:
  static bool Install(const std::string& folder);
  static void Uninstall();
  static bool Installed();
  static std::vector<CrashReport> TakeUnannounced(const std::string& folder);
  static std::string DefaultFolder();  // "<data>/crashes"
};

}  // namespace Pasture::Host
