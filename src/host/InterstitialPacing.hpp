#pragma once
// How often the desktop host lets an interstitial show, as a phone's ad host paces them: none while the
// player is new (the first minutes since the first start, or below a player level), at most one per
// interval, none shortly after a rewarded video and none while another ad is on screen. The rules are
// installation settings ("host.interstitial"); a request the rules decline is answered as "not shown".
//
// Times come from one Clock: the player's age from its device date-time (against the first-start time
// stamp, which survives restarts), the interval and the pause after a video from its monotonic time.
//
// Like a phone's ad host, the pacing keeps its own state in a small file of its own (not the game's
// store): when the host first saw the player, when the last interstitial and the last rewarded video
// ended (device UTC milliseconds). A relaunch carries on from it, the time the app was closed counted
// as passed; a stamp later than now (the clock went back) counts as just now. The file is read
// tolerantly (missing, damaged or odd members: the defaults for those) and written whole or not at
// all (a temporary file renamed over it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class Clock;
}

namespace Pasture::Host {

struct InterstitialRules {
  // No interstitial within this many seconds of the player's first start.
  double firstSeconds = 300;
  // No interstitial below this player level.
  int32_t minLevel = 5;
  // At least this many seconds from the end of one interstitial to the next.
  double intervalSeconds = 180;
  // At least this many seconds from the end of a rewarded video to an interstitial.
  double afterVideoSeconds = 90;

  // The defaults above, with each member of the setting "host.interstitial" that is a number >= 0
  // put in its place (others are logged and ignored).
  static InterstitialRules FromSettings();
};

enum class PacingVerdict {
  Show,
  NewPlayer,   // within the first seconds of the player's life
  LowLevel,    // below the minimum level
  TooSoon,     // within the interval after the last interstitial
  AfterVideo,  // within the pause after a rewarded video
  VideoOnScreen,         // a rewarded video is showing
  InterstitialOnScreen,  // another interstitial is showing
};

std::string_view ToString(PacingVerdict verdict);

class InterstitialPacing {
 public:
  // The host's state file in the data folder.
  static constexpr const char* kStateFileName = "host-ads.json";
  // A stored state is under a hundred bytes; a file past this is not one.
  static constexpr size_t kMaxStateBytes = 64 * 1024;

  // `statePath` empty: nothing is kept across launches.
  InterstitialPacing(Engine::Clock& clock, InterstitialRules rules, std::string statePath = {});

  // Whether an interstitial asked for now at `level` may show. `firstRunMs`: the player's first-start
  // time stamp (device local milliseconds since 1970), nullopt when unknown, in which case the player's
  // life is counted from the making of this object. A first start later than now (the clock was set
  // back) counts as a new player.
  PacingVerdict Judge(int32_t level, std::optional<int64_t> firstRunMs) const;

  // An ad of either kind went on screen / came off it.
  void AdStarted(bool video);
  void AdEnded(bool video);

  const InterstitialRules& rules() const { return rules_; }

 private:
  double Seconds() const;
  int64_t UtcMs() const;
  void Load();
  // Writes the state file; false (logged) when it could not be written (the old one then stays).
  bool Save() const;

  Engine::Clock& clock_;
  InterstitialRules rules_;
  int64_t bornMs_;
  std::optional<double> lastInterstitialEnd_;
  std::optional<double> lastVideoEnd_;
  std::string statePath_;
  // The same ends as device UTC milliseconds, for the state file.
  std::optional<int64_t> lastInterstitialEndUtc_;
  std::optional<int64_t> lastVideoEndUtc_;
  int videosOnScreen_ = 0;
  int interstitialsOnScreen_ = 0;
};

}  // namespace Pasture::Host
