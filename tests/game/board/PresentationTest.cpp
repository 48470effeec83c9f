// Cameras, background, animation states, layers, the ghost, merge effects and the small scale
// animations.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "BoardFixture.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "game/board/BgAdaptation.hpp"
#include "game/board/CameraMgr.hpp"
#include "game/board/FxMergePool.hpp"

namespace BoardTest {
namespace {

using Pasture::Cfg::ObjAnimType;

class Presentation : public BoardFixture {
 protected:
  // The root object of the active scene with this name; nullptr when there is none.
  Engine::GameObject* Root(std::string_view name) {
    // Looks at root objects only, not their children, and returns the first one with the name.
    for (Engine::GameObject* root : runtime_->world().activeScene().GetRootGameObjects()) {
      if (root->name() == name) return root;
    }
    return nullptr;
  }
};

TEST_F(Presentation, TheCamerasFitTheBoardOfEachColumnCount) {
  // The counts sit on the edges between column counts. With the seat added, 8 open grounds make 9,
  // which fill 3 columns; 9 make 10 and need 4; 16 make 17 and need 5.
  struct Case {
    int open;  // open grounds: the board has one more
    float bx, bz;
  } cases[] = {{8, 5, 11}, {9, 6.5f, 12.5f}, {16, 8, 13.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    Launch([&] {
      Prefs().SetPassGroundCount(c.open);
      StoreAnimals({1});
    });
    auto* cameras = Pasture::CameraMgr::Instance();
    EXPECT_EQ(cameras->bounds.extents.x, c.bx);
    EXPECT_EQ(cameras->bounds.extents.z, c.bz);
    const float size = cameras->cam_Main->orthographicSize();
    // All three cameras need the same size, or an animal moved to the high layer would change its
    // size and place on the screen.
    EXPECT_EQ(cameras->cam_Obj->orthographicSize(), size);
    EXPECT_EQ(cameras->cam_Obj_Hight->orthographicSize(), size);
    // The view holds the board's box and touches it on one side.
    const float halfWidth = size * 1080.0f / 1920.0f;
    EXPECT_GE(halfWidth, c.bx - 1e-3f);
    EXPECT_GE(size, c.bz - 1e-3f);
    // The larger need decides the size. For 5 by 11 the width asks for 5 * 1920 / 1080, about 8.9,
    // so the height wins with 11. For 8 by 13.5 the width asks for about 14.2 and wins.
    EXPECT_TRUE(std::fabs(halfWidth - c.bx) < 1e-3f || std::fabs(size - c.bz) < 1e-3f);
    NextCase();
  }
}

TEST_F(Presentation, TheBackgroundGrowsForScreensWiderThanNineBySixteen) {
  Pasture::Manage::BgAdaptation fit;
  EXPECT_FLOAT_EQ(fit.ScaleFor(1080, 1920), 1.0f);
  // A 3:4 screen is a third wider than 9:16 at the same height, so 1.4 covers it with a little to
  // spare.
  EXPECT_FLOAT_EQ(fit.ScaleFor(1440, 1920), 1.4f);
  // Narrower than 9:16, and the picture still has to grow, this time for the height.
  EXPECT_GT(fit.ScaleFor(1080, 2340), 1.0f);

  // Set before Launch, so the scene starts on this screen and the background is fitted to it.
  Engine::Device::SetScreenSize(1440, 1920);
  Launch([] { StoreAnimals({1}); });
  Engine::GameObject* bg = Root("Bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_FLOAT_EQ(bg->transform().localScale().x, 1.4f);
}

TEST_F(Presentation, ALandscapeWindowKeepsThePortraitPictureAndFillsTheSidesWithMirroredCopies) {
  // The picture covers its own width and each pair of copies adds two more, so n per side cover 2n
  // + 1 widths. A view of 30 over a picture of 10 needs exactly 3 widths, one copy per side; 30.5
  // needs a second. A picture without width gives 0 instead of a division by zero.
  struct Count {
    float view, picture;
    int perSide;
  };
  for (const Count& c : {Count{10, 10, 0}, Count{9, 10, 0}, Count{10.5f, 10, 1}, Count{30, 10, 1}, Count{30.5f, 10, 2},
                         Count{70, 10, 3}, Count{10, 0, 0}}) {
    EXPECT_EQ(Pasture::Manage::BgAdaptation::SideCopiesFor(c.view, c.picture), c.perSide) << c.view << " / " << c.picture;
  }

  Engine::Device::SetScreenSize(1920, 1080);  // the fixture's interface area is at most 3:4
  Launch([] { StoreAnimals({1}); });
  Engine::GameObject* bg = Root("Bg");
  ASSERT_NE(bg, nullptr);
  // Scaled for the centred 3:4 area, as a 3:4 screen would be, not blown up for 16:9.
  EXPECT_FLOAT_EQ(bg->transform().localScale().x, 1.4f);
  std::vector<const Engine::SpriteRenderer*> pictures;
  for (int i = 0; i < bg->transform().childCount(); ++i) {
    Engine::GameObject& child = bg->transform().GetChild(i)->gameObject();
    // Inactive copies can stay among the children, so only those that are shown count.
    if (child.activeSelf()) pictures.push_back(child.GetComponent<Engine::SpriteRenderer>());
  }
  ASSERT_GE(pictures.size(), 3u);
  ASSERT_EQ(pictures.size() % 2, 1u) << "the middle one and as many on each side";
  // Side by side without gaps, mirrored in turn, as wide together as what the camera sees.
  const float width = 7.2f * 2.3f;  // the picture's own width in its parent's units
  // The orthographic size is half the height of the view. Doubled and multiplied by the aspect it
  // gives the width, and dividing by the background's scale of 1.4 brings that into the units of
  // the children's positions.
  const float view = 2 * Engine::Camera::main()->orthographicSize() * 1920.0f / 1080.0f / 1.4f;
  std::vector<std::pair<float, bool>> placed;
  for (const auto* p : pictures) {
    ASSERT_NE(p, nullptr);
    placed.emplace_back(p->transform().localPosition().x, p->flipX());
  }
  // The order of the children says nothing about their place, so they are sorted by x to make
  // neighbours in the list neighbours on the screen.
  std::sort(placed.begin(), placed.end());
  for (size_t i = 1; i < placed.size(); ++i) {
    EXPECT_NEAR(placed[i].first - placed[i - 1].first, width, 1e-3f);
    EXPECT_NE(placed[i].second, placed[i - 1].second);
  }
  // Copies come in pairs, one per side. The row has to cover the view, and the same row without
  // its outermost pair has to fall short of it.
  EXPECT_GE(static_cast<float>(placed.size()) * width, view);
  EXPECT_LT(static_cast<float>(placed.size() - 2) * width, view) << "no more copies than needed";

  // Back to portrait: the copies step aside.
  ASSERT_TRUE(front_->Resize(1080, 1920));
  // The background adapts to the new size during a frame, not in Resize itself.
  runtime_->Frame();
  int active = 0;
  for (int i = 0; i < bg->transform().childCount(); ++i) active += bg->transform().GetChild(i)->gameObject().activeSelf();
  EXPECT_EQ(active, 1);
}

TEST_F(Presentation, AGainNeverInterruptsAnotherAnimationAndIsTakenAgainASecondAfterMergeOrShow) {
  Launch([] { StoreAnimals({1}); });
  auto* animal = AnimalOn(0);
  struct Case {
    ObjAnimType type;
    const char* trigger;
    // Merge and Show end by themselves within a second. Drag lasts until something else ends it,
    // so a gain stays refused.
    bool idleAfterASecond;
  } cases[] = {{ObjAnimType::Merge, "Merge", true}, {ObjAnimType::Show, "Show", true}, {ObjAnimType::Drag, "Drag", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    animal->PlayerObjAnim(c.type);
    // Refused, not queued: the last trigger is still the running animation's.
    animal->PlayerObjAnim(ObjAnimType::Gain);
    EXPECT_EQ(animal->lastObjTrigger(), c.trigger);
    Run(1.05);
    animal->PlayerObjAnim(ObjAnimType::Gain);
    EXPECT_EQ(animal->lastObjTrigger(), c.idleAfterASecond ? "Gain" : c.trigger);
    // An accepted gain sets the trigger but leaves the type at Idle, so it does not block whatever
    // comes next.
    EXPECT_EQ(animal->objAnimType, c.idleAfterASecond ? ObjAnimType::Idle : c.type);
    // Drag would otherwise carry over, and the gains after the loop's next animation would be
    // judged against the wrong state.
    animal->PlayerObjAnim(ObjAnimType::Idle);
  }
  // The model's animator plays the state and goes to sleep once back at rest.
  animal->PlayerObjAnim(ObjAnimType::Show);
  Frames(1);
  EXPECT_TRUE(animal->objAnimator->enabled());
  EXPECT_EQ(animal->objAnimator->currentStateName(), "Show");
  Run(1);
  EXPECT_EQ(animal->objAnimator->currentStateName(), "Idle");
  EXPECT_FALSE(animal->objAnimator->enabled());
}

TEST_F(Presentation, ThePressedAnimalMovesToTheHighLayerWithAGhostAtHalfAlphaOnItsGround) {
  Launch([] { StoreAnimals({6, 0}); });
  auto* animal = AnimalOn(0);
  // Walks the whole tree under the animal. The list grows while it is read, so the loop goes by
  // index; push_back could invalidate iterators.
  auto layers = [&](int layer, const std::string& sorting) {
    std::vector<Engine::GameObject*> all{&animal->gameObject()};
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(all[i]->layer(), layer) << all[i]->Path();
      if (auto* r = all[i]->GetComponent<Engine::SpriteRenderer>()) EXPECT_EQ(r->sortingLayerName(), sorting);
      for (Engine::GameObject* child : all[i]->Children()) all.push_back(child);
    }
  };
  animal->OnPressDown();
  EXPECT_TRUE(animal->isHightLayer);
  layers(10, "high");
  auto* ghost = Board()->defaultLocation.Get();
  ASSERT_TRUE(ghost->game);
  EXPECT_EQ(ghost->transform().position(), GroundPos(0));
  EXPECT_EQ(ghost->game->name(), "animal_6");
  auto renderers = ghost->game->GetComponentsInChildren<Engine::SpriteRenderer>(true);
  // Without a renderer the loop below would pass having checked nothing.
  ASSERT_FALSE(renderers.empty());
  for (auto* r : renderers) EXPECT_EQ(r->color().a, 0.5f);
  // Only the ghost's own animal hides it.
  ghost->MergeHideDefaultLocation(nullptr);
  EXPECT_TRUE(ghost->game);

  // Put back exactly on its own ground, the animal is home as soon as it is released, so the ghost
  // and the layers can be checked without running any frames.
  animal->transform().SetPosition(GroundPos(0));
  animal->OnPressUp();
  EXPECT_FALSE(ghost->game);
  EXPECT_FALSE(animal->isHightLayer);
  layers(8, "normal");
}

TEST_F(Presentation, MergeEffectsAreARingUsedInTurn) {
  Launch([] { StoreAnimals({1}); });
  auto* pool = Pasture::FxMergePool::instance();
  ASSERT_EQ(pool->animators.size(), 4u);
  // Merge i goes to effect i % 4 and is marked by its x. Merge 4 therefore reuses effect 0, and
  // the next free index is 1. Even merges ask for the state One, odd ones for Two.
  for (int i = 0; i < 5; ++i) pool->PlayerAnim({static_cast<float>(i), 0, 0}, i % 2 == 0);
  // Effect 0 served merges 0 and 4; the others one each.
  const float expectedX[] = {4, 1, 2, 3};
  for (size_t e = 0; e < 4; ++e) EXPECT_EQ(pool->animators[e]->transform().position().x, expectedX[e]) << e;
  EXPECT_EQ(pool->index, 1u);
  Frames(1);
  EXPECT_EQ(pool->animators[0]->currentStateName(), "One");
  EXPECT_EQ(pool->animators[1]->currentStateName(), "Two");
}

TEST_F(Presentation, GiftBoxesPopInAndTheSeatShrinksBackFromWhereverAPressLeftIt) {
  Launch([] { StoreAnimals({1, 0}); });
  ASSERT_TRUE(Board()->AddGiftObj(2, Board()->GetGround(1)));
  Engine::Transform& box = Board()->GetUnit(1)->transform();
  EXPECT_FLOAT_EQ(box.localScale().x, 0.2f);
  // The box grows from 0.2 past its full size to 1.2 and settles at 1. The peak is compared
  // loosely because a frame need not fall exactly on it.
  Run(0.2);
  EXPECT_NEAR(box.localScale().x, 1.2f, 0.02f);
  Run(0.2);
  EXPECT_FLOAT_EQ(box.localScale().x, 1.0f);

  auto* seat = Board()->seatObj.Get();
  ASSERT_NE(seat, nullptr);
  seat->OnPressDown();
  // Stops while the seat is still growing towards 1.3. The release has to start from the scale
  // reached so far; finishing the growth or jumping to full size first would fail the check one
  // frame later.
  Run(0.1);
  const float pressed = seat->transform().localScale().x;
  EXPECT_GT(pressed, 1.0f);
  EXPECT_LT(pressed, 1.3f);
  seat->OnPressUp();
  Frames(1);
  EXPECT_LT(seat->transform().localScale().x, pressed);
  Run(0.35);
  EXPECT_FLOAT_EQ(seat->transform().localScale().x, 1.0f);
}

TEST_F(Presentation, GroundTilesFollowTheirSeatRows) {
  Launch([] {
    // Opens 16 grounds, which puts the seat on index 16.
    Prefs().SetPassGroundCount(16);
    StoreAnimals({1});
  });
  // Rows 1-9 green, 10-16 blue, 17 grey (see the fixture's seat table).
  const std::pair<int, const char*> cases[] = {{0, "base_green"}, {8, "base_green"}, {9, "base_Blue"}, {16, "base_grey"}};
  // An index uses the row one above it, so 8 and 9 are the last green tile and the first blue one,
  // and 16 takes row 17.
  for (auto [index, sprite] : cases) {
    auto* tile = Board()->GetGround(index)->sprite.Get();
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->sprite());
    EXPECT_EQ(tile->sprite()->name, sprite) << index;
  }
}

}  // namespace
}  // namespace BoardTest
