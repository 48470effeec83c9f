/*
 * Answers the signed lottery requests: listing activities, showing one, drawing an award and
 * claiming it for a device. Handle is the entry: it checks the API key, time stamp and signature,
 * decrypts the query values, then takes the lock and passes the plain conditions and device id to
 * one action of Impl. The actions read the activity records, which stay fixed after construction,
 * and keep plays and balances in the database. Refusals before an action go out as HTTP errors,
 * while the outcome of an action travels as a code inside a DES-encrypted 200 answer.
 */
#include <httplib.h>

#include <charconv>
#include <mutex>
#include <stdexcept>

#include "engine/crypto/Crypto.hpp"
#include "server/RequestText.hpp"
#include "server/ServiceDb.hpp"
#include "server/ServiceRoutes.hpp"

namespace Pasture::Server {

namespace {

constexpr const char* kActivityPath = "/api/v3/activity";
constexpr const char* kClaimPath = "/api/v3/activity/claim";
constexpr const char* kDetailPath = "/api/v3/activity/detail";

// Outcome codes placed in the encrypted answer body, not HTTP statuses: a draw that wins nothing
// is still a 200.
constexpr int kSucceed = 10000;
constexpr int kNoReward = 10004;
constexpr int kAlreadyRedeemed = 10010;
constexpr int kOverTheLimit = 10014;
// Counted in bytes of the decrypted device id; 256 is accepted, 257 is refused with 401.
constexpr size_t kMaxDeviceLength = 256;
// Bounds the lookups of one draw. A longer list is turned down whole with kNoReward, not cut to
// 32.
constexpr size_t kMaxLotteryIds = 32;

// Every statement is IF NOT EXISTS, so the text can be applied to a database that already holds
// plays. The day column holds Today(), a day number rather than a date. The index begins with
// device and activity, so it serves both counts in WithCounts. The primary key of assets is what
// the ON CONFLICT clause in Claim matches; without it that statement fails.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS plays (id INTEGER PRIMARY KEY AUTOINCREMENT, device TEXT NOT NULL,
                                    activity INTEGER NOT NULL, award INTEGER NOT NULL, type INTEGER NOT NULL,
                                    amount INTEGER NOT NULL, day INTEGER NOT NULL, claimed INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS plays_by_device ON plays (device, activity, day);
  CREATE TABLE IF NOT EXISTS assets (device TEXT NOT NULL, type INTEGER NOT NULL, amount INTEGER NOT NULL,
                                     PRIMARY KEY (device, type));
)";

nlohmann::json SampleActivities() {
  return nlohmann::json::parse(R"([
    {"id": 1, "name": "Daily wheel", "cover": "", "group": 1, "sequence": 1,
     "max_lottery_count_per_day": 3, "max_lottery_count": 10, "extra": {},
     "awards": [{"id": 11, "name": "100 points", "type": 1002, "image": "", "content": "100", "extra": {}},
                {"id": 12, "name": "50 cents", "type": 1001, "image": "", "content": "50", "extra": {}}]},
    {"id": 2, "name": "Lucky star", "cover": "", "group": 2, "sequence": 2,
     "max_lottery_count_per_day": 1, "max_lottery_count": 1, "extra": {},
     "awards": [{"id": 21, "name": "5 stars", "type": 1003, "image": "", "content": "5", "extra": {}}]}
  ])");
}

// Accepts the text only if the whole of it is one signed 64-bit number: "50" gives 50 and "-5"
// gives -5, while "50c", " 5", "+5", an empty text and a number out of range give nothing.
std::optional<int64_t> Decimal(std::string_view text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// An activity record checked for what the routes read; false for a malformed one.
bool ValidActivity(const nlohmann::json& a) {
  // The object test has to come first, because value() throws on anything that is not an object. A
  // missing member falls back to null and so fails the integer test.
  if (!a.is_object() || !a.value("id", nlohmann::json()).is_number_integer()) return false;
  if (!a.value("max_lottery_count_per_day", nlohmann::json()).is_number_integer()) return false;
  if (!a.value("max_lottery_count", nlohmann::json()).is_number_integer()) return false;
  auto awards = a.find("awards");
  // Draw takes a remainder by the number of awards, so an empty list must never get past this
  // point.
  if (awards == a.end() || !awards->is_array() || awards->empty()) return false;
  for (const auto& w : *awards) {
    if (!w.is_object() || !w.value("type", nlohmann::json()).is_number_integer()) return false;
    // Draw dereferences Decimal of this text without a check and relies on this test having passed
    // at construction.
    if (!w.value("content", nlohmann::json()).is_string() || !Decimal(w["content"].get<std::string>())) return false;
  }
  return true;
}

}  // namespace

