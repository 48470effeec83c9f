/*
 * Preference values live here as text in three layers: a memory map for the run, a write set of
 * changes not yet committed, and the persistent store behind it. Typed setters format their value
 * and go through SetString, which updates the map and stages the change. Typed getters take the
 * first layer that knows the key and parse its text. Commit is the step that hashes, encrypts and
 * hands over staged changes; the engine's commit points trigger it through OnCommitPoint, which
 * also decides when the store copies itself. Reading, staging and wiping depend on the key
 * material that Init loads.
 */
#include "framework/store/CommonPrefsMgr.hpp"

#include "engine/text/Utf8.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <cmath>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/time/Time.hpp"

namespace Common::GameCore {
namespace {

namespace Crypto = Engine::Crypto;

// The store sees only the hash of these texts, so altering one, even by a letter, leaves the value
// saved under the old text unreachable.
constexpr std::string_view kVersionCodeForFirstInstall = "version_code_for_first_install";
constexpr std::string_view kDeviceUniqueIdentifier = "device_unique_identifier";
constexpr std::string_view kFirstRunLocalTimestamp = "first_run_local_timestamp";
constexpr std::string_view kLotteryServiceUserId = "lottery_service_user_id";
constexpr std::string_view kWebConfigsCache = "web_configs_cache";
constexpr std::string_view kDemoA = "_DemoA";
constexpr std::string_view kDemoBPrefix = "_DemoB";

Engine::KeyValueStore& Store() { return Engine::PlayerStore::Instance(); }


template <typename T>
std::string IntegerText(T value) {
  // The longest int64 text, "-9223372036854775808", has 20 characters, so the conversion always
  // fits and its error code needs no check.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

// Formats with `digits` significant digits and no trailing zeros. With 7 digits, 0.1f gives "0.1"
// and 15000000000 gives "1.5E+10", because its exponent 10 is not below the precision. NaN and the
// infinities are handled first because to_chars would spell them "nan" and "inf"; from_chars
// ignores case and reads the longer spellings back.
template <typename T>
std::string GeneralText(T value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string text(buf, end);
  // The general format writes its exponent with a capital E ("1.5E+10").
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

// Parses the whole text or nothing. from_chars stops at the first character that does not fit, so
// the end pointer must be compared as well: "1.5" read as an integer stops at the dot and gives
// nullopt. A number outside the type's range, such as "3000000000" for int32_t, gives nullopt
// through the error code.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* first = text.data();
  const char* last = first + text.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(first, last, value, std::chars_format::general);
  } else {
    r = std::from_chars(first, last, value);
  }
  if (text.empty() || r.ec != std::errc{} || r.ptr != last) return std::nullopt;
  return value;
}

}  // namespace

CommonPrefsMgr::CommonPrefsMgr() {
  // The counter is static and outlives the manager, while the memory map starts empty again.
  // Raising it here makes callers drop what they parsed under the previous manager.
  ++changeCount_;
  Init();
  // Registered last, so that a commit point finds the key material already set up.
  commitHook_ = Engine::CommitPoints::Add([this](Engine::CommitPoints::Point point) { OnCommitPoint(point); });
}

CommonPrefsMgr::~CommonPrefsMgr() {
  // The hook captures `this`, so it has to be gone before the members are. The final commit
  // follows directly, since no commit point will come for this object any more.
  Engine::CommitPoints::Remove(commitHook_);
  if (!pending_.empty()) Commit();
}

namespace {

// A function-local static is built on first use, so the hook can be set before a manager exists,
// and it outlasts each of them.
CommonPrefsMgr::TroubleHook& TroubleHookSlot() {
  static CommonPrefsMgr::TroubleHook hook;
  return hook;
}

void TellTrouble(CommonPrefsMgr::Trouble trouble) {
  if (auto& hook = TroubleHookSlot()) {
    // Commit runs in the destructor too, where an escaping exception would end the process;
    // elsewhere it would cut Commit's bookkeeping short.
    try {
      hook(trouble);
    } catch (const std::exception& e) {
      Engine::Log::Error("prefs: the trouble hook threw: {}", e.what());
    }
  }
}

}  // namespace

void CommonPrefsMgr::SetTroubleHook(TroubleHook hook) { TroubleHookSlot() = std::move(hook); }

void CommonPrefsMgr::OnCommitPoint(Engine::CommitPoints::Point point) {
  using Engine::CommitPoints::Point;
  const double now = Engine::Time::unscaledTime();
  if (!pending_.empty()) {
    // A pause or quit always commits. At a frame end, the back-off rules while the store is
    // refusing, even for action writes. Otherwise an action write is due at once and bounded
    // writes wait: with the last commit at 5 s, a counter changed at 12 s goes out at the first
    // frame end from 15 s on.
    const bool due = point != Point::FrameEnd ||
                     (commitFailing_ ? now - lastCommitTime_ >= retryDelay_
                                     : pendingAction_ || now - lastCommitTime_ >= kBoundedCommitSeconds);
    if (due) Commit();
  }
  // Checked after the commit above, so changes committed at this very point are already in the
  // copy. While commits are being refused no copy is taken.
  if (commitsSinceCopy_ > 0 && !commitFailing_ && (point != Point::FrameEnd || now - lastCopyTime_ >= kCopySeconds)) {
    // Counted as taken even when it failed (logged): the next try waits its turn like a good one.
    lastCopyTime_ = now;
    commitsSinceCopy_ = 0;
    if (Engine::PlayerStore::KeepCopy()) ++copyCount_;
  }
}

bool CommonPrefsMgr::Commit() {
  // Set before the outcome is known, because the retry delay is counted from the last try, not
  // from the last success.
  lastCommitTime_ = Engine::Time::unscaledTime();
  if (pending_.empty()) return true;
  // Hashed and encrypted only now: a counter written every production cycle costs one encryption
  // per commit, not one per write.
  std::vector<Engine::StoreChange> changes;
  changes.reserve(pending_.size());
  for (const auto& [key, value] : pending_) {
    std::optional<std::string> stored;
    if (value) {
      stored = Encrypt(*value);
      if (!stored) {
        if (FirstReport("encrypting", key)) {
          Engine::Log::Error("prefs: the value of \"{}\" could not be encrypted; it is kept and tried again", key);
        }
        // Nothing has been handed to the store yet, so one value that cannot be encrypted holds
        // back the whole set instead of splitting it.
        return false;
      }
    }
    changes.push_back({GetHash(key), std::move(stored)});
  }
  if (!Store().Commit(changes)) {
    // Kept whole: a later commit point tries the same changes (and whatever joined them) again.
    ++refusedCommits_;
    const double now = Engine::Time::unscaledTime();
    if (!commitFailing_) {
      commitFailing_ = true;
      // The first refusal sets a delay of 1 s, and each further one doubles it: 2, 4, 8, 16, 32,
      // then 60 instead of 64. With tries only at frame ends, they fall at about 0, 1, 3, 7, 15,
      // 31 and 63 s, so the first reminder comes with the seventh try.
      retryDelay_ = 1.0;
      lastReminderTime_ = now;
      Engine::Log::Error("prefs: the store did not commit {} changes (is the disk full?); they are kept and tried "
                        "again",
                        changes.size());
      TellTrouble(Trouble::CommitsFailing);
    } else {
      retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
      if (now - lastReminderTime_ >= kReminderSeconds) {
        lastReminderTime_ = now;
        Engine::Log::Warn("prefs: the store still does not commit; {} changes are waiting ({} tries so far)",
                          changes.size(), refusedCommits_);
      }
    }
    return false;
  }
  if (commitFailing_) {
    commitFailing_ = false;
    Engine::Log::Info("prefs: the store commits again ({} changes, after {} refused tries)", changes.size(),
                      refusedCommits_);
    refusedCommits_ = 0;
    TellTrouble(Trouble::CommitsAgain);
  }
  ++commitsSinceCopy_;
  pending_.clear();
  pendingAction_ = false;
  ++commitCount_;
  return true;
}

// The write set holds one entry per key, and the latest change wins: a set, a delete and another
// set within a frame reach the store as the last set alone.
bool CommonPrefsMgr::Stage(std::string_view key, std::optional<std::string_view> value, WriteRate rate) {
  auto it = pending_.find(key);
  if (it == pending_.end()) it = pending_.emplace(std::string(key), std::nullopt).first;
  if (value) {
    if (it->second) {
      it->second->assign(*value);
    } else {
      it->second.emplace(*value);
    }
  } else {
    it->second.reset();
  }
  // A bounded write leaves the flag alone, so it cannot postpone an action write staged earlier.
  if (rate == WriteRate::Action) pendingAction_ = true;
  // Without a frame loop there is no later commit point to wait for.
  if (!Engine::Runtime::CurrentOrNull()) return Commit();
  return true;
}

void CommonPrefsMgr::Init() {
  // What was written under the old key material is stored under it (values are encrypted when they
  // are committed).
  if (!pending_.empty()) Commit();
  const auto& settings = Engine::Settings::Instance();
  // A missing setting becomes an empty text, which fails the length checks in InitCrypto just like
  // a malformed one.
  m_KEY = settings.String("prefs.aesKey").value_or("");
  m_IV = settings.String("prefs.aesIv").value_or("");
  InitCrypto();
}

void CommonPrefsMgr::InitCrypto() {
  // Emptied first, so every early return below leaves CryptoReady() false and no bytes of an
  // earlier key stay in use.
  m_Bytes.clear();
  m_RgbIV.clear();
  bool keyOk = m_KEY.size() == 32;
  for (char c : m_KEY) keyOk = keyOk && static_cast<unsigned char>(c) < 0x80;
  // 16 bytes take 24 Base64 characters including padding, but 24 characters can also decode to 17
  // or 18 bytes, so the decoded size is checked separately.
  std::optional<std::string> iv = m_IV.size() == 24 ? Crypto::Base64Decode(m_IV) : std::nullopt;
  bool ivOk = iv && iv->size() == 16;
  // Without MD5 (an OpenSSL limited to FIPS algorithms) every key would hash to the same empty text.
  if (GetHash("").size() != 32) {
    Engine::Log::Error("prefs: MD5 is unavailable; stored preferences are neither read nor written in this run");
    return;
  }
  if (!keyOk || !ivOk) {
    Engine::Log::Error("prefs: {}{}{}; stored preferences are neither read nor written in this run",
                       keyOk ? "" : "setting \"prefs.aesKey\" is missing or not 32 ASCII characters",
                       keyOk || ivOk ? "" : ", ",
                       ivOk ? "" : "setting \"prefs.aesIv\" is missing or not 24 Base64 characters of 16 bytes");
    return;
  }
  m_Bytes = m_KEY;
  m_RgbIV = std::move(*iv);
  // New key material may change which entries can be handled, so each problem may be reported once
  // more.
  reported_.clear();
}

std::optional<std::string> CommonPrefsMgr::Encrypt(std::string_view rawString) const {
  if (!CryptoReady()) return std::nullopt;
  auto cipher = Crypto::AesCbcZeroEncrypt(m_Bytes, m_RgbIV, rawString);
  if (!cipher) return std::nullopt;
  return Crypto::Base64Encode(*cipher);
}

std::optional<std::string> CommonPrefsMgr::Decrypt(std::string_view encString) const {
  if (!CryptoReady()) return std::nullopt;
  auto cipher = Crypto::Base64Decode(encString);
  if (!cipher) return std::nullopt;
  auto plain = Crypto::AesCbcZeroDecrypt(m_Bytes, m_RgbIV, *cipher);
  if (!plain) return std::nullopt;
  // Zero padding carries no length, so the end is found by the last non-NUL byte: "15" comes back
  // as 2 characters followed by 14 zeros, and is cut to 2. A text of zeros only, or an empty one,
  // becomes empty.
  size_t end = plain->find_last_not_of('\0');
  plain->resize(end == std::string::npos ? 0 : end + 1);
  // Text decrypted under the wrong key, or bytes that were never ours, are almost never UTF-8.
  if (!Engine::Utf8::IsValid(*plain)) return std::nullopt;
  return plain;
}

std::string CommonPrefsMgr::GetHash(std::string_view key) { return Crypto::Md5Hex(key); }

bool CommonPrefsMgr::FirstReport(std::string_view what, std::string_view key) {
  // The operation names contain no line break, so the pair stays unambiguous, and "writing" and
  // "deleting" of the same key are reported separately.
  std::string entry = std::string(what) + '\n' + std::string(key);
  return reported_.insert(std::move(entry)).second;
}

bool CommonPrefsMgr::RefuseWrite(std::string_view key, std::string_view operation) {
  if (FirstReport(operation, key)) {
    Engine::Log::Error("prefs: {} of \"{}\" refused: no valid key material in the settings", operation, key);
  }
  return false;
}

bool CommonPrefsMgr::SetString(std::string_view key, std::string_view value, WriteRate rate) {
  // Decrypt rejects text that is not UTF-8, so such a value could be stored but never read back.
  if (!Engine::Utf8::IsValid(value)) {
    Engine::Log::Error("prefs: the value for \"{}\" is not UTF-8 text; not stored", key);
    return false;
  }
  if (auto it = _prefDict.find(key); it != _prefDict.end()) {
    it->second.assign(value);
  } else {
    _prefDict.emplace(std::string(key), std::string(value));
  }
  // Raised before the key check, because the memory copy has changed even when the write is then
  // refused.
  ++changeCount_;
  if (!CryptoReady()) return RefuseWrite(key, "writing");
  return Stage(key, value, rate);
}

std::optional<std::string> CommonPrefsMgr::ReadStored(std::string_view key) {
  if (!CryptoReady()) return std::nullopt;
  if (auto it = pending_.find(key); it != pending_.end()) {
    // A staged delete has to hide the entry that the store still holds until the next commit.
    if (!it->second) return std::nullopt;
    // As the store will give it back: the cipher's zero padding drops trailing NULs.
    std::string plain = *it->second;
    size_t end = plain.find_last_not_of('\0');
    plain.resize(end == std::string::npos ? 0 : end + 1);
    return plain;
  }
  const std::string hash = GetHash(key);
  std::optional<std::string> stored = Store().Get(hash);
  if (!stored) return std::nullopt;
  auto plain = Decrypt(*stored);
  if (plain) return plain;
  // A damaged entry in a store that is otherwise whole (SQLite cannot tell a changed byte inside a
  // value): the last good copy may still hold it readable. It is written back at once, so the
  // next copy does not take over the damage.
  if (std::optional<std::string> copy = Engine::PlayerStore::CopyValue(hash); copy && *copy != *stored) {
    if (auto kept = Decrypt(*copy)) {
      Engine::Log::Error("prefs: the stored value of \"{}\" cannot be read; the last good copy's is used and stored again",
                         key);
      // From here on the repaired text is in the write set, and reads of this key are served from
      // there until it is committed.
      Stage(key, *kept, WriteRate::Action);
      return kept;
    }
  }
  // The entry stays as it is: a later write replaces it, and nothing is lost by waiting.
  Engine::Log::Error(
      "prefs: the stored value of \"{}\" cannot be read (not Base64, not decryptable or "
      "not UTF-8); it reads as absent",
      key);
  return plain;
}

std::string CommonPrefsMgr::GetString(std::string_view key, std::string_view defaultValue) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return it->second;
  std::string result = ReadStored(key).value_or(std::string(defaultValue));
  // The default is remembered like a real value: for an absent key, GetString with "a" and later
  // with "b" returns "a" both times. changeCount_ stays, since later reads give this same text.
  return _prefDict.emplace(std::string(key), std::move(result)).first->second;
}

