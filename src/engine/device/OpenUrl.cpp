#include "engine/device/OpenUrl.hpp"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log/Log.hpp"

namespace Engine::Device {
namespace {

constexpr size_t kMaxUrlLength = 2048;

struct OpenUrlState {
  OpenUrlMode mode = OpenUrlMode::Record;
  std::vector<std::string> opened;
};

OpenUrlState& State() {
  static OpenUrlState state;
  return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Printable ASCII that has no meaning to an opener beyond being part of the address.
bool AllowedChar(unsigned char c) {
  if (c <= 0x20 || c >= 0x7f) return false;
  return c != '"' && c != '\'' && c != '\\' && c != '`' && c != '<' && c != '>';
}

// Starts `xdg-open url` detached from this process: the child forks the opener and exits at once,
// so nothing is left to reap. A close-on-exec pipe tells whether the opener could be executed.
bool StartBrowser(const std::string& url) {
  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    Log::Error("OpenUrl: cannot create a pipe: {}", std::strerror(errno));
    if (devNull >= 0) ::close(devNull);
    return false;
  }
  pid_t child = ::fork();
  if (child < 0) {
    Log::Error("OpenUrl: fork failed: {}", std::strerror(errno));
    ::close(report[0]);
    ::close(report[1]);
    if (devNull >= 0) ::close(devNull);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    pid_t opener = ::fork();
    if (opener != 0) ::_exit(opener < 0 ? 1 : 0);
    if (devNull >= 0) {
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execvp(argv[0], const_cast<char* const*>(argv));
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  if (devNull >= 0) ::close(devNull);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &execError, sizeof execError);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log::Error("OpenUrl: could not start the browser");
    return false;
  }
  if (n == static_cast<ssize_t>(sizeof execError)) {
    Log::Error("OpenUrl: cannot run xdg-open: {}", std::strerror(execError));
    return false;
  }
  return true;
}

}  // namespace

void SetOpenUrlMode(OpenUrlMode mode) { State().mode = mode; }

OpenUrlMode GetOpenUrlMode() { return State().mode; }

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  size_t rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  for (unsigned char c : url) {
    if (!AllowedChar(c)) return false;
  }
  // A host must follow the scheme: something before the first '/', '?' or '#', and not only a port
  // or credentials.
  std::string_view authority = url.substr(rest);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host = authority.substr(0, authority.find(':'));
  if (!authority.empty() && authority.front() == '[') host = authority.substr(0, authority.find(']') + 1);
  return !host.empty() && host != "[]";
}

bool OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    // The refused text may be anything; only its length is worth logging.
    Log::Error("OpenUrl: refused an address that is not a plain http(s) address ({} characters)", url.size());
    return false;
  }
  OpenUrlState& s = State();
  if (s.mode == OpenUrlMode::Record) {
    Log::Info("OpenUrl (not opened in this run): {}", url);
    s.opened.push_back(url);
    return true;
  }
  Log::Info("OpenUrl: {}", url);
  if (!StartBrowser(url)) return false;
  s.opened.push_back(url);
  return true;
}

const std::vector<std::string>& OpenedUrls() { return State().opened; }

void ClearOpenedUrls() { State().opened.clear(); }

}  // namespace Engine::Device
