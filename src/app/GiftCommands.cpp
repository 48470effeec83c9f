/*
 * Gives the driver four commands for the gift module: open the exchange screen, read one of its
 * rows, hand out chip fragments and report the chosen games. The handlers keep no state of their
 * own; they act through GiftControl and read their answers from the views and GameGiftPrefs.
 * gift-row reads the screen that gift-screen opens, so a script normally sends them in that order.
 */
#include "app/GiftCommands.hpp"

#include <string>

#include "app/Driver.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/seat/ChipsUI.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/GameExchangeFullView.hpp"

namespace Pasture::App {
namespace {

using nlohmann::json;

// The argument is checked before the switch, so a wrong word gets the usage text even while the
// switch is off. Ok means that the opening was requested; the view's state is not checked.
json Screen(const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "goods" && args[0] != "skins")) return Driver::Fail("usage: gift-screen goods|skins");
  if (!GiftControl::Switch()) return Driver::Fail("the gift switch is off");
  GiftControl::OpenGameExchangeFullView(args[0] == "goods");
  return Driver::Ok();
}

json Row(const std::vector<std::string>& args) {
  int key = 0;
  // The thrown 0 sends a wrong argument count to the same catch as stoi's own exceptions for
  // non-numbers and values too large for int.
  try {
    if (args.size() != 1) throw 0;
    key = std::stoi(args[0]);
  } catch (...) {
    return Driver::Fail("usage: gift-row KEY");
  }
  auto* view = Common::GameCore::UIMgr::GetView<GameGift::View::GameExchangeFullView>();
  // A view that could not be had and a key without a row end in the same error.
  GameGift::View::GameExchangeItem* row = view ? view->ItemOf(key) : nullptr;
  if (!row) return Driver::Fail("no row " + args[0] + " on the exchange screen");
  GameGift::GameGiftPrefs& prefs = GameGift::GameGiftPrefs::Instance();
  return Driver::Ok({{"display", static_cast<int>(row->Display())},
                     {"fill", row->FillText()},
                     {"target", row->MaxTarget()},
                     {"queue", row->GetQueuedOrderNum()},
                     {"fragments", prefs.GetGameSkinFragmentsCount(key, false, 0)},
                     {"cooldown", row->GetSkinFragmentsLastADTime()},
                     {"next_delivery", row->GameItemSkinOrdersWillBeDeliveriedTime()},
                     {"videos", prefs._GameExchangItemADCount()}});
}

// Not a plain query: both paths can grant fragments. With "show" the dialog makes the call,
// otherwise it is made directly and no dialog opens.
json Chips(const std::vector<std::string>& args) {
  if (!GiftControl::Switch()) return Driver::Fail("the gift switch is off");
  if (!args.empty() && args[0] == "show") {
    // As a chip tapped on the board: the chip dialog opens with what the module grants.
    UI::ChipsUI::TryOpen();
    auto* view = Common::GameCore::UIMgr::GetView<UI::ChipsUI>();
    json pairs = json::array();
    if (view) {
      // The pairs are copied from the view even when "shown" is false, so read the two together.
      for (const auto& [skin, amount] : view->packge()) pairs.push_back({{"skin", skin}, {"amount", amount}});
    }
    return Driver::Ok({{"shown", view && view->IsShown()}, {"packge", pairs}});
  }
  GameGift::FragmentReward reward = GiftControl::TryRewardSkinFragmentsByTimes();
  json pairs = json::array();
  for (const auto& [skin, amount] : reward.packge) pairs.push_back({{"skin", skin}, {"amount", amount}});
  return Driver::Ok({{"rewarded", reward.ok}, {"packge", pairs}});
}

json Choice(const std::vector<std::string>&) {
  GameGift::GameGiftPrefs& prefs = GameGift::GameGiftPrefs::Instance();
  return Driver::Ok({{"games", {prefs.GetBeGameStarChoose(0), prefs.GetBeGameStarChoose(1), prefs.GetBeGameStarChoose(2)}},
                     {"end", prefs.BeGameStarEnd()}});
}

}  // namespace

void RegisterGiftCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  Driver::AddCommand("gift-screen", Screen);
  Driver::AddUsage("gift-screen", "goods|skins");
  Driver::AddCommand("gift-row", Row);
  Driver::AddUsage("gift-row", "KEY");
  Driver::AddCommand("gift-chips", Chips);
  Driver::AddUsage("gift-chips", "[show]");
  // No usage is added for this one, so `help` lists it with an empty string.
  Driver::AddCommand("gift-choice", Choice);
}

}  // namespace Pasture::App
