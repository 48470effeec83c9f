#pragma once
// The main screen laid over the board. This is its economy side: the production amounts and shown
// speed, the double-likes and automatic-merge countdowns, free production and the online timer.
// The screen's controls are not built yet: what they would show is kept as state here (the texts
// as language ids with their time argument, fills, icons, animation flags), and the calls the board
// makes into the controls (badges, pop-ups, flying rewards, the release button, ...) are recorded
// in the hook log and change nothing on screen.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/BigInt.hpp"
#include "game/board/Tables.hpp"

namespace Pasture::Game {
class UnitObj;
}

namespace Pasture::UI {

class MainUI : public Engine::Behaviour {
 public:
  static MainUI* Instance();

  // Set up once (the first call), then shown; the board opens the screen when the scene starts.
  void Open();
  bool IsInited() const { return inited_; }

  // ---- production
  // Likes of one animal of level objNum in one 2-second cycle (double likes included).
  Engine::BigInt GetLikeCount(int32_t objNum) const;
  // The shown speed: the cycle's amounts of the animals that still exist, halved (truncating).
  void RefreshLikeSpeed(const std::vector<Engine::Handle<Game::UnitObj>>& unitObjs);
  Engine::BigInt GetLikeSpeed() const { return likeSpeedBig; }
  // Pays one animal's cycle amount.
  void ShowLikeItem(Game::UnitObj* unitObj);
  // Pays the release value of level (its baseCost).
  void ShowLikeItem_Release(int32_t level);

  // ---- boosts
  void RefreshLikeDoubled();
  void RefreshAutoMerge();
  Engine::Routine LikeDoubleSpeedDownCountIE();
  Engine::Routine AutoMergeDownCountIE();

  // ---- free production and the online bonus
  Engine::Routine OutputIE();
  Engine::Routine OnLineAddIE();
  // Places the prepared free unit on a random free ground; false (timer stays full) when none is free.
  bool Output();
  // Prepares the next free unit: a gift box when isGiftTest, else by the player level's gift chance.
  void SetOutput(bool isGiftTest);
  void ClearOnLineAwardTime() { onlineTime = 0; }
  bool IsOpenoutput() const { return isOpenoutput; }
  void SetIsOpenoutput(bool open) { isOpenoutput = open; }

  // ---- calls into the screen's controls (recorded, nothing shown yet)
  void MouseDown();
  void MouseUp();
  void ShowlevelItem(Game::UnitObj* unitObj);
  void HideLevelItem(Game::UnitObj* unitObj);
  void RefreshUpLevel();
  void RewardGoods(RewardType rewardType, Engine::Vec3 startPos, int count);
  // The fly box's check whether it may start waiting (after the player level changed).
  void FlyBoxRefreshIsOpen();

  // ---- fields of the production side
  int32_t likeSpeed = 1;
  Engine::BigInt likeSpeedBig;
  Engine::RoutineHandle likeSpeedCor, autoMergeCor;
  int32_t outputTime = 0;
  int32_t maxOutputTime = 10;
  bool isOpenoutput = true;
  bool IsGuide = false;
  int32_t outputLevel = 1;
  bool isGift = false;
  int32_t onlineTime = 0;
  int32_t maxOnlineTime = 5;

  // ---- what the controls would show
  struct ButtonText {
    int textId = 0;    // language text id
    std::string time;  // its time argument ("05:00"), empty when it has none
  };
  std::string likeSpeedText;  // "1.2k/s"
  ButtonText likeDoubledText, autoMergeText, onlineText;
  bool likeDoubledFill = false, likeDoubledAnim = false;
  bool autoMergeFill = false, autoMergePlay = false;
  float outputFill = 0;      // the free-production gauge, 0 ... 1
  std::string outputIcon;    // "gift" (atlas Main) or "animal_1" (atlas AnimlIcon)
  std::string onlineIcon;    // "btn_box_open" / "btn_box_close"
  bool onlineDD = false;
  float onlineFillTime = 0;  // normalised time of the online fill animation
  bool releaseShown = false;  // the release button replaces the quick purchase while dragging
  // Size of the main canvas' parent in canvas units (converts viewport positions).
  Engine::Vec2 size{1080, 1920};

 protected:
  void Awake() override;

 private:
  void Init();
  void OnShow();
  // The fill moves to `value` (0.2 s on screen).
  void SetOutputFill(float value);
  void SetOnlineState(bool full, bool force);

  bool inited_ = false;
  bool onlineFull_ = false;
  bool onlineStateShown_ = false;
};

}  // namespace Pasture::UI
