#pragma once
// The gift-card test: its switch decides whether the gift tutorial may run. It is set at the end of
// loading from the gift module's switch, not from host data, and is not stored.

#include "game/flow/BaseABTest.hpp"

namespace Pasture::ABTest {

class GiftCardABTest : public BaseABTest<GiftCardABTest> {
 public:
  static constexpr int32_t kId = 728;
  int32_t ID() const override { return kId; }
  void Init() override {}
  void Reset0(bool value) { bSwitch_ = value; }

  bool bSwitch() const { return bSwitch_; }
  void SetbSwitch(bool on) { bSwitch_ = on; }

 private:
  friend class Engine::Singleton<GiftCardABTest>;
  GiftCardABTest() { Init(); }
  bool bSwitch_ = false;
};

}  // namespace Pasture::ABTest