struct LotteryService::Impl {
  LotteryOptions options;
  ServiceContext context;
  std::string desKey;
  // Held by Handle around a whole action, so that the counts a draw reads still hold when it
  // inserts its play.
  std::mutex mutex;
  // Must stay declared after options: members are initialized in declaration order and the path is
  // read from options, the constructor's argument having been moved from by then.
  ServiceDb db;

  // Throws on unusable keys or activities, so an Impl that exists has an 8-byte DES key and only
  // records that passed ValidActivity. The actions depend on that and do not check again.
  Impl(LotteryOptions o, ServiceContext c) : options(std::move(o)), context(std::move(c)), db(options.dbPath, kSchema) {
    if (options.keys.desKey.size() < 8 || options.keys.clientId.empty() || options.keys.clientSecret.empty())
      throw std::runtime_error("the lottery service needs an API key, an API secret and an 8-byte DES key");
    // DES takes exactly 8 key bytes; of a 10-byte setting the last two are ignored. The length
    // test above keeps a short key from getting here.
    desKey = options.keys.desKey.substr(0, 8);
    // Only a null value brings in the samples. An empty array is kept and means a lottery without
    // activities.
    if (options.activities.is_null()) options.activities = SampleActivities();
    if (!options.activities.is_array()) throw std::runtime_error("the lottery activities must be an array");
    for (const auto& a : options.activities)
      if (!ValidActivity(a)) throw std::runtime_error("a lottery activity is malformed");
  }

  void Refuse(httplib::Response& res, int status, std::string reason) const { context.refuse(res, status, std::move(reason)); }

  // Gives nothing alike for a missing parameter, bad Base64 and a failed decryption. A caller that
  // must tell absence from damage asks q.Find first, as Handle does for the conditions.
  std::optional<std::string> DecryptQuery(const ServiceQuery& q, const char* name) const {
    const std::string* value = q.Find(name);
    if (!value) return std::nullopt;
    std::optional<std::string> cipher = Engine::Crypto::Base64UrlDecode(*value);
    return cipher ? Engine::Crypto::DesEcbDecrypt(desKey, *cipher) : std::nullopt;
  }

  // Null data leaves the "data" member out entirely, which is how the outcomes without a result
  // are sent.
  void Answer(httplib::Response& res, int code, nlohmann::json data = nullptr) {
    nlohmann::json answer = {{"code", code}, {"timestamp", context.nowMs()}};
    if (!data.is_null()) answer["data"] = std::move(data);
    std::optional<std::string> cipher = Engine::Crypto::DesEcbEncrypt(desKey, answer.dump());
    if (!cipher) {
      Refuse(res, 500, "cannot encrypt the answer");
      return;
    }
    res.status = 200;
    res.set_content(*cipher, "application/octet-stream");
  }

  // Whole days since 1970 UTC, so the daily limit starts afresh at midnight UTC: 172799999 ms is
  // day 1 and 172800000 ms is day 2.
  int64_t Today() const { return context.nowMs() / 86'400'000; }

  // The pointer leads into options.activities and stays valid because that array is not changed
  // after construction. If two records share an id, the first one is found.
  const nlohmann::json* Activity(int64_t id) const {
    for (const auto& a : options.activities)
      if (a["id"].get<int64_t>() == id) return &a;
    return nullptr;
  }

  // Works on a copy, so the counts of one device never reach the shared records. COUNT(*) yields
  // one row even when nothing matches, which makes the [0][0] access valid for a device without
  // plays.
  nlohmann::json WithCounts(const nlohmann::json& a, const std::string& device) {
    nlohmann::json out = a;
    const int64_t id = a["id"].get<int64_t>();
    out["lottery_count_per_day"] =
        ServiceDb::Int(db.Query("SELECT COUNT(*) FROM plays WHERE device = ? AND activity = ? AND day = ?",
                                {device, id, Today()})[0][0]);
    out["lottery_count"] =
        ServiceDb::Int(db.Query("SELECT COUNT(*) FROM plays WHERE device = ? AND activity = ?", {device, id})[0][0]);
    return out;
  }

