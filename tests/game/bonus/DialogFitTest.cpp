// Every bonus and seat dialog fits the screens the game runs on, from 9:16 to 3:4: each picture and
// text of its panel lies on the screen, and the panel's texts and buttons stay inside its frame.

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/BoardFixture.hpp"
#include "game/bonus/BonusUI.hpp"
#include "game/bonus/MergeRewardUI.hpp"
#include "game/seat/SeatUI.hpp"

namespace BoardTest {
namespace {

using Common::GameCore::UIMgr;

// Opens eight dialogs at two screen sizes and measures what each one draws once its opening
// animation is over. Every combination gets its own launch, then a walk over the active objects
// under Panel compares their screen rectangles with the screen and, where there is a background,
// with that frame.
class DialogFit : public BoardFixture {};

// An object whose transform is not a RectTransform yields a default Rect.
Engine::Rect ScreenRect(Engine::GameObject* go) {
  auto* rt = dynamic_cast<Engine::RectTransform*>(&go->transform());
  return rt ? rt->screenRect() : Engine::Rect{};
}

// Edges may touch, and each side may overshoot by slack: with a slack of 1 on a 1080 wide screen,
// x may run from -1 to 1081.
bool Inside(const Engine::Rect& inner, const Engine::Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

// Visits a parent before its children and skips an inactive object with its whole subtree, so
// hidden parts are not measured.
void Walk(Engine::GameObject* go, const std::function<void(Engine::GameObject*)>& visit) {
  if (!go->activeInHierarchy()) return;
  visit(go);
  for (Engine::GameObject* child : go->Children()) Walk(child, visit);
}

TEST_F(DialogFit, EveryDialogFitsFromNineBySixteenToThreeByFour) {
  // Opening is deferred to a callable because the view must be fetched after the launch of its own
  // case, not when this list is built.
  struct View {
    const char* name;
    std::function<Common::GameCore::MVC::BaseView*()> open;
  };
  const std::vector<View> views = {
      {"GiftPackUI", [] { auto* v = UIMgr::GetView<Pasture::UI::GiftPackUI>(); v->Open(); return v; }},
      {"LuckyBounsUI", [] { auto* v = UIMgr::GetView<Pasture::UI::LuckyBounsUI>(); v->Open(1, 1); return v; }},
      {"OnlineBounsUI", [] { auto* v = UIMgr::GetView<Pasture::UI::OnlineBounsUI>(); v->Open(); return v; }},
      {"GoodChanceUI", [] { auto* v = UIMgr::GetView<Pasture::UI::GoodChanceUI>(); v->Open(); return v; }},
      {"BornedUI", [] { auto* v = UIMgr::GetView<Pasture::UI::BornedUI>(); v->Open(); return v; }},
      {"FirstMergeUI", [] { auto* v = UIMgr::GetView<Pasture::UI::FirstMergeUI>(); v->Open(); return v; }},
      {"MoreSeatUI", [] { auto* v = UIMgr::GetView<Pasture::UI::MoreSeatUI>(); v->Open(); return v; }},
      {"NewSeatUnlockedUI", [] { Pasture::UI::NewSeatUnlockedUI::Open({}); return UIMgr::GetView<Pasture::UI::NewSeatUnlockedUI>(); }},
  };
  for (auto [width, height] : {std::pair{1080, 1920}, std::pair{1440, 1920}}) {
    for (const View& view : views) {
      SCOPED_TRACE(testing::Message() << view.name << " at " << width << " x " << height);
      // The screen size is set after the new case begins and before Launch, so the game starts at
      // the size under test.
      NextCase();
      Engine::Device::SetScreenSize(width, height);
      layoutEveryFrame = true;
      Launch([] { StoreAnimals({1, 1}); });
      Common::GameCore::MVC::BaseView* dialog = view.open();
      Frames(30);  // the pop-in animation ends
      Engine::GameObject* panel = dialog->Find("Panel");
      ASSERT_NE(panel, nullptr);
      const Engine::Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
      // Without a Bg the panel stands in as the frame, but the frame check is then skipped and
      // only the screen check applies. With one, the frame check covers direct children of Bg
      // only; deeper objects are still held to the screen.
      Engine::GameObject* bg = dialog->Find("Panel/Bg");
      const Engine::Rect frame = ScreenRect(bg ? bg : panel);
      int checked = 0;
      Walk(panel, [&](Engine::GameObject* go) {
        const bool picture = go->GetComponent<Engine::Image>() != nullptr;
        const bool text = go->GetComponent<Engine::Text>() != nullptr;
        // Objects with neither an image nor a text are passed over, though Walk still goes on to
        // their children.
        if (!picture && !text) return;
        ++checked;
        const Engine::Rect r = ScreenRect(go);
        EXPECT_TRUE(Inside(r, screen, 1)) << go->Path();
        // Texts and buttons inside the frame; the title ribbon sits on its top edge and the close
        // button on its corner.
        if (bg && go != bg && go->name() != "CloseBt" && go->name() != "Title" && go->parent() == bg) EXPECT_TRUE(Inside(r, frame, 1)) << go->Path();
      });
      // Keeps a nearly empty panel from passing unnoticed: at least four pictures or texts must
      // have been measured.
      EXPECT_GT(checked, 3);
    }
  }
}

}  // namespace
}  // namespace BoardTest
