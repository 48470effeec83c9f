/*
 * Decides whether an interstitial may show, from the ads on screen, the player's age and level,
 * and the time since the last ads ended. AdStarted and AdEnded maintain the counts and end times
 * that Judge reads, and each AdEnded rewrites the state file. Every end is held twice: in
 * monotonic seconds for measuring and in UTC milliseconds for the file. Load, run by the
 * constructor, turns the stored form back into the measuring one. A missing or unusable file costs
 * only the history.
 */
#include "host/InterstitialPacing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/time/Clock.hpp"
#include "framework/core/TimeMgr.hpp"

namespace Pasture::Host {
namespace {

// `into` arrives holding the default and keeps it when the member is absent, not a number or
// negative. A fraction read into an integer rule loses its decimals: a minLevel of 5.7 becomes 5.
template <typename T>
void Read(const nlohmann::json& rules, const char* name, T& into) {
  auto it = rules.find(name);
  if (it == rules.end()) return;
  if (!it->is_number() || it->get<double>() < 0) {
    Engine::Log::Warn("settings: host.interstitial.{} must be a number >= 0; {} kept", name, into);
    return;
  }
  into = it->get<T>();
}

}  // namespace

InterstitialRules InterstitialRules::FromSettings() {
  InterstitialRules rules;
  const nlohmann::json* j = Engine::Settings::Instance().Find("host.interstitial");
  if (!j) return rules;
  if (!j->is_object()) {
    Engine::Log::Warn("settings: host.interstitial must be an object; the default pacing applies");
    return rules;
  }
  // Each member stands alone: {"minLevel": 3} changes the level and leaves 300, 180 and 90 seconds
  // in force.
  Read(*j, "firstSeconds", rules.firstSeconds);
  Read(*j, "minLevel", rules.minLevel);
  Read(*j, "intervalSeconds", rules.intervalSeconds);
  Read(*j, "afterVideoSeconds", rules.afterVideoSeconds);
  return rules;
}

std::string_view ToString(PacingVerdict verdict) {
  switch (verdict) {
    case PacingVerdict::Show: return "show";
    case PacingVerdict::NewPlayer: return "new player";
    case PacingVerdict::LowLevel: return "level too low";
    case PacingVerdict::TooSoon: return "too soon after the last one";
    case PacingVerdict::AfterVideo: return "right after a rewarded video";
    case PacingVerdict::VideoOnScreen: return "a rewarded video is on screen";
    case PacingVerdict::InterstitialOnScreen: return "another interstitial is on screen";
  }
  // Reached only by a value outside the enumeration. The switch has no default label, so compilers
  // can warn when a new verdict lacks its text.
  return "?";
}

// The player's birth is set to now before Load runs, so it holds unless the file supplies an
// earlier one.
InterstitialPacing::InterstitialPacing(Engine::Clock& clock, InterstitialRules rules, std::string statePath)
    : clock_(clock),
      rules_(rules),
      bornMs_(Common::GameCore::TimeUtil::ToTimeStamp(clock.LocalNow())),
      statePath_(std::move(statePath)) {
  if (!statePath_.empty()) Load();
}

double InterstitialPacing::Seconds() const { return static_cast<double>(clock_.MonotonicNanos()) / 1e9; }

int64_t InterstitialPacing::UtcMs() const { return clock_.UtcNow().ToUnixMilliseconds(); }

namespace {

// Judges one member by itself, so a damaged stamp does not discard the others. Strings, fractions
// such as 12.5 and negative numbers count as absent.
std::optional<int64_t> Stamp(const nlohmann::json& state, const char* name, const std::string& path) {
  auto it = state.find(name);
  if (it == state.end()) return std::nullopt;
  if (!it->is_number_integer() || it->get<int64_t>() < 0) {
    Engine::Log::Warn("host: {} holds no usable {}; it is left out", path, name);
    return std::nullopt;
  }
  return it->get<int64_t>();
}

// The state file's text; nullopt when nothing usable stands at `path`. Opened without blocking and
// read only when it is a plain file of a sane size: a FIFO in its place would hold the launch until
// some writer came, and a huge file is no state of ours.
std::optional<std::string> ReadState(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A file that does not exist is the normal first launch and is not worth a warning.
    if (errno != ENOENT) Engine::Log::Warn("host: {} cannot be read ({}); the pacing starts afresh", path, std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  // Checks the open descriptor rather than the path, so the file examined is the very one read
  // below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Engine::Log::Warn("host: {} is not a plain file; the pacing starts afresh", path);
  } else if (st.st_size > static_cast<off_t>(InterstitialPacing::kMaxStateBytes)) {
    Engine::Log::Warn("host: {} holds {} bytes, far more than a pacing state; the pacing starts afresh", path,
                      static_cast<int64_t>(st.st_size));
  } else {
    std::string bytes;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // The size is tested again because the file may have grown since fstat. A count of 0 is the
      // end of the file.
      if (n <= 0 || bytes.size() + static_cast<size_t>(n) > InterstitialPacing::kMaxStateBytes) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    text = std::move(bytes);
  }
  ::close(fd);
  return text;
}

}  // namespace

void InterstitialPacing::Load() {
  bool known = false;
  if (std::optional<std::string> text = ReadState(statePath_)) {
    // The `false` turns exceptions off: broken text yields a discarded value, which is no object
    // and so takes the warning below.
    const nlohmann::json state = nlohmann::json::parse(*text, nullptr, false);
    if (!state.is_object()) {
      Engine::Log::Warn("host: {} is not a pacing state; the pacing starts afresh", statePath_);
    } else {
      const double now = Seconds();
      const int64_t nowUtc = UtcMs();
      // How long ago a stored end was, as a point on this run's monotonic time.
      auto place = [&](std::optional<int64_t> stamp, std::optional<double>& end, std::optional<int64_t>& endUtc) {
        if (!stamp) return;
        const int64_t at = std::min(*stamp, nowUtc);
        endUtc = at;
        // The result may be negative, which is fine as only differences are used. With now at 50 s
        // and an end 120 s ago, it is -70; ten seconds later Judge sees 60 - (-70) = 130 s, still
        // inside an interval of 180.
        end = now - static_cast<double>(nowUtc - at) / 1000.0;
      };
      place(Stamp(state, "lastInterstitialEnd", statePath_), lastInterstitialEnd_, lastInterstitialEndUtc_);
      place(Stamp(state, "lastVideoEnd", statePath_), lastVideoEnd_, lastVideoEndUtc_);
      if (std::optional<int64_t> first = Stamp(state, "firstSeen", statePath_)) {
        // A first sight later than now (stored while the device clock ran ahead) would keep the player
        // new until that date, years perhaps: the player counts as first seen now instead.
        const int64_t localNow = Common::GameCore::TimeUtil::ToTimeStamp(clock_.LocalNow());
        bornMs_ = std::min(*first, localNow);
        // A first sight that had to be pulled back to now counts as unknown, so the corrected date
        // is saved below.
        known = bornMs_ == *first;
      }
    }
  }
  // The host's first sight of the player is kept from the first launch on.
  if (!known) Save();
}

bool InterstitialPacing::Save() const {
  if (statePath_.empty()) return true;
  nlohmann::json state = {{"version", 1}, {"firstSeen", bornMs_}};
  // An end that has not happened is left out, not written as 0, which Load would take for a real
  // stamp from 1970.
  if (lastInterstitialEndUtc_) state["lastInterstitialEnd"] = *lastInterstitialEndUtc_;
  if (lastVideoEndUtc_) state["lastVideoEnd"] = *lastVideoEndUtc_;
  const std::string text = state.dump() + "\n";
  const std::string temp = statePath_ + ".tmp";
  // A fresh file each time: whatever stood at the temporary name (a FIFO would block the open) goes.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    // A write may take only part of the text, so the loop continues from `done`. A result of 0
    // counts as failure, which keeps the loop from spinning.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the real
  // name on an incomplete file.
  if (ok) ok = ::fsync(fd) == 0;
  // Closes after an earlier failure too, so the descriptor is not leaked.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  // The temporary file lies in the same folder, so the rename replaces the old state in one step
  // and a reader finds either the old or the new one.
  if (ok) ok = ::rename(temp.c_str(), statePath_.c_str()) == 0;
  if (!ok) {
    Engine::Log::Warn("host: the pacing state could not be written to {} ({}); the earlier one stays", statePath_,
                      std::strerror(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

PacingVerdict InterstitialPacing::Judge(int32_t level, std::optional<int64_t> firstRunMs) const {
  // The on-screen checks come first because DesktopHost leaves this verdict unanswered but answers
  // the other refusals.
  if (interstitialsOnScreen_ > 0) return PacingVerdict::InterstitialOnScreen;
  if (videosOnScreen_ > 0) return PacingVerdict::VideoOnScreen;
  const int64_t nowMs = Common::GameCore::TimeUtil::ToTimeStamp(clock_.LocalNow());
  const int64_t ageMs = nowMs - firstRunMs.value_or(bornMs_);
  // At 300 seconds the limit is 300000 ms: an age of 299999 is still new, 300000 is not.
  if (ageMs < 0 || static_cast<double>(ageMs) < rules_.firstSeconds * 1000.0) return PacingVerdict::NewPlayer;
  if (level < rules_.minLevel) return PacingVerdict::LowLevel;
  const double now = Seconds();
  // Without a recorded end the rule does not apply. With a pause of 90 and a video ended at 1000
  // s, a request at 1089 is refused, while one at 1090 goes on to the interval check.
  if (lastVideoEnd_ && now - *lastVideoEnd_ < rules_.afterVideoSeconds) return PacingVerdict::AfterVideo;
  if (lastInterstitialEnd_ && now - *lastInterstitialEnd_ < rules_.intervalSeconds) return PacingVerdict::TooSoon;
  return PacingVerdict::Show;
}

// Counters rather than flags, since a new ad is started before the one it replaces is answered: 1
// becomes 2, then 1 again. A flag would be cleared while the new ad is showing.
void InterstitialPacing::AdStarted(bool video) { ++(video ? videosOnScreen_ : interstitialsOnScreen_); }

void InterstitialPacing::AdEnded(bool video) {
  int& onScreen = video ? videosOnScreen_ : interstitialsOnScreen_;
  // An end without a matching start must not push the count below zero, or the next ad on screen
  // would go unnoticed.
  if (onScreen > 0) --onScreen;
  (video ? lastVideoEnd_ : lastInterstitialEnd_) = Seconds();
  (video ? lastVideoEndUtc_ : lastInterstitialEndUtc_) = UtcMs();
  // The result is ignored on purpose of this run's rules, which work from memory; a failed write
  // affects only what the next launch knows.
  Save();
}

}  // namespace Pasture::Host
