/*
 * Checks that a Result holds either a value or a reason, and that Status holds just success or a
 * reason. Half produces both outcomes for the int cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Result.hpp"

using namespace Engine;

namespace {

// An odd number takes the failure path, negative ones too, since n % 2 is then -1; zero counts as
// even and succeeds.
Result<int> Half(int n) {
  if (n % 2) return Fail(std::to_string(n) + " is odd");
  return n / 2;
}

TEST(Results, HoldTheValueOrTheReason) {
  struct Case {
    int input;
    bool ok;
    int value;  // value_or(-1)
    std::string error;
  };
  const Case cases[] = {{8, true, 4, ""}, {0, true, 0, ""}, {7, false, -1, "7 is odd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Result<int> r = Half(c.input);
    EXPECT_EQ(r.ok(), c.ok);
    EXPECT_EQ(static_cast<bool>(r), c.ok);
    EXPECT_EQ(r.value_or(-1), c.value);
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(Results, AFailureNeverHandsOutAValue) {
  Result<int> odd = Half(3);
  EXPECT_THROW((void)odd.value(), std::runtime_error);
  try {
    (void)Half(5).OrThrow("Half: ");
    // Without this line a missing throw would leave the try block quietly and the test would pass.
    ADD_FAILURE() << "OrThrow of a failure returned";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Half: 5 is odd");
  }
  EXPECT_EQ(Half(10).OrThrow("Half: "), 5);
}

TEST(Results, MoveOnlyValuesComeOutWhole) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(42);
  ASSERT_TRUE(r);
  EXPECT_EQ(**r, 42);
  // The unique_ptr cannot be copied, so the Result is given up as an rvalue and ownership moves
  // into taken.
  std::unique_ptr<int> taken = std::move(r).OrThrow();
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, 42);
}

TEST(Results, StatusCarriesOnlyTheReason) {
  const Status fine;
  EXPECT_TRUE(fine);
  EXPECT_EQ(fine.error(), "");
  EXPECT_NO_THROW(fine.OrThrow("never: "));
  const Status bad = Fail("no clips");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "no clips");
  try {
    bad.OrThrow("Animator: ");
    ADD_FAILURE() << "OrThrow of a failed status returned";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Animator: no clips");
  }
}

}  // namespace
