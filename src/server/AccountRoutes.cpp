/*
 * Answers the account logins and token refreshes of the game: it checks a signed, DES-encrypted
 * POST, finds or creates the account in the database and sends back a fresh token pair, encrypted
 * too. Handle first runs ReadRequest, which authenticates, decrypts and parses; then, under one
 * mutex, it picks the login by path, and Success issues the token and encrypts the answer. The
 * query splitter, the signature and replay checks and the reading of keys from the settings keep
 * no state of their own. A refused request gets an HTTP error through the context, while a login
 * that fails on its data gets status 200 with an error code inside the encrypted body.
 */
#include <httplib.h>

#include <mutex>
#include <stdexcept>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "server/ReplayStore.hpp"
#include "server/RequestText.hpp"
#include "server/ServiceDb.hpp"
#include "server/ServiceRoutes.hpp"

namespace Pasture::Server {

namespace {

constexpr const char* kVisitorPath = "/v3/visitor/login";
constexpr const char* kFacebookPath = "/v3/facebook/login";
constexpr const char* kGooglePath = "/v3/google/login";
constexpr const char* kApplePath = "/v3/ios/login";
constexpr const char* kRefreshPath = "/v3/token/refresh";
// Identities, device ids and tokens longer than this are refused rather than stored.
constexpr size_t kMaxIdLength = 256;

// IF NOT EXISTS lets the text run again on a database that already has the tables. The key (kind,
// ident) ties an identity to one account, while an account may have several identities. `created`
// is in milliseconds, `expires` in seconds.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS identities (kind TEXT NOT NULL, ident TEXT NOT NULL, account INTEGER NOT NULL,
                                         PRIMARY KEY (kind, ident));
  CREATE TABLE IF NOT EXISTS tokens (access TEXT PRIMARY KEY, refresh TEXT NOT NULL UNIQUE,
                                     account INTEGER NOT NULL, expires INTEGER NOT NULL);
)";

// A string member of at most kMaxIdLength bytes; "" when absent or null; nullopt when malformed.
std::optional<std::string> IdMember(const nlohmann::json& body, const char* name) {
  auto it = body.find(name);
  // Absent and null give "", not nullopt, so a caller for whom the member is required must test
  // for empty as well.
  if (it == body.end() || it->is_null()) return std::string();
  if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxIdLength) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// With a repeated key the first item wins. The pointer leads into `items`, so it holds only while
// the query lives unchanged.
const std::string* ServiceQuery::Find(std::string_view key) const {
  for (const auto& [k, v] : items) {
    if (k == key) return &v;
  }
  return nullptr;
}

