#pragma once
// What the bonus and seat dialogs share: paying coins or diamonds (the balance, the fly-in and the
// currency events in one call, so they reach the store in the same commit), the video-failure toast,
// a view's sprite lookup and a video request that answers at most once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Sprite.hpp"
#include "game/board/Tables.hpp"

namespace Pasture::UI {

enum class PaidGoods { Diamond = 0, Coin = 1 };

// A drawn weight index as goods: 0 diamonds, anything else coins.
inline PaidGoods GoodsOfIndex(int32_t weightIndex) { return weightIndex == 0 ? PaidGoods::Diamond : PaidGoods::Coin; }

// Adds `reward` (coins truncated to an integer, diamonds as a float), flies the icons in and sends
// "get_gold" / "get_gem" with `entrance`, the pass level and the current diamond stage.
void PayGoods(PaidGoods goods, double reward, const char* entrance);

// A number as the default format writes it: 15 significant digits, no trailing zeros, invariant
// separators (12.5, 3, 9.6 for 8 x 1.2).
std::string DefaultNumber(double value);

// "all_toast_show" and the message "video_failed_" + code.
void ShowVideoFailed(int32_t code);

// The sprite `name` of a shipped atlas, or nullptr (logged).
Engine::SpritePtr AtlasSprite(Mgr::AtlasType atlas, const std::string& name);

// A rewarded video whose answer is delivered once: a second answer for the same request is ignored.
// Pending() stops a second tap from asking again while the answer is out.
class OnceVideo {
 public:
  void Request(std::string placement, std::function<void(bool success, int32_t code)> answer);
  bool Pending() const { return pending_ && *pending_; }

 private:
  std::shared_ptr<bool> pending_;
};

}  // namespace Pasture::UI
