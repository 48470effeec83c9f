#pragma once
// The exchange screen's decisions, apart from its objects: which display a row shows, where a queue
// number sits among the order tiers, the time texts, and the game-choice dialog's selection rules.
// The views apply them; tests check them without a screen.

#include <functional>
#include <string>
#include <vector>

namespace GameGift::Config {
class GameChipOrderCfg;
}

namespace GameGift::View {

// The display of an exchange row.
enum class ItemType {
  _00 = 0,  // goods: collecting, cost not met
  _0 = 1,   // goods: collecting, cost met
  _1 = 2,   // goods: redeemed, videos missing
  _2 = 3,   // goods: redeemed, enough videos to activate
  _3 = 4,   // goods: no state produces it
  _4 = 5,   // skin: collecting, a video may be watched (or complete)
  _5 = 6,   // skin: collecting, video cool-down running
  _6 = 7,   // skin: queued, not enough videos to jump
  _7 = 8,   // skin: queued, enough videos to jump
  _8 = 9,   // skin: delivered
};

namespace Rules {

// Seconds a skin waits between two fragment videos.
inline constexpr int kVideoCooldownSeconds = 180;
// A queue number at or below this no longer drops by waiting, only by jumps.
inline constexpr int kQueueWaitFloor = 3;

// Whether `cur` pays a goods cost of `target` (coins are held in hundredths: target x 100 in single
// precision, truncated).
bool GoodsReached(int costType, double cur, double target);
ItemType GoodsDisplay(bool redeemed, bool reached, double videos, double videosNeeded);
// `cooldownLeft`: whole seconds of the fragment-video cool-down left (<= 0 when over); `lastStage`:
// the last tier's threshold. A queued order is delivered at or below that threshold and at or below 0
// whatever the tiers say.
ItemType SkinDisplay(bool queued, double fragments, double chip, int cooldownLeft, double videos,
                     double videosNeeded, int queueNumber, int lastStage);

// The tag a row wears over its button, so its state reads at a glance: a cost met or a skin complete
// (ready), videos still owed before activation, an order waiting in the queue, an order delivered.
enum class RowState { None, Ready, NeedsVideos, Queued, Delivered };
// `complete`: a skin row's fragments reach its cost (only display _4 asks).
RowState StateOf(ItemType display, bool complete);
// The language key of the tag's word, 0 for none.
int StateWord(RowState state);
// A collecting skin row's button: a complete skin is redeemed by it (30002), an incomplete one watches
// a video for fragments (30003).
int SkinCollectLabel(bool complete);
// The goods button once enough videos are watched: it activates the goods, it plays no video.
inline constexpr int kActivateLabel = 30009;

// Whether a skin's row draws a fresh queue number: only a skin that is not queued and holds no number
// above 0. A queued order that reached 0 or less is delivered, never sent back to the end of a new
// queue.
bool DrawsNewQueue(bool queued, int queueNumber);

struct QueueTier {
  bool matched = false;  // false: the stored tier stays as it is
  int key = 0;
  int result = 0;  // the tier's stage, or the queue number when no tier matched
};
// The tier whose stage is >= n while the next tier's stage is < n (rows in table order).
QueueTier PickQueueTier(const std::vector<const Config::GameChipOrderCfg*>& rows, int n);
// A queue number after one wait: it drops by `deliveryNum` only while above kQueueWaitFloor.
int QueueAfterDelivery(int n, int deliveryNum);

// "mm:ss" below an hour, "hh:mm:ss" (hours may exceed 24) above; negative durations read as 0.
std::string TimeText(double seconds);

// "{0}", "{1}" ... of `pattern` replaced by `args`.
std::string Format(const std::string& pattern, const std::vector<std::string>& args);
// A number as the texts show it: whole numbers without a fraction, others with up to `decimals`.
std::string Number(double value, int decimals = 1);

// The game-choice dialog's selection. Keys keep the order they were registered in.
class ChoiceSelection {
 public:
  void Reset() {
    keys_.clear();
    chosen_.clear();
    lastKey_ = 0;
  }
  void Register(int key);
  bool IsRegistered(int key) const;
  bool IsChosen(int key) const;
  // Applies a click on `key`: `changeMode` allows one choice; otherwise step 0 allows one and later
  // steps two (the last chosen gives way). Unregistered keys are ignored. Returns whether it applied.
  bool Click(int key, bool changeMode, int step);
  // Chosen keys in registration order.
  std::vector<int> Chosen() const;
  const std::vector<int>& Keys() const { return keys_; }
  int LastKey() const { return lastKey_; }

 private:
  void Select(int key);
  void Deselect(int key);
  std::vector<int> keys_;
  std::vector<int> chosen_;
  int lastKey_ = 0;
};

struct FinishedChoice {
  std::vector<int> picks;       // two games
  std::vector<bool> automatic;  // per pick: drawn because the player chose fewer than two
};
// The two games after the first pick: the chosen ones (registration order), topped up by draws among
// `keys` (`drawIndex(n)` gives a position in [0, n)).
FinishedChoice FinishChoice(const std::vector<int>& chosen, const std::vector<int>& keys,
                            const std::function<int(int)>& drawIndex);

}  // namespace Rules
}  // namespace GameGift::View
