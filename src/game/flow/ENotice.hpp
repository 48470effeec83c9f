#pragma once
// The numbers that tie a host answer or a host message to its receiver.

#include <cstdint>

namespace Pasture {

struct ENotice {
  static constexpr int32_t WatchVideo = 103;  // answer key of a rewarded video
  static constexpr int32_t PlayAds = 104;     // answer key of an interstitial
  static constexpr int32_t BuyChannel = 105;  // notice: whether the user came through a buy channel
  static constexpr int32_t OpenAds = 106;     // notice: the host's opening ad was shown
};

}  // namespace Pasture
