#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/crypto/Crypto.hpp"
#include "net/webapi/HttpUtils.hpp"
#include "net/webapi/JsonHelper.hpp"

using NetLayer::HttpUtils;
using NetLayer::JsonHelper;

namespace {

std::string Hex(const std::optional<std::string>& bytes) { return bytes ? Engine::Crypto::ToHex(*bytes) : "<none>"; }

TEST(HttpUtilsVectors, DesEcbOfAbcUnderKey12345678) {
  EXPECT_EQ(Hex(HttpUtils::EncryptString("abc", "12345678")), "c24b98fad5c0580e");
  // Only the first 8 bytes of a longer key count.
  EXPECT_EQ(Hex(HttpUtils::EncryptString("abc", "12345678-and-more")), "c24b98fad5c0580e");
}

TEST(HttpUtilsVectors, HmacOfRfc4231CaseTwoInUrlSafeBase64) {
  const std::string tag = Engine::Crypto::HmacSha256("Jefe", "what do ya want for nothing?");
  EXPECT_EQ(HttpUtils::UrlBase64Encoding(tag), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM");
}

TEST(HttpUtilsVectors, UrlSafeBase64UsesMinusUnderscoreAndNoPadding) {
  // The bytes FB FF split into the six-bit groups 62, 63 and 60. The first two are the characters
  // on which the two alphabets differ, and the third shows the dropped '='.
  EXPECT_EQ(HttpUtils::UrlBase64Encoding("\xFB\xFF"), "-_8");
  EXPECT_EQ(Engine::Crypto::Base64Encode("\xFB\xFF"), "+/8=");
  EXPECT_EQ(HttpUtils::UrlBase64Encoding(""), "");
}

TEST(HttpUtilsVectors, BasicAuthHeader) {
  EXPECT_EQ(HttpUtils::GetBasicAuthHeader("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(HttpUtilsDes, RoundTripsEveryLengthAroundTheBlockSize) {
  const std::string key = "k3y-8byt";
  for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{16}, size_t{1000}}) {
    std::string plain(n, '\0');
    // 37 is odd, so the pattern runs through all 256 byte values before it repeats; the 1000-byte
    // case therefore holds zero bytes and bytes above 127 as well.
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(i * 37 + 11);
    std::optional<std::string> cipher = HttpUtils::EncryptString(plain, key);
    ASSERT_TRUE(cipher) << n;
    // A full block still gains a whole block of padding: n = 7 gives 8 bytes, n = 8 gives 16 and n
    // = 0 gives 8.
    EXPECT_EQ(cipher->size(), (n / 8 + 1) * 8) << "PKCS#7 always adds 1..8 bytes, n=" << n;
    // An empty optional never equals a string, so for n = 0 an empty plain text is told apart from
    // a refusal.
    EXPECT_EQ(HttpUtils::DecryptBytes(*cipher, key), plain) << n;
    EXPECT_EQ(HttpUtils::DecryptString(*cipher, key), plain) << n;
  }
}

TEST(HttpUtilsDes, RefusesWhatItCannotDecrypt) {
  const std::string key = "k3y-8byt";
  // Fourteen bytes of text become 16 bytes of cipher with two bytes of padding; cutting three off
  // in the table below leaves 13, which is no multiple of eight.
  const std::string good = *HttpUtils::EncryptString("hello, pasture", key);
  std::string flipped = good;
  flipped.back() = static_cast<char>(flipped.back() ^ 0x5A);  // the padding block no longer decrypts to padding
  struct Case {
    const char* what;
    std::string cipher;
    std::string key;
  } cases[] = {
      {"empty", "", key},
      {"not whole blocks", good.substr(0, good.size() - 3), key},
      {"damaged padding", flipped, key},
      {"wrong key", good, "other-ky"},
      {"short key", good, "1234567"},
  };
  // ECB carries no check value, so a wrong key is noticed only because the last block decrypts to
  // bad padding. Another key or text in the table could by chance end in valid padding and break
  // the expectation.
  for (const Case& c : cases) EXPECT_FALSE(HttpUtils::DecryptBytes(c.cipher, c.key)) << c.what;
  EXPECT_FALSE(HttpUtils::EncryptString("abc", "1234567"));
  EXPECT_FALSE(HttpUtils::UrlBase64EncodingWithDES("abc", ""));
}

TEST(HttpUtilsDes, UrlBase64WithDesIsTheUrlSafeTextOfTheCipher) {
  // Seven bytes pad to one block of eight, which standard Base64 would close with '=', so the
  // search below does test that the padding is dropped.
  std::optional<std::string> text = HttpUtils::UrlBase64EncodingWithDES("{\"a\":1}", "12345678");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find_first_of("+/="), std::string::npos);
  EXPECT_EQ(HttpUtils::DecryptBytes(*Engine::Crypto::Base64UrlDecode(*text), "12345678"), "{\"a\":1}");
}

TEST(HttpUtilsKeys, KeyHelpers) {
  // The key is cut at eight bytes, but a shorter one is returned as it is, not filled up.
  EXPECT_EQ(HttpUtils::getDESKeyToBytes("abcdefghij"), "abcdefgh");
  EXPECT_EQ(HttpUtils::getDESKeyToBytes("abc"), "abc");
  // The text is filled with 'A' to a multiple of four characters: five become eight. 'A' is the
  // Base64 digit for zero, so the filling adds only zero bits.
  EXPECT_EQ(HttpUtils::GetBase64Key("abcde"), "abcdeAAA");
  EXPECT_EQ(HttpUtils::GetBase64Key("abcd"), "abcd");
  EXPECT_EQ(HttpUtils::GetBase64Key(""), "");
  // "QUJD" is Base64 of "ABC": three bytes, zero-filled to eight.
  EXPECT_EQ(HttpUtils::getDESKeyToBytesLength("QUJD"), std::string("ABC\0\0\0\0\0", 8));
  // Twelve characters decode to nine bytes, cut to eight.
  EXPECT_EQ(HttpUtils::getDESKeyToBytesLength("QUJDREVGR0hJ"), "ABCDEFGH");
  EXPECT_FALSE(HttpUtils::getDESKeyToBytesLength("not base64!"));
}

// The parts are joined by three line feeds, and an absent part leaves its line empty, so the
// number of lines does not depend on the request. The query is taken without its '?', and a second
// '?' inside it stays part of it.
TEST(HttpUtilsSignature, SignsMethodPathQueryAndBodyOnFourLines) {
  struct Case {
    const char* method;
    const char* url;
    const char* body;
    const char* text;
  } cases[] = {
      {"GET", "http://127.0.0.1:8/a/b?app_key=k&device=d&timestamp=17", "", "GET\n/a/b\napp_key=k&device=d&timestamp=17\n"},
      {"POST", "https://h.example/api/v1/x?timestamp=5", "{}", "POST\n/api/v1/x\ntimestamp=5\n{}"},
      {"GET", "http://h:1/only/path", "", "GET\n/only/path\n\n"},
      {"GET", "http://h:1", "", "GET\n\n\n"},
      // Only a '?' after the first character starts the query.
      {"GET", "?x=1", "", "GET\n\n\n"},
      {"GET", "http://h/p?a=1?b=2", "", "GET\n/p\na=1?b=2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpUtils::SignatureText(c.method, c.url, c.body), c.text) << c.url;
  const std::string secret = "s3cr3t";
  // The signature is the HMAC of that text under the secret, written in URL-safe Base64. With no
  // body the text still ends in the line feed that follows the query.
  EXPECT_EQ(HttpUtils::Signature("GET", "http://h/p?a=1", "", secret),
            HttpUtils::UrlBase64Encoding(Engine::Crypto::HmacSha256(secret, "GET\n/p\na=1\n")));
}

TEST(HttpUtilsEntityTag, KeepsOnlyTagsThatCanGoBackIntoARequestHeader) {
  struct Case {
    std::string tag;
    bool ok;
  } cases[] = {
      {"\"abc\"", true},
      {"W/\"abc\"", true},
      {"\"\"", true},
      {"\"" + std::string(NetLayer::HttpUtils::kMaxEntityTagBytes - 2, 'a') + "\"", true},
      {"\"" + std::string(NetLayer::HttpUtils::kMaxEntityTagBytes - 1, 'a') + "\"", false},
      {"abc", false},                      // not quoted
      {"\"abc", false},                     // not closed
      {"\"", false},
      {"", false},
      {"\"a\"b\"", false},                  // a quote inside
      {"\"a\", \"b\"", false},             // a list
      {"\"a b\"", false},                  // a space
      {"\"a\r\nX-Injected: 1\"", false},   // a header line of its own
      {std::string("\"a\0b\"", 5), false},  // NUL
      {"\"a\x7f\"", false},
      {"\"caf\xC3\xA9\"", false},          // bytes beyond ASCII
      {"w/\"abc\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NetLayer::HttpUtils::IsEntityTag(c.tag), c.ok) << c.tag;
}

TEST(JsonHelperTest, TolerantReaders) {
  const nlohmann::json d = nlohmann::json::parse(R"({"i": 7, "big": 5000000000, "neg": -3, "f": 2.5, "b": true,
      "s": "12", "sx": "12x", "o": {"k": [1, 2]}, "n": null})");
  EXPECT_EQ(JsonHelper::optInt(d, "i"), 7);
  EXPECT_EQ(JsonHelper::optInt(d, "neg"), -3);
  // 5000000000 does not fit in 32 bits; the reader gives 0 and not the wrapped value 705032704.
  EXPECT_EQ(JsonHelper::optInt(d, "big"), 0);
  // A fraction is refused as a whole, not truncated to 2.
  EXPECT_EQ(JsonHelper::optInt(d, "f"), 0);
  EXPECT_EQ(JsonHelper::optInt(d, "missing"), 0);
  EXPECT_TRUE(JsonHelper::optBoolean(d, "b"));
  EXPECT_FALSE(JsonHelper::optBoolean(d, "i"));
  EXPECT_DOUBLE_EQ(JsonHelper::optDouble(d, "f"), 2.5);
  EXPECT_DOUBLE_EQ(JsonHelper::optDouble(d, "big"), 5e9);
  // Only optLong reads digits out of a text; optDouble gives 0 for the same member.
  EXPECT_DOUBLE_EQ(JsonHelper::optDouble(d, "s"), 0);
  EXPECT_EQ(JsonHelper::optLong(d, "big"), 5000000000);
  EXPECT_EQ(JsonHelper::optLong(d, "s"), 12);
  // The whole text has to be a number: "12x" gives 0, not the leading 12.
  EXPECT_EQ(JsonHelper::optLong(d, "sx"), 0);
  EXPECT_EQ(JsonHelper::optLong(d, "f"), 0);
  EXPECT_EQ(JsonHelper::optString(d, "s"), "12");
  EXPECT_FALSE(JsonHelper::optString(d, "i"));
  // A string comes back without its quotes, while other values come back as compact JSON. A null
  // member is the text "null", which keeps it apart from a missing one.
  EXPECT_EQ(JsonHelper::getJson(d, "s"), "12");
  EXPECT_EQ(JsonHelper::getJson(d, "o"), R"({"k":[1,2]})");
  EXPECT_EQ(JsonHelper::getJson(d, "n"), "null");
  EXPECT_FALSE(JsonHelper::getJson(d, "missing"));
  EXPECT_EQ(JsonHelper::ToObject<std::vector<int>>(d["o"]["k"]), (std::vector<int>{1, 2}));
  EXPECT_FALSE(JsonHelper::ToObject<std::vector<int>>(d["o"]));
  // Not an object at all.
  EXPECT_EQ(JsonHelper::optInt(nlohmann::json::array({1}), "i"), 0);
}

}  // namespace
