#pragma once
// Stand-ins for the merge-reward and bonus dialogs. Each records its call (HookLog) and shows
// nothing; BornedUI answers with the value set by SetOpenResult (false unless told otherwise, as a
// bonus dialog whose bonus is 0).

namespace Pasture::Game {
class GroundItem;
class UnitObj;
}  // namespace Pasture::Game

namespace Pasture::UI {

// Shown after a first merge into a level.
class FirstMergeUI {
 public:
  static void Open(int level, Game::UnitObj* unitObj);
};

// The merge bonus after a repeated merge; opens only when its bonus is above 0.
class BornedUI {
 public:
  // Whether the dialog opened.
  static bool Open(int level, Game::UnitObj* unitObj);
  static void SetOpenResult(bool opens);
};

// The chance to upgrade the animal that came out of a gift box.
class GoodChanceUI {
 public:
  static void Open(Game::GroundItem* groundItem, int level);
};

// The online bonus, once its timer is full.
class OnlineBounsUI {
 public:
  static void Open();
};

// The novice gift pack.
class GiftPackUI {
 public:
  static void Open();
};

}  // namespace Pasture::UI
