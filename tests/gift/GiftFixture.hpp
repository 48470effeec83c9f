#pragma once
// A fresh gift-module world per test (see StoreWorldFixture), with the remote data's way of replacing
// a table.

#include <string>

#include "framework/config/ConfigMgr.hpp"
#include "support/StoreWorldFixture.hpp"

namespace GiftTest {

inline constexpr const char* kTableKey = "giftkey1";

class GiftFixture : public PastureTest::StoreWorldFixture {
 protected:
  GiftFixture() : StoreWorldFixture({"gift-tests", "gift-iv", kTableKey, 25}) {}

  // Replaces a table the way the remote data does.
  template <class T>
  static void Inject(const std::string& json) {
    ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<T>(json)) << json;
  }
};

}  // namespace GiftTest
