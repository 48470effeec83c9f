#include "host/InterstitialPacing.hpp"

#include <string>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/time/Clock.hpp"
#include "framework/core/TimeMgr.hpp"

namespace Pasture::Host {
namespace {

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
  return "?";
}

InterstitialPacing::InterstitialPacing(Engine::Clock& clock, InterstitialRules rules)
    : clock_(clock), rules_(rules), bornMs_(Common::GameCore::TimeUtil::ToTimeStamp(clock.LocalNow())) {}

double InterstitialPacing::Seconds() const { return static_cast<double>(clock_.MonotonicNanos()) / 1e9; }

PacingVerdict InterstitialPacing::Judge(int32_t level, std::optional<int64_t> firstRunMs) const {
  if (interstitialsOnScreen_ > 0) return PacingVerdict::InterstitialOnScreen;
  if (videosOnScreen_ > 0) return PacingVerdict::VideoOnScreen;
  const int64_t nowMs = Common::GameCore::TimeUtil::ToTimeStamp(clock_.LocalNow());
  const int64_t ageMs = nowMs - firstRunMs.value_or(bornMs_);
  if (ageMs < 0 || static_cast<double>(ageMs) < rules_.firstSeconds * 1000.0) return PacingVerdict::NewPlayer;
  if (level < rules_.minLevel) return PacingVerdict::LowLevel;
  const double now = Seconds();
  if (lastVideoEnd_ && now - *lastVideoEnd_ < rules_.afterVideoSeconds) return PacingVerdict::AfterVideo;
  if (lastInterstitialEnd_ && now - *lastInterstitialEnd_ < rules_.intervalSeconds) return PacingVerdict::TooSoon;
  return PacingVerdict::Show;
}

void InterstitialPacing::AdStarted(bool video) { ++(video ? videosOnScreen_ : interstitialsOnScreen_); }

void InterstitialPacing::AdEnded(bool video) {
  int& onScreen = video ? videosOnScreen_ : interstitialsOnScreen_;
  if (onScreen > 0) --onScreen;
  (video ? lastVideoEnd_ : lastInterstitialEnd_) = Seconds();
}

}  // namespace Pasture::Host