// Nothing is added to _prefDict, but ReadStored may still stage the repair of a damaged entry.
std::optional<std::string> CommonPrefsMgr::PeekString(std::string_view key) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return it->second;
  return ReadStored(key);
}

bool CommonPrefsMgr::SetInt(std::string_view key, int32_t value, WriteRate rate) {
  return SetString(key, IntegerText(value), rate);
}
// Text that is no valid int32 stays in memory as it is, and each call then falls back to its own
// default. When the key is not in memory yet, the default passes through GetString as text and is
// remembered there.
int32_t CommonPrefsMgr::GetInt(std::string_view key, int32_t defaultValue) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return ParseInt(it->second).value_or(defaultValue);
  return ParseInt(GetString(key, IntegerText(defaultValue))).value_or(defaultValue);
}

bool CommonPrefsMgr::SetLong(std::string_view key, int64_t value, WriteRate rate) {
  return SetString(key, IntegerText(value), rate);
}
int64_t CommonPrefsMgr::GetLong(std::string_view key, int64_t defaultValue) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return ParseLong(it->second).value_or(defaultValue);
  return ParseLong(GetString(key, IntegerText(defaultValue))).value_or(defaultValue);
}

// Memory holds the formatted text, not the float, so a read right after the write already returns
// the rounded value: 16777216 is kept as "1.677722E+07" and reads as 16777220.
bool CommonPrefsMgr::SetFloat(std::string_view key, float value, WriteRate rate) {
  return SetString(key, FloatText(value), rate);
}
float CommonPrefsMgr::GetFloat(std::string_view key, float defaultValue) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return ParseFloat(it->second).value_or(defaultValue);
  return ParseFloat(GetString(key, FloatText(defaultValue))).value_or(defaultValue);
}

