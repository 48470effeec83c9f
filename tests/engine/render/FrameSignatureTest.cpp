// Where two fingerprinted frames differ: calls compared as multisets, each changed call marking the
// pixels it may touch (its box within the clip, a pixel wider).

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/FrameSignature.hpp"

using namespace Engine;

namespace {

struct Call {
  PixelBox box;
  int what;  // stands for texture, source and colour
  PixelBox clip{0, 0, 100, 100};
};

void Sign(FrameSignature& s, const std::vector<Call>& calls) {
  s.Begin();
  for (const Call& c : calls) {
    s.SetClip(c.clip);
    s.Record(c.box.x0, c.box.y0, c.box.x1, c.box.y1, c.what, c.box);  // as the device does, the place is part of what it draws
  }
  s.End();
}

TEST(FrameSignature, ChangesAreTheCallsOnlyOneFrameHas) {
  const Call a{{10, 10, 20, 20}, 1}, b{{50, 50, 60, 60}, 2};
  struct Case {
    const char* what;
    std::vector<Call> shown, next;
    std::vector<PixelBox> changed;  // boxes whose union is the change
  };
  const Case cases[] = {
      {"the same frame", {a, b}, {a, b}, {}},
      {"the same calls in another order (the fingerprint tells that apart)", {a, b}, {b, a}, {}},
      {"one call moved", {a, b}, {a, {{52, 50, 62, 60}, 2}}, {{49, 49, 63, 61}}},
      {"a call drawn twice, then once", {a, a, b}, {a, b}, {{9, 9, 21, 21}}},
      {"a call that went", {a, b}, {b}, {{9, 9, 21, 21}}},
      {"a call that came", {b}, {a, b}, {{9, 9, 21, 21}}},
      {"a new colour", {a, b}, {a, {b.box, 3}}, {{49, 49, 61, 61}}},
      {"a new clip", {a, b}, {a, {b.box, 2, {0, 0, 55, 100}}}, {{49, 49, 61, 61}}},
      {"kept within the clip", {}, {{{10, 10, 20, 20}, 5, {12, 0, 100, 15}}}, {{12, 9, 21, 15}}},
      {"wholly clipped away", {}, {{{10, 10, 20, 20}, 5, {40, 40, 100, 100}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameSignature s;
    Sign(s, c.shown);
    s.Shown();
    Sign(s, c.next);
    const DamageRegion got = s.Changes();
    DamageRegion want;
    for (const PixelBox& box : c.changed) want.Add(box);
    EXPECT_EQ(got.boxes(), want.boxes());
  }
}

TEST(FrameSignature, TellsFramesApartByEveryCallAndItsOrder) {
  const Call a{{10, 10, 20, 20}, 1}, b{{50, 50, 60, 60}, 2};
  FrameSignature s;
  auto fingerprint = [&](const std::vector<Call>& calls) {
    s.Begin();
    s.Mix(100, 100);
    for (const Call& c : calls) {
      s.SetClip(c.clip);
      s.Record(c.box.x0, c.box.y0, c.box.x1, c.box.y1, c.what, c.box);  // as the device does, the place is part of what it draws
    }
    return s.End();
  };
  const uint64_t base = fingerprint({a, b});
  EXPECT_EQ(fingerprint({a, b}), base);
  EXPECT_NE(fingerprint({b, a}), base);
  EXPECT_NE(fingerprint({a}), base);
  EXPECT_NE(fingerprint({a, {b.box, 3}}), base);
  EXPECT_NE(fingerprint({a, {b.box, 2, {0, 0, 55, 100}}}), base);
  EXPECT_FALSE(s.active());
}

}  // namespace