  void List(const std::string& device, httplib::Response& res) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& a : options.activities) list.push_back(WithCounts(a, device));
    Answer(res, kSucceed, std::move(list));
  }

  void Detail(const nlohmann::json& conditions, const std::string& device, httplib::Response& res) {
    auto id = conditions.find("activity_id");
    const nlohmann::json* a = id != conditions.end() && id->is_number_integer() ? Activity(id->get<int64_t>()) : nullptr;
    if (!a) return Answer(res, kNoReward);
    Answer(res, kSucceed, WithCounts(*a, device));
  }

  // The first listed id that names an activity decides the request; entries that are not decimal
  // strings or are unknown are passed over. With ["x", "2", "1"], activity 2 is drawn, and if its
  // limit is reached the answer is kOverTheLimit without trying 1.
  void Draw(const nlohmann::json& conditions, const std::string& device, httplib::Response& res) {
    auto ids = conditions.find("lottery_ids");
    if (ids == conditions.end() || !ids->is_array() || ids->size() > kMaxLotteryIds) return Answer(res, kNoReward);
    for (const auto& idText : *ids) {
      std::optional<int64_t> id = idText.is_string() ? Decimal(idText.get<std::string>()) : std::nullopt;
      const nlohmann::json* a = id ? Activity(*id) : nullptr;
      if (!a) continue;
      const nlohmann::json counted = WithCounts(*a, device);
      if (counted["lottery_count_per_day"].get<int64_t>() >= (*a)["max_lottery_count_per_day"].get<int64_t>() ||
          counted["lottery_count"].get<int64_t>() >= (*a)["max_lottery_count"].get<int64_t>())
        return Answer(res, kOverTheLimit);
      // The awards come round in turn, so a player's draws are predictable in tests and fair in play.
      const auto& awards = (*a)["awards"];
      // The index is the device's total number of earlier draws in this activity. With two awards,
      // counts 0, 1 and 2 pick the first, the second and the first again.
      const nlohmann::json& award = awards[static_cast<size_t>(counted["lottery_count"].get<int64_t>()) % awards.size()];
      // Type and amount are copied into the play, so a later claim pays what was drawn even if the
      // configured awards have changed since. An award without an id is stored as 0.
      db.Exec("INSERT INTO plays (device, activity, award, type, amount, day, claimed) VALUES (?, ?, ?, ?, ?, ?, 0)",
              {device, *id, award.value("id", int64_t{0}), award["type"].get<int64_t>(),
               *Decimal(award["content"].get<std::string>()), Today()});
      // The id belongs to the row just inserted only because the lock is still held; another draw
      // in between could replace it.
      return Answer(res, kSucceed, {{"play_id", db.LastInsertId()}, {"awards", nlohmann::json::array({award})}});
    }
    Answer(res, kNoReward);
  }

  void Claim(const nlohmann::json& conditions, const std::string& device, httplib::Response& res) {
    auto play = conditions.find("play_id");
    if (play == conditions.end() || !play->is_number_integer()) return Answer(res, kNoReward);
    // The device is part of the condition, so a play of another device looks the same as one that
    // does not exist.
    auto rows = db.Query("SELECT type, amount, claimed FROM plays WHERE id = ? AND device = ?", {play->get<int64_t>(), device});
    if (rows.empty()) return Answer(res, kNoReward);
    if (ServiceDb::Int(rows[0][2]) != 0) return Answer(res, kAlreadyRedeemed);
    const int64_t type = ServiceDb::Int(rows[0][0]), amount = ServiceDb::Int(rows[0][1]);
    db.Exec("UPDATE plays SET claimed = 1 WHERE id = ?", {play->get<int64_t>()});
    // The first claim of a type creates the balance and later ones add to it: 100 and then 100
    // again leaves 200.
    db.Exec("INSERT INTO assets (device, type, amount) VALUES (?, ?, ?) "
            "ON CONFLICT (device, type) DO UPDATE SET amount = amount + excluded.amount",
            {device, type, amount});
    // Reports every balance of the device, not just the one credited. Types become member names,
    // which JSON requires to be strings, and amounts are sent as text too.
    nlohmann::json asset = nlohmann::json::object();
    for (const auto& row : db.Query("SELECT type, amount FROM assets WHERE device = ? ORDER BY type", {device}))
      asset[ServiceDb::Text(row[0])] = ServiceDb::Text(row[1]);
    Answer(res, kSucceed, {{"currency", "USD"}, {"asset", asset}});
  }
};