// "/p?a=1&b&c=x=y" gives the path "/p" and the items a="1", b="" and c="x=y": an item is cut at
// its first '='. Nothing is percent-decoded, and `text` keeps the query exactly as sent, because
// the signature is computed over it.
ServiceQuery ServiceQuery::Split(const std::string& target) {
  ServiceQuery q;
  size_t mark = target.find('?');
  q.path = target.substr(0, mark);
  if (mark == std::string::npos) return q;
  q.text = target.substr(mark + 1);
  std::string_view rest = q.text;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view item = rest.substr(0, amp);
    size_t eq = item.find('=');
    // The items are copies: `rest` and `item` are views into q.text and must not outlive it.
    q.items.emplace_back(std::string(item.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : std::string(item.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return q;
}

// The signed text is method, path, raw query and body, joined by line feeds. The time stamp is
// covered because it is part of the query. The signature is checked before AcceptOnce, so a forged
// request is refused without its signature entering the replay store. On false, `res` already
// holds the refusal.
bool ServiceContext::AcceptSigned(std::string_view signKey, const std::string& method, const ServiceQuery& q,
                                  std::string_view body, const std::string& signature, int64_t stamp,
                                  httplib::Response& res) const {
  std::string text;
  text.append(method).append("\n").append(q.path).append("\n").append(q.text).append("\n").append(body);
  const std::string expected = Engine::Crypto::Base64UrlEncode(Engine::Crypto::HmacSha256(signKey, text));
  if (!Engine::Crypto::ConstantTimeEquals(expected, signature)) {
    refuse(res, 401, "bad signature");
    return false;
  }
  return AcceptOnce(signature, stamp, res);
}

bool ServiceContext::AcceptOnce(const std::string& signature, int64_t stamp, httplib::Response& res) const {
  const int64_t now = nowMs();
  // Both ends are inclusive: with a window of 1000 and now at 5000, stamps from 4000 to 6000 pass.
  if (stamp < now - windowMs || stamp > now + windowMs) {
    refuse(res, 401, "stale time stamp");
    return false;
  }
  // Without a replay store the verdict is Unavailable: a request that can't be checked for replay
  // is refused, not let through.
  switch (replay ? replay->Remember(signature, stamp, now) : ReplayStore::Verdict::Unavailable) {
    case ReplayStore::Verdict::New: return true;
    case ReplayStore::Verdict::Replayed: refuse(res, 401, "replayed request"); return false;
    case ReplayStore::Verdict::Unavailable:
      res.set_header("Retry-After", "1");
      refuse(res, 503, "replay store unavailable");
      return false;
    case ReplayStore::Verdict::Full:
      // Forgetting a live signature would let its request be replayed: new ones wait instead.
      res.set_header("Retry-After", "1");
      refuse(res, 503, "too many recent requests");
      return false;
  }
  return false;
}

// The first row with a matching key decides, even when it turns out incomplete; a later duplicate
// is not looked at. A member that is missing or not a string leaves its field empty.
std::optional<ServiceKeys> ServiceKeysFromSettings(const nlohmann::json& servers, int key) {
  if (!servers.is_array()) return std::nullopt;
  for (size_t i = 0; i < servers.size(); ++i) {
    const nlohmann::json& row = servers[i];
    if (!row.is_object() || row.value("key", nlohmann::json()) != key) continue;
    ServiceKeys k;
    for (auto [member, field] : {std::pair{"apiKey", &k.clientId}, std::pair{"apiSecret", &k.clientSecret},
                                 std::pair{"desKey", &k.desKey}, std::pair{"signKey", &k.signKey}}) {
      auto it = row.find(member);
      if (it != row.end() && it->is_string()) *field = it->get<std::string>();
    }
    // An empty signKey passes here, but the account service's constructor throws on it. The
    // warning names the row's position and number, not its key values.
    if (k.clientId.empty() || k.clientSecret.empty() || k.desKey.empty()) {
      Engine::Log::Warn("pasture-server: servers entry {} (key {}) lacks a key; its service stays off", i, key);
      return std::nullopt;
    }
    return k;
  }
  Engine::Log::Warn("pasture-server: the settings have no servers row {}; its service stays off", key);
  return std::nullopt;
}

// Eleven Base64 characters carry 66 bits, enough for the 64 of the key: one 'A' makes them 12,
// which decode to 9 bytes, and the resize cuts the ninth. A shorter text is filled up with zero
// bytes, so a caller that needs a full key must check the length itself.
std::optional<std::string> ServiceDesKey(std::string_view keyText) {
  std::string padded(keyText);
  while (padded.size() % 4 != 0) padded += 'A';
  std::optional<std::string> bytes = Engine::Crypto::Base64Decode(padded);
  if (!bytes) return std::nullopt;
  bytes->resize(8, '\0');
  return bytes;
}

// `options` must stay declared before `db`: members are initialized in declaration order, and `db`
// takes its path from the member, not from the moved-from parameter.
struct AccountService::Impl {
  AccountOptions options;
  ServiceContext context;
  std::string desKey;
  // The whole expected Authorization header, built once: id "a" and secret "b" give "Basic YTpi".
  std::string basicAuth;
  std::mutex mutex;
  ServiceDb db;

  Impl(AccountOptions o, ServiceContext c)
      : options(std::move(o)), context(std::move(c)), db(options.dbPath, kSchema) {
    std::optional<std::string> key = ServiceDesKey(options.keys.desKey);
    // A key text shorter than 11 Base64 characters leaves zero bytes in the key: not a usable key.
    if (!key || options.keys.desKey.size() < 11) throw std::runtime_error("the account DES key is not 8 Base64 bytes");
    if (options.keys.clientId.empty() || options.keys.clientSecret.empty() || options.keys.signKey.empty())
      throw std::runtime_error("the account service needs a client id, a client secret and a sign key");
    desKey = *key;
    basicAuth = "Basic " + Engine::Crypto::Base64Encode(options.keys.clientId + ":" + options.keys.clientSecret);
  }

  void Refuse(httplib::Response& res, int status, std::string reason) const { context.refuse(res, status, std::move(reason)); }

  void Answer(httplib::Response& res, const nlohmann::json& answer) {
    std::optional<std::string> cipher = Engine::Crypto::DesEcbEncrypt(desKey, answer.dump());
    if (!cipher) {
      Refuse(res, 500, "cannot encrypt the answer");
      return;
    }
    res.status = 200;
    res.set_header("X-Crypto", "des");
    res.set_content(*cipher, "application/octet-stream");
  }

  // Still goes out with status 200 and encrypted; the client learns of the failure from
  // error_code.
  void Failure(httplib::Response& res, const std::string& code) {
    Answer(res, {{"error_result", {{"error_code", code}}}});
  }

  // The row stores the absolute expiry in seconds, the client gets the lifetime: at 5,000,000 ms
  // with a lifetime of 3600, `expires` is 8600 and expired_in is 3600.
  nlohmann::json IssueToken(int64_t account) {
    const std::string access = RandomToken(), refresh = RandomToken();
    const int64_t expires = context.nowMs() / 1000 + options.tokenLifetimeSeconds;
    db.Exec("INSERT INTO tokens (access, refresh, account, expires) VALUES (?, ?, ?, ?)", {access, refresh, account, expires});
    return {{"access_token", access}, {"refresh_token", refresh}, {"expired_in", options.tokenLifetimeSeconds}};
  }

  std::optional<int64_t> FindIdentity(const std::string& kind, const std::string& ident) {
    auto rows = db.Query("SELECT account FROM identities WHERE kind = ? AND ident = ?", {kind, ident});
    if (rows.empty()) return std::nullopt;
    return ServiceDb::Int(rows[0][0]);
  }

  int64_t NewAccount(const std::string& kind, const std::string& ident) {
    db.Exec("INSERT INTO accounts (created) VALUES (?)", {context.nowMs()});
    // Read before the next insert, which would replace the last id with its own.
    const int64_t account = db.LastInsertId();
    db.Exec("INSERT INTO identities (kind, ident, account) VALUES (?, ?, ?)", {kind, ident, account});
    return account;
  }

  // The token is stored while the answer is being built, before anything is written to `res`, so a
  // storage error leaves the response free for Handle's 500. Members of `extra` replace those of
  // the same name.
  void Success(httplib::Response& res, bool registered, int64_t account, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json answer = {{"error_result", {{"error_code", "SUCCESS"}}},
                             {"has_registered", registered},
                             {"token", IssueToken(account)}};
    for (auto& [k, v] : extra.items()) answer[k] = v;
    Answer(res, answer);
  }

  // Relies on ReadRequest having checked that "device" is there: [] on a const JSON object must
  // not be used with a missing key.
  void Visitor(const nlohmann::json& body, httplib::Response& res) {
    std::optional<std::string> device = IdMember(body["device"], "did");
    if (!device || device->empty()) return Failure(res, "INVALID_DEVICE");
    const std::string& did = *device;
    std::optional<int64_t> account = FindIdentity("visitor", did);
    const bool registered = account.has_value();
    if (!account) account = NewAccount("visitor", did);
    // The visitor_id sent back is the device id, the value under which Outside looks up the
    // visitor's account.
    Success(res, registered, *account, {{"visitor_id", did}});
  }

  // A known identity logs into its own account, whatever visitor_id says. A new one joins the
  // visitor's account if that is found, else it gets a new account. If visitor "d1" has account 5,
  // a first login with "f1" and visitor_id "d1" links "f1" to 5 and answers has_registered false,
  // though the account existed; the next login with "f1" answers true.
  void Outside(const std::string& kind, const char* idMember, const nlohmann::json& body, httplib::Response& res) {
    std::optional<std::string> ident = IdMember(body, idMember), visitor = IdMember(body, "visitor_id");
    if (!ident || !visitor || ident->empty()) return Failure(res, "INVALID_IDENTITY");
    if (std::optional<int64_t> account = FindIdentity(kind, *ident)) return Success(res, true, *account);
    std::optional<int64_t> account = visitor->empty() ? std::nullopt : FindIdentity("visitor", *visitor);
    if (account) {
      db.Exec("INSERT INTO identities (kind, ident, account) VALUES (?, ?, ?)", {kind, *ident, *account});
    } else {
      account = NewAccount(kind, *ident);
    }
    Success(res, false, *account);
  }

  void Refresh(const nlohmann::json& body, httplib::Response& res) {
    std::optional<std::string> refresh = IdMember(body, "refresh_token");
    if (!refresh || refresh->empty()) return Failure(res, "INVALID_REFRESH_TOKEN");
    auto rows = db.Query("SELECT account FROM tokens WHERE refresh = ?", {*refresh});
    if (rows.empty()) {
      // An unknown (or already used) refresh token signs the player out.
      Refuse(res, 401, "unknown refresh token");
      return;
    }
    // Makes the refresh token single-use. The access token is in the same row and goes with it;
    // the account number was already read into `rows`.
    db.Exec("DELETE FROM tokens WHERE refresh = ?", {*refresh});
    Success(res, true, ServiceDb::Int(rows[0][0]));
  }
};

AccountService::AccountService(AccountOptions options, ServiceContext context)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(context))) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
AccountService::~AccountService() = default;

bool AccountService::IsPath(std::string_view path) {
  return path == kVisitorPath || path == kFacebookPath || path == kGooglePath || path == kApplePath || path == kRefreshPath;
}

// Returns the decrypted body with a "device" object in it, or nullopt with the refusal already in
// `res`. It runs outside the mutex and reads only members of Impl that stay unchanged after
// construction.
std::optional<nlohmann::json> AccountService::ReadRequest(const httplib::Request& req, httplib::Response& res) {
  Impl& s = *impl_;
  if (!Engine::Crypto::ConstantTimeEquals(req.get_header_value("Authorization"), s.basicAuth)) {
    s.Refuse(res, 401, "unknown client");
    return std::nullopt;
  }
  if (req.get_header_value("X-Crypto") != "des") {
    s.Refuse(res, 400, "the body must be DES-encrypted");
    return std::nullopt;
  }
  ServiceQuery q = ServiceQuery::Split(req.target);
  const std::string* stampText = q.Find("timestamp");
  std::optional<int64_t> stamp = stampText ? ParseMillis(*stampText) : std::nullopt;
  if (!stamp) {
    s.Refuse(res, 401, "missing time stamp");
    return std::nullopt;
  }
  const std::string signature = req.get_header_value("X-Signature");
  if (signature.empty()) {
    s.Refuse(res, 401, "missing signature");
    return std::nullopt;
  }
  // Decryption comes before the signature check because the signature covers the plain text.
  std::optional<std::string> plain = Engine::Crypto::DesEcbDecrypt(s.desKey, req.body);
  if (!plain) {
    s.Refuse(res, 400, "undecryptable body");
    return std::nullopt;
  }
  // From here on the signature counts as used: a request whose body is then found unreadable can't
  // be sent again with the same signature.
  if (!s.context.AcceptSigned(s.options.keys.signKey, req.method, q, *plain, signature, *stamp, res)) return std::nullopt;
  // With exceptions off, a parse error gives a discarded value, which is_object() rejects.
  nlohmann::json body = nlohmann::json::parse(*plain, nullptr, false);
  if (!body.is_object() || !body.contains("device") || !body["device"].is_object()) {
    s.Refuse(res, 400, "unreadable body");
    return std::nullopt;
  }
  return body;
}

void AccountService::Handle(const httplib::Request& req, httplib::Response& res) {
  std::optional<nlohmann::json> body = ReadRequest(req, res);
  if (!body) return;
  Impl& s = *impl_;
  // Lookup and insert must be one step: two first logins of one device could otherwise both find
  // no account, and the second insert would break the primary key.
  std::lock_guard lock(s.mutex);
  try {
    if (req.path == kVisitorPath) {
      s.Visitor(*body, res);
    } else if (req.path == kFacebookPath) {
      // The kind is stored with the identity: changing one of these strings would cut existing
      // players off from their accounts.
      s.Outside("facebook", "open_id", *body, res);
    } else if (req.path == kGooglePath) {
      s.Outside("google", "open_id", *body, res);
    } else if (req.path == kApplePath) {
      s.Outside("ios", "identity_id", *body, res);
    } else {
      // Taken for whatever path is left, so the caller must have asked Takes first.
      s.Refresh(*body, res);
    }
  } catch (const std::exception&) {
    s.Refuse(res, 500, "account storage failed");
  }
}

bool AccountService::Takes(std::string_view method, std::string_view path) { return method == "POST" && IsPath(path); }

}  // namespace Pasture::Server
