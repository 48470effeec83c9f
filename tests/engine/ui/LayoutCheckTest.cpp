// The layout check (PASTURE_LAYOUT_CHECK, or `forced` here) walks every skipped pass again: it must
// name an object a skipped pass left where a walk no longer puts it, and stay quiet while every change
// was noted.

#include <memory>

#include "UiFixture.hpp"
#include "engine/render/Sprite.hpp"

using namespace UiTestSupport;

namespace {

struct LayoutCheck : UiTest {
  std::shared_ptr<Sprite> art = std::make_shared<Sprite>();
  GameObject* canvas = nullptr;
  GameObject* icon = nullptr;  // sized by its sprite through a fitter

  LayoutCheck() {
    UI::LayoutChecks() = {};
    UI::LayoutChecks().forced = true;
    art->rect = {0, 0, 120, 80};
    canvas = MakeCanvas("Canvas");
    icon = Node(canvas, "Icon", {0, 0}, {10, 10});
    Img(icon).SetSprite(art);
    auto& fit = icon->AddComponent<ContentSizeFitter>();
    fit.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  }
  ~LayoutCheck() override { UI::LayoutChecks() = {}; }

  void Settle() {
    for (int i = 0; i < 3; ++i) UI::RunLayoutPhase(front->screenSize());
  }
};

TEST_F(LayoutCheck, NamesTheObjectAnUnnotedChangeLeftBehind) {
  Settle();
  ASSERT_GT(UI::LayoutChecks().compared, 0u) << "no pass was skipped, so nothing was checked";
  ASSERT_EQ(UI::LayoutChecks().stale, 0u);
  // Editing the shared sprite in place tells the layout nothing, yet the fitter's size follows it.
  art->rect = {0, 0, 300, 200};
  UI::RunLayoutPhase(front->screenSize());
  EXPECT_EQ(UI::LayoutChecks().stale, 1u);
  EXPECT_NE(UI::LayoutChecks().firstStale.find("Icon"), std::string::npos) << UI::LayoutChecks().firstStale;
  // The check's own walk put the frame right, so the next skipped pass agrees again.
  UI::RunLayoutPhase(front->screenSize());
  EXPECT_EQ(UI::LayoutChecks().stale, 1u);
}

TEST_F(LayoutCheck, StaysQuietWhileEveryChangeIsNoted) {
  Settle();
  icon->GetComponent<Image>()->SetSprite(std::make_shared<Sprite>(Sprite{.rect = {0, 0, 300, 200}}));
  Settle();
  Rt(icon).SetAnchoredPosition({40, 40});
  Settle();
  EXPECT_GT(UI::LayoutChecks().compared, 0u);
  EXPECT_EQ(UI::LayoutChecks().stale, 0u) << UI::LayoutChecks().firstStale;
}

}  // namespace
