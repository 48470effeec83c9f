#pragma once
// Stand-in for the gift-card A/B test: only its switch, off until the loading step sets it.

#include "engine/core/Singleton.hpp"

namespace Pasture::ABTest {

class GiftCardABTest : public Engine::Singleton<GiftCardABTest> {
 public:
  bool bSwitch() const { return bSwitch_; }
  void SetbSwitch(bool on) { bSwitch_ = on; }

 private:
  friend class Engine::Singleton<GiftCardABTest>;
  GiftCardABTest() = default;
  bool bSwitch_ = false;
};

}  // namespace Pasture::ABTest