bool CommonPrefsMgr::SetDouble(std::string_view key, double value, WriteRate rate) {
  return SetString(key, DoubleText(value), rate);
}
double CommonPrefsMgr::GetDouble(std::string_view key, double defaultValue) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return ParseDouble(it->second).value_or(defaultValue);
  return ParseDouble(GetString(key, DoubleText(defaultValue))).value_or(defaultValue);
}

bool CommonPrefsMgr::SetBool(std::string_view key, bool value, WriteRate rate) {
  return SetInt(key, value ? 1 : 0, rate);
}
// Any integer other than 0 counts as true; a text such as "true" does not parse and gives the
// default.
bool CommonPrefsMgr::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) != 0; }

// The value is not decrypted here, so an entry that reads as absent because it is damaged still
// counts as present.
bool CommonPrefsMgr::HasKey(std::string_view key) {
  if (auto it = pending_.find(key); it != pending_.end()) return it->second.has_value();
  return Store().Has(GetHash(key));
}

void CommonPrefsMgr::DeleteKey(std::string_view key) {
  // Without key material a run cannot tell its own data from another's; deleting is refused like
  // writing, so a misconfigured build leaves the stored progress alone.
  if (!CryptoReady()) {
    RefuseWrite(key, "deleting");
    return;
  }
  Stage(key, std::nullopt, WriteRate::Action);
}

