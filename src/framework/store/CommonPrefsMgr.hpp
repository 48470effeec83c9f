#pragma once
// The preference store: typed values by logical key over the engine's persistent key-value store,
// never in the clear. Store key = MD5 of the logical key (32 lowercase hex digits); store value =
// Base64(AES-256-CBC(value text, zero padded)) with the key and IV of the settings "prefs.aesKey"
// (32 ASCII characters, used as the 32 key bytes) and "prefs.aesIv" (Base64 of the 16 IV bytes).
// Every value read or written is kept in memory for the rest of the run.
//
// Commits. Inside a running engine, writes and deletes are collected in a write set and committed
// together, in one store transaction, at the end of the frame, right after the app is told it pauses
// or quits, on Commit() and SaveRecord(), and when the manager goes (a relaunch): everything one
// player action writes within a frame reaches the disk together or not at all, whatever the order of
// the writes. Reads see the write set at once. A write made at WriteRate::Bounded (counters that
// change every cycle) does not by itself cause a commit more often than once per
// kBoundedCommitSeconds of frame time; it joins the next commit of any kind. A commit that the store
// refuses (a full disk, a read-only file) is kept, never dropped, and tried again with a back-off
// (1 s doubling up to kLongestRetrySeconds; a pause or quit tries at once): one warning when the
// refusals start, a reminder at most once per kReminderSeconds, one line when commits succeed
// again, and the trouble hook is told at the start and the end. Outside a running engine (tools,
// tests of the store alone) every write commits at once.
//
// Last good copy. After a commit point that committed something, at most once per kCopySeconds of
// frame time and at every pause and quit, the store is asked to keep a copy of itself
// (Engine::PlayerStore::KeepCopy).
//
// Text forms (independent of the C locale): int32/int64 in decimal; bool as the int 1 or 0; float in
// general format with up to 7 significant digits and double with up to 15 ("0.1", "1.5E+10",
// "NaN", "Infinity", "-Infinity"). Reading is strict: the whole text must be the number, with no
// surrounding whitespace and no leading '+'; otherwise the default applies.
//
// Failures are never raised. A stored value that is not valid Base64, does not decrypt, or does not
// decrypt to UTF-8 reads as absent (the default), is logged by its logical key, and stays in the store
// until it is written again. Without a valid key and IV in the settings (logged once per Init), reads
// give the defaults and every write, delete and wipe is refused, so nothing stored is damaged; values
// set in such a run are still remembered in memory for the run.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Singleton.hpp"
#include "engine/store/CommitPoints.hpp"

namespace Common::GameCore {

// How soon a write must reach the disk: with the action that made it, or at a bounded rate.
enum class WriteRate { Action, Bounded };

class CommonPrefsMgr : public Engine::Singleton<CommonPrefsMgr> {
 public:
  // Bounded-rate writes alone commit at most this often (seconds of frame time). Each commit writes
  // the few pages its rows are on to the WAL; at 10 s a full board commits 360 times per game hour
  // (about 0.4 MB with 512-byte pages), and a crash loses at most 10 s of likes and boost countdown.
  static constexpr double kBoundedCommitSeconds = 10.0;
  // Refused commits are tried again after 1, 2, 4, ... s, at most this far apart.
  static constexpr double kLongestRetrySeconds = 60.0;
  static constexpr double kReminderSeconds = 60.0;
  // The last good copy is at most this old while the game runs (a copy of a 300-key store is
  // about 24 KB and takes about 2 ms, 12 copies add about 0.14 MB per game hour; see the README).
  static constexpr double kCopySeconds = 300.0;

  // What the player should be told about the store: commits began to fail, or succeed again.
  enum class Trouble { CommitsFailing, CommitsAgain };
  using TroubleHook = std::function<void(Trouble)>;
  // One hook for the process (kept across relaunches); empty to remove it.
  static void SetTroubleHook(TroubleHook hook);
  bool CommitsFailing() const { return commitFailing_; }
  // Copies of the store taken in this run.
  int64_t CopyCount() const { return copyCount_; }

  // Commits what is still collected (a relaunch tears the manager down before closing the store).
  ~CommonPrefsMgr();

  // Reads the key and IV texts from the settings again and derives the cipher bytes from them.
  void Init();

  // The stored form of a value text; nullopt without valid key material.
  std::optional<std::string> Encrypt(std::string_view rawString) const;
  // The inverse, trailing NUL characters removed; nullopt when `encString` is not strict Base64, not a
  // whole number of cipher blocks, not UTF-8 once decrypted, or there is no valid key material.
  std::optional<std::string> Decrypt(std::string_view encString) const;
  // The store key of a logical key.
  static std::string GetHash(std::string_view key);