LotteryService::LotteryService(LotteryOptions options, ServiceContext context)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(context))) {}

LotteryService::~LotteryService() = default;

bool LotteryService::IsPath(std::string_view path) {
  return path == kActivityPath || path == kClaimPath || path == kDetailPath;
}

void LotteryService::Handle(const httplib::Request& req, httplib::Response& res) {
  Impl& s = *impl_;
  ServiceQuery q = ServiceQuery::Split(req.target);
  const std::string* apiKey = q.Find("api_key");
  if (!apiKey || !Engine::Crypto::ConstantTimeEquals(*apiKey, s.options.keys.clientId)) {
    s.Refuse(res, 401, "unknown api key");
    return;
  }
  const std::string* stampText = q.Find("timestamp");
  std::optional<int64_t> stamp = stampText ? ParseMillis(*stampText) : std::nullopt;
  if (!stamp) {
    s.Refuse(res, 401, "missing time stamp");
    return;
  }
  const std::string signature = req.get_header_value("Authorization");
  if (signature.empty()) {
    s.Refuse(res, 401, "missing signature");
    return;
  }
  // Bodies are refused before the signature check, which is why that check can be given an empty
  // body.
  if (!req.body.empty()) {
    s.Refuse(res, 400, "the lottery takes no body");
    return;
  }
  // Nothing is decrypted or stored until the signature is accepted. On false the request ends with
  // what the call left in res.
  if (!s.context.AcceptSigned(s.options.keys.clientSecret, req.method, q, "", signature, *stamp, res)) return;
  std::optional<std::string> deviceText = s.DecryptQuery(q, "device");
  // Parsing without exceptions turns bad JSON into a discarded value, which fails the is_object
  // test below just as null does.
  nlohmann::json device = deviceText ? nlohmann::json::parse(*deviceText, nullptr, false) : nlohmann::json();
  auto did = device.is_object() ? device.find("did") : device.end();
  if (!device.is_object() || did == device.end() || !did->is_string() || did->get_ref<const std::string&>().empty() ||
      did->get_ref<const std::string&>().size() > kMaxDeviceLength) {
    s.Refuse(res, 401, "unreadable device description");
    return;
  }
  std::optional<std::string> place = s.DecryptQuery(q, "token");
  // Only the form is tested: the token must decrypt to a whole decimal number.
  if (!place || !Decimal(*place)) {
    s.Refuse(res, 400, "unreadable place");
    return;
  }
  nlohmann::json conditions = nlohmann::json::object();
  // Absent conditions count as an empty object, and each action then treats its member as missing.
  // Conditions that are present but unreadable end in 400.
  if (q.Find("conditions")) {
    std::optional<std::string> plain = s.DecryptQuery(q, "conditions");
    conditions = plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
    if (!conditions.is_object()) {
      s.Refuse(res, 400, "unreadable conditions");
      return;
    }
  }
  const std::string player = did->get<std::string>();
  // Taken only now, so that decryption and parsing of other requests can run in parallel. One
  // action runs at a time per service.
  std::lock_guard lock(s.mutex);
  // Turns exceptions from the database or from JSON access into a 500 instead of letting them
  // leave the handler.
  try {
    if (q.path == kActivityPath && req.method == "GET") {
      s.List(player, res);
    } else if (q.path == kActivityPath) {
      s.Draw(conditions, player, res);
    } else if (q.path == kClaimPath) {
      s.Claim(conditions, player, res);
    } else {
      s.Detail(conditions, player, res);
    }
  } catch (const std::exception&) {
    s.Refuse(res, 500, "lottery storage failed");
  }
}

// Handle does not turn down a method itself, so this test belongs before it. Claiming changes
// balances and is therefore limited to POST.
bool LotteryService::Takes(std::string_view method, std::string_view path) {
  const bool get = method == "GET" || method == "HEAD";
  return (path == kActivityPath && (get || method == "POST")) || (path == kClaimPath && method == "POST") ||
         (path == kDetailPath && get);
}

}  // namespace Pasture::Server
