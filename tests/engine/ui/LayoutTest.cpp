/*
 * Lets layout groups place children of known sizes and compares the resulting screen rectangles
 * with sums worked out by hand. One test stacks rows in a list that grows to fit them; the other
 * centres two boxes in a bar and then shares out the free width. Settings are plain fields on the
 * group, and frames must run after a change before the rectangles are read.
 */
#include "UiFixture.hpp"

using namespace UiTestSupport;

namespace {

using Layouts = UiTest;

// Tops (canvas y, measured down from the group's top edge) and heights of the children.
std::vector<std::pair<float, float>> Column(GameObject* group) {
  // Screen y grows upwards, so the top edge is y plus the height, and offsets are measured down
  // from there.
  float top = UiTest::Rt(group).screenRect().y + UiTest::Rt(group).screenRect().height;
  std::vector<std::pair<float, float>> out;
  for (GameObject* c : group->Children()) {
    Rect r = UiTest::Rt(c).screenRect();
    out.push_back({top - (r.y + r.height), r.height});
  }
  return out;
}

TEST_F(Layouts, VerticalGroupStacksAndTheFitterGrowsTheContent) {
  GameObject* canvas = MakeCanvas("C");
  // Anchors and pivot are at the top, so the list grows downwards from a fixed top edge.
  GameObject* list = Node(canvas, "List", {0, 0}, {400, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  auto& group = list->AddComponent<VerticalLayoutGroup>();
  // Left, right, top, bottom.
  group.padding = {10, 20, 5, 15};
  group.spacing = 4;
  group.childControlWidth = true;
  group.childForceExpandWidth = true;
  group.childForceExpandHeight = false;
  list->AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (float h : {100.0f, 50.0f, 30.0f}) Node(list, "Row", {0, 0}, {10, h});
  GameObject* hidden = Node(list, "Hidden", {0, 0}, {10, 999});
  hidden->SetActive(false);
  GameObject* free = Node(list, "Free", {0, 0}, {10, 999});
  free->AddComponent<LayoutElement>().ignoreLayout = true;
  Frames(2);

  // Top padding, three rows with two gaps, bottom padding: 208. The inactive row and the one that
  // ignores layout add neither height nor spacing.
  EXPECT_NEAR(Rt(list).rect().height, 5 + 100 + 4 + 50 + 4 + 30 + 15, 1e-3f);
  auto col = Column(list);
  // Column walks all children, so the two left out of the layout are counted here too.
  ASSERT_EQ(col.size(), 5u);
  EXPECT_EQ(col[0], std::make_pair(5.0f, 100.0f));
  // 5 + 100 + 4 = 109, and the next row starts at 109 + 50 + 4 = 163.
  EXPECT_EQ(col[1], std::make_pair(109.0f, 50.0f));
  EXPECT_EQ(col[2], std::make_pair(163.0f, 30.0f));
  for (int i = 0; i < 3; ++i) {
    Rect r = Rt(list->Children()[static_cast<size_t>(i)]).screenRect();
    EXPECT_NEAR(r.width, 400 - 10 - 20, 1e-3f) << "widths driven and stretched";
    EXPECT_NEAR(r.x, Rt(list).screenRect().x + 10, 1e-3f);
  }
  EXPECT_NEAR(Rt(free).rect().height, 999, 1e-3f) << "ignored by the group";
}

TEST_F(Layouts, HorizontalGroupCentresAndSpreadsItsChildren) {
  GameObject* canvas = MakeCanvas("C");
  GameObject* bar = Node(canvas, "Bar", {0, 0}, {1000, 200});
  auto& group = bar->AddComponent<HorizontalLayoutGroup>();
  group.spacing = 20;
  group.childAlignment = TextAnchor::MiddleCenter;
  group.childForceExpandWidth = false;
  group.childForceExpandHeight = false;
  GameObject* a = Node(bar, "A", {0, 0}, {200, 100});
  GameObject* b = Node(bar, "B", {0, 0}, {300, 150});
  Frames(2);
  // 520 units of children in 1000: 480 free, half of it on each side.
  Rect ra = Rt(a).screenRect(), rb = Rt(b).screenRect(), rbar = Rt(bar).screenRect();
  EXPECT_NEAR(ra.x - rbar.x, 240, 1e-3f);
  EXPECT_NEAR(rb.x - (ra.x + ra.width), 20, 1e-3f);
  EXPECT_NEAR(ra.center().y, rbar.center().y, 1e-3f) << "centred across";

  group.childForceExpandWidth = true;
  Frames();
  // Each child gets an equal share of the free width as its slot and sits in the middle of it.
  ra = Rt(a).screenRect();
  // A's slot is 200 + 480 / 2 = 440 wide. Its middle is at 220, so the 200 wide box starts at 120.
  EXPECT_NEAR(ra.x - rbar.x, (200 + 240) / 2.0f - 200 / 2.0f, 1e-3f);
  EXPECT_NEAR(Rt(a).rect().width, 200, 1e-3f) << "sizes are not driven without childControlWidth";
}

}  // namespace
