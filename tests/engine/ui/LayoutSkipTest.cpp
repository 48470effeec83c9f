// The layout pass skips its walk when nothing it reads changed. A change that forgets to say so would
// leave the interface drawn and hit-tested where it was: each case below makes one kind of change on
// a settled tree and checks that the next pass records what a forced walk records, and that this
// differs from the frame before the change (so the case really moves something).

#include <functional>
#include <tuple>

#include "UiFixture.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/ui/Mask.hpp"

using namespace UiTestSupport;

namespace {

// Everything a pass records, as plain values.
using ItemKey = std::tuple<const Graphic*, float, float, float, float, float, float, float, float, float, float, float, int,
                           bool, bool>;
// Equality is exact and depends on order: floats compare without tolerance, and batches, items and
// clips must match position by position. Two frames that hold the same items in another draw order
// therefore differ, which lets a case that only reorders siblings register.
struct FrameKey {
  std::vector<std::tuple<int, std::vector<int>, bool, std::vector<ItemKey>>> batches;
  std::vector<std::tuple<float, float, float, float>> clips;
  bool operator==(const FrameKey&) const = default;
};

// Copies the frame into plain values, so a key taken before a later pass can still be compared
// after it. The graphic is kept as a bare pointer that serves only as an identity and is never
// dereferenced through the key; a key from before an object's destruction thus stays comparable.
FrameKey KeyOf(const UIFrame& f) {
  FrameKey k;
  for (const UIBatch& b : f.batches) {
    std::vector<ItemKey> items;
    for (const UIDrawItem& i : b.items) {
      const Affine2& m = i.ctx.toScreen;
      const Rect& r = i.ctx.rect;
      items.emplace_back(i.graphic.Get(), m.a, m.b, m.c, m.d, m.tx, m.ty, r.x, r.y, r.width, r.height, i.ctx.alpha, i.clip,
                         i.blocksRaycasts, i.drawn);
    }
    k.batches.emplace_back(b.sortingOrder, b.hierarchy, b.raycast, std::move(items));
  }
  for (const Rect& c : f.clips) k.clips.emplace_back(c.x, c.y, c.width, c.height);
  return k;
}

// GoogleTest constructs the fixture anew for each test, so every case starts from this same tree
// and one case's edit does not carry over into the next.
struct LayoutSkip : UiTest {
  GameObject* canvas = nullptr;
  GameObject* second = nullptr;  // another root canvas
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  GameObject* box = nullptr;  // a panel holding c, with a fader
  GameObject* c = nullptr;
  GameObject* label = nullptr;  // a text that sizes its own rectangle
  GameObject* masked = nullptr;
  GameObject* other = nullptr;  // the image of the second canvas

  LayoutSkip() {
    canvas = MakeCanvas("Canvas", 0);
    second = MakeCanvas("Second", 1);
    a = Node(canvas, "A", {-200, 0}, {300, 300});
    Img(a);
    b = Node(canvas, "B", {-100, 0}, {300, 300});
    Img(b);
    box = Node(canvas, "Box", {200, 400}, {400, 400});
    box->AddComponent<GroupFader>();
    c = Node(box, "C", {0, 0}, {100, 100});
    Img(c);
    label = Node(canvas, "Label", {0, -400}, {10, 10});
    label->AddComponent<Text>().SetText("short");
    // Fitting both axes ties the label's rectangle to its content instead of the 10 by 10 given
    // above, so a new text or font size shows up in the recorded frame without anyone touching the
    // rectangle.
    auto& fit = label->AddComponent<ContentSizeFitter>();
    fit.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    label->AddComponent<LayoutElement>();
    masked = Node(canvas, "Masked", {0, 600}, {200, 200});
    Img(masked);
    masked->AddComponent<Mask>().SetShowMaskGraphic(true);
    other = Node(second, "Other", {0, 0}, {500, 500});
    Img(other);
  }

