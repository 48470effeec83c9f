#pragma once
// What the two boost dialogs of the main screen share: a close button, a video button and a buy
// button that sell a stretch of boost time. A purchase takes the price and adds the time in one call
// (one commit); a video adds the time when it is watched; each showing adds the time at most once,
// however often its buttons are pressed. The dialogs differ in their price (currency and amount),
// their texts and the boost they extend.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "game/rewards/RewardDialog.hpp"

namespace Pasture::UI {

class BoostDialog : public RewardDialog {
 public:
  void Init() override;
  void OnShow() override;
  void OnBack() override { Close(); }

  void Buy();
  // t = 1 after a video, 2 after a purchase.
  void Reward(int t) { Reward(payment(), t); }

 protected:
  // The dialog's buttons, its report names (string literals: the buttons keep them) and texts.
  struct Parts {
    const char* closeBt;
    const char* adBt;
    const char* buyBt;
    const char* priceText;
    const char* showEntrance;
    const char* closeEntrance;
    const char* adEntrance;
    const char* buyEntrance;
    const char* videoEntrance;
    const char* statistics;  // the event of a paid boost, with t as its entrance
    int tooFewText;          // the toast when the balance does not reach the price
  };
  explicit BoostDialog(const Parts& parts) : parts_(parts) {}

  // Reads the price from the tables (at set-up).
  virtual void ReadPrice() = 0;
  // The price as the buy button shows it.
  virtual std::string PriceText() const = 0;
  // Takes the price and refreshes its counter; false, taking nothing, when the balance is short.
  virtual bool TakePrice() = 0;
  // Whether the balance reaches the price (the buy button is drawn grey, its price red, when not).
  virtual bool CanPay() const = 0;
  // Adds the boost's time and refreshes the main screen.
  virtual void AddTime() = 0;

 private:
  void Reward(const std::shared_ptr<Payment>& ticket, int t);

  Parts parts_;
  std::optional<Engine::Color> priceColor_;  // the template's price colour
};

}  // namespace Pasture::UI
