/*
 * Keeps what the app knows about its device in one process-wide state object and fills in the gaps
 * on demand. The data path and language are worked out from environment variables and the
 * identifier is read from a file, each on first request, then held until a setter or Reset
 * replaces them. The identifier lives inside the data folder, so changing the folder also drops
 * the identifier held in memory. No lock guards the state, and the getters that return references
 * point straight into it, so a later setter changes what they show.
 */
#include "engine/device/Device.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/log/Log.hpp"

namespace Engine::Device {
namespace {

struct DeviceState {
  // Empty means not worked out yet; DataPath and UniqueIdentifier fill these two on first use.
  std::string dataPath;
  std::string uniqueId;
  // No value means the environment has not been read yet, which differs from a stored Unknown.
  std::optional<SystemLanguage> language;
  int width = 540;
  int height = 960;
  uint64_t screenSerial = 0;
  SafeArea safeArea;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::string DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pasture";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pasture";
  return "pasture-data";
}

std::string NewIdentifier() {
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[gen() & 15];
  return id;
}

}  // namespace

// The folder is made again on each call, so one deleted during the run comes back. A failure is
// dropped here; DataFolderProblem is the function that puts it into words.
const std::string& DataPath() {
  DeviceState& s = State();
  if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
  std::error_code ec;
  std::filesystem::create_directories(s.dataPath, ec);
  return s.dataPath;
}

std::optional<std::string> DataFolderProblem(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return "the data folder has no name";
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return "the data folder " + path + " is not a folder";
  if (!fs::exists(status)) {
    fs::create_directories(path, ec);
    if (ec) return "the data folder " + path + " cannot be made (" + ec.message() + ")";
  }
  // Permissions alone do not tell (a read-only mount, a full disk, root): try.
  const std::string probe = path + "/.pasture-write-test-" + std::to_string(::getpid());
  // O_EXCL fails on an existing file instead of opening it, so the unlink below removes only a
  // file made here.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "the data folder " + path + " cannot be written to (" + std::strerror(errno) + ")";
  const bool wrote = ::write(fd, "x", 1) == 1;
  // Saved at once, because close and unlink may overwrite errno before the message is built.
  const int writeErrno = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) return "the data folder " + path + " cannot be written to (" + std::strerror(writeErrno) + ")";
  return std::nullopt;
}

// Clearing the identifier makes the next UniqueIdentifier call read the new folder's file. It also
// drops one set by SetUniqueIdentifier, so an override must come after this call.
void SetDataPath(std::string path) {
  State().dataPath = std::move(path);
  State().uniqueId.clear();
}

const std::string& UniqueIdentifier() {
  DeviceState& s = State();
  if (!s.uniqueId.empty()) return s.uniqueId;
  std::string file = DataPath() + "/device-id";
  if (std::ifstream in(file); in) {
    std::string id;
    std::getline(in, id);
    // Exactly 32 hexadecimal digits of either case pass; anything else, an empty file included, is
    // replaced.
    bool valid = id.size() == 32;
    for (char c : id) valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    if (valid) return s.uniqueId = id;
    Log::Warn("device: identifier file {} is damaged; making a new identifier", file);
  }
  s.uniqueId = NewIdentifier();
  std::ofstream out(file, std::ios::trunc);
  out << s.uniqueId << '\n';
  // The new identifier still serves this run, but without the file the next run makes a different
  // one.
  if (!out) Log::Error("device: cannot write identifier file {}", file);
  return s.uniqueId;
}

void SetUniqueIdentifier(std::string id) { State().uniqueId = std::move(id); }

// Cuts the encoding or modifier, lowercases, and turns '-' into '_': "ja_JP.UTF-8" becomes
// "ja_jp", whose part before '_' is "ja". "C.UTF-8" and an empty text both give English.
SystemLanguage LanguageFromCode(const std::string& raw) {
  std::string code;
  for (char c : raw) {
    if (c == '.' || c == '@') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c == '-' ? '_' : c)));
  }
  // Tested on the whole code, before the region is cut off and "zh" alone would give Simplified.
  if (code == "zh_tw" || code == "zh_hk" || code == "zh_hant") return SystemLanguage::ChineseTraditional;
  std::string lang = code.substr(0, code.find('_'));
  if (lang == "en" || lang == "c" || lang == "posix" || lang.empty()) return SystemLanguage::English;
  if (lang == "zh") return SystemLanguage::ChineseSimplified;
  if (lang == "de") return SystemLanguage::German;
  if (lang == "fr") return SystemLanguage::French;
  if (lang == "es") return SystemLanguage::Spanish;
  if (lang == "pt") return SystemLanguage::Portuguese;
  if (lang == "ja" || lang == "jp") return SystemLanguage::Japanese;
  if (lang == "ru") return SystemLanguage::Russian;
  if (lang == "th") return SystemLanguage::Thai;
  if (lang == "ko") return SystemLanguage::Korean;
  if (lang == "it") return SystemLanguage::Italian;
  return SystemLanguage::Unknown;
}

// Each result maps back through LanguageFromCode to the same value: "zh_CN" is reduced to "zh" and
// gives Simplified, and "unknown" gives Unknown.
std::string LanguageCode(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English: return "en";
    case SystemLanguage::ChineseSimplified: return "zh_CN";
    case SystemLanguage::ChineseTraditional: return "zh_TW";
    case SystemLanguage::German: return "de";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Japanese: return "ja";
    case SystemLanguage::Russian: return "ru";
    case SystemLanguage::Thai: return "th";
    case SystemLanguage::Korean: return "ko";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::Unknown: break;
  }
  return "unknown";
}

// LC_ALL wins over LANG when it is not empty. The answer is cached, so later changes to the
// environment are not seen until Reset.
SystemLanguage Language() {
  DeviceState& s = State();
  if (!s.language) {
    const char* env = std::getenv("LC_ALL");
    if (!env || !*env) env = std::getenv("LANG");
    s.language = LanguageFromCode(env ? env : "");
  }
  return *s.language;
}

void SetLanguage(SystemLanguage language) { State().language = language; }

int ScreenWidth() { return State().width; }
int ScreenHeight() { return State().height; }
void SetScreenSize(int width, int height) {
  // Setting the same size again leaves the serial alone, so nobody refits for nothing.
  if (State().width == width && State().height == height) return;
  State().width = width;
  State().height = height;
  ++State().screenSerial;
}
uint64_t ScreenSizeSerial() { return State().screenSerial; }
const SafeArea& GetSafeArea() { return State().safeArea; }
void SetSafeArea(SafeArea area) { State().safeArea = area; }

// The screen serial goes back to 0 as well, and the size to 540 x 960.
void Reset() { State() = DeviceState{}; }

}  // namespace Engine::Device
