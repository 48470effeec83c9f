/*
 * Writes a short text report when a fatal signal ends the process, and later hands out the reports
 * not yet announced. Install copies the folder into static storage, so the handler can build its
 * path in stack buffers with plain system calls and no std::string. TakeUnannounced runs as
 * ordinary code and meets the handler only through the files: the name pattern and the "signal: "
 * line must change on both sides together.
 */
#include "host/CrashReporter.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"

namespace Pasture::Host {
namespace {

constexpr std::array<int, 5> kSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

// Prepared at install time; the handler only reads them.
char g_folder[4096];
size_t g_folderLength = 0;
bool g_installed = false;
struct sigaction g_previous[kSignals.size()];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "SIGNAL";
  }
}

// Decimal digits of `v` into `out` (no terminator); returns the count.
size_t PutNumber(char* out, unsigned long long v) {
  char tmp[24];
  size_t n = 0;
  // Runs at least once, so 0 still gives a digit. For 407, tmp holds 7, 0, 4 and is copied out
  // reversed.
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

// Cuts the text off at cap - 1 and adds no terminator; the caller ends the string itself where one
// is needed.
void Append(char* buf, size_t& len, size_t cap, const char* text) {
  while (*text && len + 1 < cap) buf[len++] = *text++;
}

void WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t w = ::write(fd, data, len);
    if (w <= 0) return;
    data += w;
    len -= static_cast<size_t>(w);
  }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The folder has at most 4095 characters; the fixed parts and two numbers of up to 20 digits add
  // at most 52, so the path and its terminator fit.
  char path[4096 + 64];
  size_t len = 0;
  std::memcpy(path, g_folder, g_folderLength);
  len = g_folderLength;
  Append(path, len, sizeof(path), "/crash-");
  len += PutNumber(path + len, static_cast<unsigned long long>(now.tv_sec));
  Append(path, len, sizeof(path), "-");
  len += PutNumber(path + len, static_cast<unsigned long long>(::getpid()));
  Append(path, len, sizeof(path), ".txt");
  path[len] = '\0';

  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    char head[256];
    size_t h = 0;
    Append(head, h, sizeof(head), "Pasture crash report\nsignal: ");
    Append(head, h, sizeof(head), SignalName(sig));
    Append(head, h, sizeof(head), " (");
    h += PutNumber(head + h, static_cast<unsigned long long>(sig));
    Append(head, h, sizeof(head), ")\ntime: ");
    h += PutNumber(head + h, static_cast<unsigned long long>(now.tv_sec));
    Append(head, h, sizeof(head), "\naddress: ");
    h += PutNumber(head + h, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr));
    Append(head, h, sizeof(head), "\nbacktrace:\n");
    // Written before the stack is walked, so signal and time are already in the file if the walk
    // itself fails.
    WriteAll(fd, head, h);
    void* frames[kMaxFrames];
    int n = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, n, fd);
    ::fsync(fd);
    ::close(fd);
  }
  // The signal's default action: the process ends as it would have without us.
  struct sigaction dfl {};
  // The signal stays blocked while its handler runs, so the raise below is held pending and ends
  // the process once the handler returns.
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

}  // namespace

std::string CrashReporter::DefaultFolder() { return Engine::Device::DataPath() + "/crashes"; }

bool CrashReporter::Install(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || folder.size() >= sizeof(g_folder)) {
    Engine::Log::Error("crash reporter: cannot use the folder {}", folder);
    return false;
  }
  std::memcpy(g_folder, folder.data(), folder.size());
  g_folderLength = folder.size();
  // backtrace() loads the unwinder on its first call, which may allocate: do that now, not in the
  // handler.
  void* warm[2];
  ::backtrace(warm, 2);
  // A repeated Install only changes the folder: saving the handlers again would store
  // OnFatalSignal as the previous one, and Uninstall would then put it back.
  for (size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    ::sigaction(kSignals[i], &sa, g_installed ? nullptr : &g_previous[i]);
  }
  g_installed = true;
  return true;
}

void CrashReporter::Uninstall() {
  if (!g_installed) return;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

bool CrashReporter::Installed() { return g_installed; }

std::vector<CrashReport> CrashReporter::TakeUnannounced(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<CrashReport> out;
  std::error_code ec;
  // A missing folder sets ec and gives an empty range, so the result is simply empty.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The extension test also passes over the marks, since "crash-100-7.txt.sent" ends in ".sent".
    if (name.rfind("crash-", 0) != 0 || entry.path().extension() != ".txt") continue;
    const fs::path mark = entry.path().string() + ".sent";
    if (fs::exists(mark, ec)) continue;
    CrashReport report{name, ""};
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("signal: ", 0) == 0) {
        // In "signal: SIGSEGV (11)" the name starts at 8 and the next space is at 15, so 7
        // characters are taken.
        report.signal = line.substr(8, line.find(' ', 8) - 8);
        break;
      }
    }
    std::ofstream(mark) << "announced\n";
    out.push_back(std::move(report));
  }
  // Directory order is unspecified; names begin with the time in seconds, so with equally many
  // digits this puts the oldest first.
  std::sort(out.begin(), out.end(), [](const CrashReport& a, const CrashReport& b) { return a.file < b.file; });
  return out;
}

}  // namespace Pasture::Host
