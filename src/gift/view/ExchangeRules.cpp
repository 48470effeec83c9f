/*
 * Computes row displays, tags, queue numbers, texts and game picks from the values passed in,
 * without reading preferences or touching the screen. GoodsDisplay and SkinDisplay yield a
 * display, StateOf reduces it to a tag state, and StateWord turns that into a language key.
 * ChoiceSelection alone keeps state between calls; its keys and choices have the form FinishChoice
 * takes.
 */
#include "gift/view/ExchangeRules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "gift/config/GiftTables.hpp"
#include "gift/store/GameGiftPrefs.hpp"

namespace GameGift::View::Rules {

bool GoodsReached(int costType, double cur, double target) {
  if (costType == static_cast<int>(ECostType::Coin)) {
    // A target of 2.5 needs 250, so 249 does not pay and 250 does. The other cost types compare
    // directly.
    const auto needed = static_cast<int64_t>(static_cast<float>(target) * 100.0f);
    return cur >= static_cast<double>(needed);
  }
  return cur >= target;
}

// Once goods are redeemed the cost is paid, so `reached` no longer matters and only the videos
// decide.
ItemType GoodsDisplay(bool redeemed, bool reached, double videos, double videosNeeded) {
  if (!redeemed) return reached ? ItemType::_0 : ItemType::_00;
  return videos >= videosNeeded ? ItemType::_2 : ItemType::_1;
}

ItemType SkinDisplay(bool queued, double fragments, double chip, int cooldownLeft, double videos, double videosNeeded,
                     int queueNumber, int lastStage) {
  // The cool-down counts only while fragments are missing: with 10 of 10 and 100 seconds left the
  // row still gets _4, so a complete skin can be redeemed at once.
  if (!queued) return fragments < chip && cooldownLeft > 0 ? ItemType::_5 : ItemType::_4;
  // Tested before the videos, so a delivered order does not offer a jump, however many videos were
  // watched.
  if (queueNumber <= 0 || lastStage >= queueNumber) return ItemType::_8;
  return videos >= videosNeeded ? ItemType::_7 : ItemType::_6;
}

bool DrawsNewQueue(bool queued, int queueNumber) { return !queued && queueNumber <= 0; }

// With stages 100, 50 and 10, n = 60 gives the first row and n = 50 the second. n = 5 matches none
// and comes back as the result. The last row has no successor and so cannot match. Writing the
// bound as i + 1 keeps an empty list from wrapping around.
QueueTier PickQueueTier(const std::vector<const Config::GameChipOrderCfg*>& rows, int n) {
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i]->stage >= n && rows[i + 1]->stage < n) return {true, rows[i]->id, rows[i]->stage};
  }
  return {false, 0, n};
}

// The drop is not clipped at the floor: 4 minus 5 gives -1, which SkinDisplay shows as delivered,
// while 3 stays 3.
int QueueAfterDelivery(int n, int deliveryNum) { return n > kQueueWaitFloor ? n - deliveryNum : n; }

std::string TimeText(double seconds) {
  // Fractions are cut off: 59.9 reads 00:59, 3600 reads 01:00:00, and 90000 reads 25:00:00.
  const int64_t total = std::max<int64_t>(0, static_cast<int64_t>(seconds));
  const int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
  char buf[48];
  if (total < 3600) {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  }
  return buf;
}

std::string Format(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out = pattern;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search goes on behind the inserted text, so an argument containing its own mark cannot
    // loop forever.
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + args[i].size())) {
      out.replace(at, mark.size(), args[i]);
    }
  }
  return out;
}

std::string Number(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // Zeros are trimmed only behind a decimal point, so 100 printed without decimals stays 100,
  // while 3.00 becomes 3.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.04 prints as -0.0 with one decimal and is trimmed to -0; it is
  // shown as 0.
  return s == "-0" ? "0" : s;
}

void ChoiceSelection::Register(int key) {
  if (!IsRegistered(key)) keys_.push_back(key);
}

bool ChoiceSelection::IsRegistered(int key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

bool ChoiceSelection::IsChosen(int key) const {
  return std::find(chosen_.begin(), chosen_.end(), key) != chosen_.end();
}

void ChoiceSelection::Select(int key) {
  if (!IsChosen(key)) chosen_.push_back(key);
  lastKey_ = key;
}

// Leaves lastKey_ alone, so LastKey may name a key that is no longer chosen.
void ChoiceSelection::Deselect(int key) { chosen_.erase(std::remove(chosen_.begin(), chosen_.end(), key), chosen_.end()); }

bool ChoiceSelection::Click(int key, bool changeMode, int step) {
  if (!IsRegistered(key)) return false;
  if (IsChosen(key)) {
    Deselect(key);
    return true;
  }
  const size_t allowed = changeMode || step == 0 ? 1 : 2;
  // At step 1, with 3 and then 5 chosen, a click on 8 drops 5 and leaves 3 and 8.
  if (chosen_.size() >= allowed) Deselect(lastKey_);
  Select(key);
  return true;
}

std::vector<int> ChoiceSelection::Chosen() const {
  std::vector<int> out;
  for (int k : keys_) {
    if (IsChosen(k)) out.push_back(k);
  }
  return out;
}

// Chosen keys past the second are ignored. The result can hold fewer than two picks when the keys
// do not suffice, so callers should check its size. `keys` must be free of duplicates, as those of
// ChoiceSelection are, because the check below counts entries.
FinishedChoice FinishChoice(const std::vector<int>& chosen, const std::vector<int>& keys,
                            const std::function<int(int)>& drawIndex) {
  FinishedChoice out;
  for (int k : chosen) {
    if (out.picks.size() == 2) break;
    out.picks.push_back(k);
    out.automatic.push_back(false);
  }
  // Fewer than two distinct keys to draw from would never end.
  if (std::count_if(keys.begin(), keys.end(), [&](int k) {
        return std::find(out.picks.begin(), out.picks.end(), k) == out.picks.end();
      }) + static_cast<long>(out.picks.size()) < 2) {
    return out;
  }
  // A draw that repeats a pick is thrown away: with 3 chosen from 3, 5 and 8, position 0 is
  // rejected, and position 2 then adds 8, marked automatic.
  while (out.picks.size() < 2) {
    const int k = keys[static_cast<size_t>(drawIndex(static_cast<int>(keys.size())))];
    if (std::find(out.picks.begin(), out.picks.end(), k) != out.picks.end()) continue;
    out.picks.push_back(k);
    out.automatic.push_back(true);
  }
  return out;
}

RowState StateOf(ItemType display, bool complete) {
  switch (display) {
    case ItemType::_0:
    case ItemType::_2: return RowState::Ready;
    case ItemType::_1: return RowState::NeedsVideos;
    case ItemType::_4: return complete ? RowState::Ready : RowState::None;
    case ItemType::_6:
    case ItemType::_7: return RowState::Queued;
    case ItemType::_8: return RowState::Delivered;
    // Takes in _00, _3 and _5, whose rows wear no tag.
    default: return RowState::None;
  }
}

int StateWord(RowState state) {
  switch (state) {
    case RowState::Ready: return 20803;
    case RowState::NeedsVideos: return 20804;
    case RowState::Queued: return 20805;
    case RowState::Delivered: return 20806;
    default: return 0;
  }
}

int SkinCollectLabel(bool complete) { return complete ? 30002 : 30003; }

}  // namespace GameGift::View::Rules