  // The screen size is asked for on every call, so a case that switches the screen needs no other
  // step for the next pass to receive the new size.
  void Pass() { UI::RunLayoutPhase(front->screenSize()); }
};

TEST_F(LayoutSkip, AnUnchangedTreeIsNotWalkedAgain) {
  Pass();
  Pass();  // a pass that changed nothing itself settles the tree
  const FrameKey settled = KeyOf(LayoutRebuilder::frame());
  // The counters are read only once the tree has settled and are compared as differences, so walks
  // made while settling do not count.
  const auto walked = LayoutRebuilder::stats().walked;
  const auto skipped = LayoutRebuilder::stats().skipped;
  Pass();
  Pass();
  EXPECT_EQ(LayoutRebuilder::stats().walked, walked);
  EXPECT_EQ(LayoutRebuilder::stats().skipped, skipped + 2);
  EXPECT_EQ(KeyOf(LayoutRebuilder::frame()), settled);
  // Writing the values already there is no change.
  Rt(a).SetAnchoredPosition(Rt(a).anchoredPosition());
  a->SetActive(true);
  label->GetComponent<Text>()->SetText("short");
  // One pass covers the three writes above: if any of them were taken for a change, the walk count
  // would rise.
  Pass();
  EXPECT_EQ(LayoutRebuilder::stats().walked, walked);
}

// The edit receives the fixture as an argument because the table is shared by all cases, while the
// objects it touches exist only within one running test.
struct Change {
  const char* what;
  std::function<void(LayoutSkip&)> change;
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> cases = {
      {"moved rect", [](LayoutSkip& t) { LayoutSkip::Rt(t.a).SetAnchoredPosition({-250, 40}); }},
      {"resized rect", [](LayoutSkip& t) { LayoutSkip::Rt(t.c).SetSizeDelta({150, 60}); }},
      {"anchors", [](LayoutSkip& t) { LayoutSkip::Rt(t.c).SetAnchors({0, 0}, {1, 1}); }},
      {"pivot", [](LayoutSkip& t) { LayoutSkip::Rt(t.c).SetPivot({0, 0}); }},
      {"offsets", [](LayoutSkip& t) { LayoutSkip::Rt(t.c).SetOffsetMax({80, 90}); }},
      {"local scale (a tween's pop)", [](LayoutSkip& t) { t.c->transform().SetLocalScale({1.5f, 1.5f, 1}); }},
      {"local rotation", [](LayoutSkip& t) { t.c->transform().SetLocalEulerAngles({0, 0, 30}); }},
      {"plain local position", [](LayoutSkip& t) { t.c->transform().SetLocalPosition({12, 34, 0}); }},
      {"world position", [](LayoutSkip& t) { t.c->transform().SetPosition({300, 300, 0}); }},
      {"SetActive off", [](LayoutSkip& t) { t.b->SetActive(false); }},
      {"parent switched off", [](LayoutSkip& t) { t.box->SetActive(false); }},
      {"reparent", [](LayoutSkip& t) { t.c->SetParent(t.second); }},
      {"sibling order", [](LayoutSkip& t) { t.b->transform().SetAsFirstSibling(); }},
      {"text change sizes its fitter", [](LayoutSkip& t) { t.label->GetComponent<Text>()->SetText("a much longer label"); }},
      {"font size", [](LayoutSkip& t) { t.label->GetComponent<Text>()->SetFontSize(80); }},
      {"screen resize", [](LayoutSkip& t) { t.UseScreen(1080, 1440); }},
      {"canvas sort order", [](LayoutSkip& t) { t.canvas->GetComponent<Canvas>()->SetSortingOrder(5); }},
      {"group fade", [](LayoutSkip& t) { t.box->GetComponent<GroupFader>()->SetAlpha(0.25f); }},
      {"fader stops blocking", [](LayoutSkip& t) { t.box->GetComponent<GroupFader>()->SetBlocksRaycasts(false); }},
      {"graphic disabled", [](LayoutSkip& t) { t.a->GetComponent<Image>()->SetEnabled(false); }},
      {"canvas disabled", [](LayoutSkip& t) { t.second->GetComponent<Canvas>()->SetEnabled(false); }},
      {"mask hides its graphic", [](LayoutSkip& t) { t.masked->GetComponent<Mask>()->SetShowMaskGraphic(false); }},
      {"object destroyed", [](LayoutSkip& t) { Destroy(t.b); }},
      {"object created", [](LayoutSkip& t) { t.Img(t.Node(t.box, "New", {50, 50}, {20, 20})); }},
      {"component added", [](LayoutSkip& t) { t.Img(t.box); }},
      {"layout element setting (a plain field)", [](LayoutSkip& t) { t.label->GetComponent<LayoutElement>()->preferredWidth = 333; }},
  };
  return cases;
}

// The parameter is an index into the table, so a failing test is known by its number; the trace in
// the test body adds the readable name.
struct LayoutSkipChange : LayoutSkip, ::testing::WithParamInterface<size_t> {};

TEST_P(LayoutSkipChange, IsSeenAfterASkip) {
  const Change& k = Changes()[GetParam()];
  SCOPED_TRACE(k.what);
  Pass();
  Pass();
  // The next pass must leave this count alone. If the tree were still being walked each time, the
  // edit would be picked up anyway and the case would prove nothing about noticing it.
  const auto walked = LayoutRebuilder::stats().walked;
  Pass();
  ASSERT_EQ(LayoutRebuilder::stats().walked, walked) << "the tree did not settle";
  const FrameKey before = KeyOf(LayoutRebuilder::frame());
  k.change(*this);
  // Just one pass follows the edit, so a change noticed a pass late fails too.
  Pass();
  const FrameKey seen = KeyOf(LayoutRebuilder::frame());
  // Forces the walk that serves as the reference. Take "moved rect", where A goes from (-200, 0)
  // to (-250, 40): had the move gone unnoticed, the key in `seen` would equal `before`, while this
  // walk records the new place, and the last comparison fails.
  LayoutRebuilder::Invalidate();
  Pass();
  const FrameKey walkedAgain = KeyOf(LayoutRebuilder::frame());
  EXPECT_NE(before, walkedAgain) << "the case changes nothing the pass records";
  EXPECT_EQ(seen, walkedAgain);
}

// The range excludes its end, so the 26 entries give indices 0 to 25, and an entry added to the
// table gets its own test with no edit here.
INSTANTIATE_TEST_SUITE_P(EveryKind, LayoutSkipChange, ::testing::Range<size_t>(0, Changes().size()));

}  // namespace