  // Each setter returns whether the write was taken: into the write set (inside a running engine) or
  // committed by the store (outside one). The memory copy is updated either way, except for a string
  // that is not UTF-8, which is refused entirely.
  bool SetString(std::string_view key, std::string_view value, WriteRate rate = WriteRate::Action);
  std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // What GetString would return, without a default: the memory copy, else the decrypted store entry,
  // else nullopt. Remembers nothing, so looking (automation, tools) never changes what the run sees.
  std::optional<std::string> PeekString(std::string_view key);
  bool SetInt(std::string_view key, int32_t value, WriteRate rate = WriteRate::Action);
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  bool SetLong(std::string_view key, int64_t value, WriteRate rate = WriteRate::Action);
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
  bool SetFloat(std::string_view key, float value, WriteRate rate = WriteRate::Action);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  bool SetDouble(std::string_view key, double value, WriteRate rate = WriteRate::Action);
  double GetDouble(std::string_view key, double defaultValue = 0.0);
  bool SetBool(std::string_view key, bool value, WriteRate rate = WriteRate::Action);
  bool GetBool(std::string_view key, bool defaultValue = false);
  // Grows with every write to the memory copy and with every new manager: a value read once reads
  // the same while this stays, so a caller that reads one every frame may keep what it parsed.
  static uint64_t ChangeCount() { return changeCount_; }

  // Whether the store holds the entry once the write set is committed (the memory copy is not
  // consulted).
  bool HasKey(std::string_view key);
  // Removes the entry from the store only (with the next commit): a value read or written earlier in
  // this run is still returned from memory until the next start.
  void DeleteKey(std::string_view key);
  // Removes every entry of the store (of every module) at once, the uncommitted write set included;
  // the memory copy stays, as with DeleteKey.
  void CleanRecord();
  // Commits the write set, then asks the store to write its data to disk now.
  void SaveRecord();

  // Commits the write set now, in one transaction. True when nothing is left uncommitted.
  bool Commit();
  // Changes written or deleted since the last commit.
  size_t PendingCount() const { return pending_.size(); }
  // Commits that reached the store in this run.
  int64_t CommitCount() const { return commitCount_; }

  // The framework's own keys.
  int32_t VersionCodeForFirstInstall();
  void SetVersionCodeForFirstInstall(int32_t value);
  std::string DeviceUniqueIdentifier();
  void SetDeviceUniqueIdentifier(std::string_view value);
  int64_t FirstRunLocalTimestamp();
  void SetFirstRunLocalTimestamp(int64_t value);
  std::string LotteryServiceUserId();
  void SetLotteryServiceUserId(std::string_view value);
  std::string WebConfigsCache();
  void SetWebConfigsCache(std::string_view value);
  bool DemoA();
  void SetDemoA(bool value);
  int32_t GetDemoB(int index);
  void SetDemoB(int index, int32_t value);

  // Text forms, shared with tools and tests that read or write stores directly.
  static std::string FloatText(float value);
  static std::string DoubleText(double value);
  static std::optional<int32_t> ParseInt(std::string_view text);
  static std::optional<int64_t> ParseLong(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
  static std::optional<double> ParseDouble(std::string_view text);

 private:
  friend class Engine::Singleton<CommonPrefsMgr>;
  CommonPrefsMgr();

  void InitCrypto();
  bool CryptoReady() const { return m_Bytes.size() == 32 && m_RgbIV.size() == 16; }
  // True the first time `what` is reported for `key` since the key material was set up.
  bool FirstReport(std::string_view what, std::string_view key);
  // Logs (once per key and operation) that an operation on `key` was refused, and returns false.
  bool RefuseWrite(std::string_view key, std::string_view operation);
  // The decrypted store entry of `key`; nullopt when absent or unreadable (logged).
  std::optional<std::string> ReadStored(std::string_view key);
  // Puts a change into the write set (or commits it at once outside a running engine).
  bool Stage(std::string_view key, std::optional<std::string_view> value, WriteRate rate);
  void OnCommitPoint(Engine::CommitPoints::Point point);

  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::string m_KEY;
  std::string m_IV;
  std::string m_Bytes;
  std::string m_RgbIV;
  std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> _prefDict;
  std::unordered_set<std::string> reported_;
  // The write set: logical key -> value text, or nullopt for a delete (hashed and encrypted when
  // committed).
  std::unordered_map<std::string, std::optional<std::string>, KeyHash, std::equal_to<>> pending_;
  bool pendingAction_ = false;
  double lastCommitTime_ = 0;
  int64_t commitCount_ = 0;
  bool commitFailing_ = false;
  double retryDelay_ = 1.0;
  double lastReminderTime_ = 0;
  int64_t refusedCommits_ = 0;
  int64_t commitsSinceCopy_ = 0;
  double lastCopyTime_ = 0;
  int64_t copyCount_ = 0;
  int commitHook_ = 0;
  static inline uint64_t changeCount_ = 0;
};

}  // namespace Common::GameCore