void CommonPrefsMgr::CleanRecord() {
  if (!CryptoReady()) {
    Engine::Log::Error("prefs: wiping the store refused: no valid key material in the settings");
    return;
  }
  // Changes left in the write set would be written back into the emptied store by the next commit.
  pending_.clear();
  pendingAction_ = false;
  Store().DeleteAll();
}

void CommonPrefsMgr::SaveRecord() {
  Commit();
  Store().Save();
}

// The default of -1 lets a caller tell a key that was never set from a stored 0.
int32_t CommonPrefsMgr::VersionCodeForFirstInstall() { return GetInt(kVersionCodeForFirstInstall, -1); }
void CommonPrefsMgr::SetVersionCodeForFirstInstall(int32_t value) { SetInt(kVersionCodeForFirstInstall, value); }
std::string CommonPrefsMgr::DeviceUniqueIdentifier() { return GetString(kDeviceUniqueIdentifier, ""); }
void CommonPrefsMgr::SetDeviceUniqueIdentifier(std::string_view value) { SetString(kDeviceUniqueIdentifier, value); }
int64_t CommonPrefsMgr::FirstRunLocalTimestamp() { return GetLong(kFirstRunLocalTimestamp, -1); }
void CommonPrefsMgr::SetFirstRunLocalTimestamp(int64_t value) { SetLong(kFirstRunLocalTimestamp, value); }
std::string CommonPrefsMgr::LotteryServiceUserId() { return GetString(kLotteryServiceUserId, ""); }
void CommonPrefsMgr::SetLotteryServiceUserId(std::string_view value) { SetString(kLotteryServiceUserId, value); }
std::string CommonPrefsMgr::WebConfigsCache() { return GetString(kWebConfigsCache, ""); }
void CommonPrefsMgr::SetWebConfigsCache(std::string_view value) { SetString(kWebConfigsCache, value); }
bool CommonPrefsMgr::DemoA() { return GetBool(kDemoA, true); }
void CommonPrefsMgr::SetDemoA(bool value) { SetBool(kDemoA, value); }
// The index is part of the key, so every index is an entry of its own: index 3 uses "_DemoB3".
int32_t CommonPrefsMgr::GetDemoB(int index) { return GetInt(std::string(kDemoBPrefix) + std::to_string(index), 0); }
void CommonPrefsMgr::SetDemoB(int index, int32_t value) {
  SetInt(std::string(kDemoBPrefix) + std::to_string(index), value);
}

std::string CommonPrefsMgr::FloatText(float value) { return GeneralText(value, 7); }
std::string CommonPrefsMgr::DoubleText(double value) { return GeneralText(value, 15); }
std::optional<int32_t> CommonPrefsMgr::ParseInt(std::string_view text) { return ParseNumber<int32_t>(text); }
std::optional<int64_t> CommonPrefsMgr::ParseLong(std::string_view text) { return ParseNumber<int64_t>(text); }
std::optional<float> CommonPrefsMgr::ParseFloat(std::string_view text) { return ParseNumber<float>(text); }
std::optional<double> CommonPrefsMgr::ParseDouble(std::string_view text) { return ParseNumber<double>(text); }

}  // namespace Common::GameCore
