// Known-answer tests for the crypto primitives. Expected values come from RFC 1321 (MD5),
// NIST SP 800-38A F.2.5 (AES-256-CBC), RFC 4648 (Base64), RFC 4231 (HMAC-SHA256) and the openssl
// command-line tool (zero-padded AES blocks, DES-ECB with PKCS#7).

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <string>

#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "support/TempDir.hpp"

namespace Crypto = Engine::Crypto;

namespace {

// Takes two digits per byte, so the 14 digits "c24b98fad5c058" give 7 bytes. The i + 1 bound
// leaves out an unpaired last digit and makes an empty string give an empty result.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// 64 hex digits make the 32-byte key that AES-256 needs, and the 32 digits of the IV make one
// 16-byte block. The size tests cut these same strings down.
const std::string kNistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");

}  // namespace

// The last row passes its length to std::string because a plain literal would end at the NUL byte.
// A digest that stopped at that byte would hash just "a" and return the second row's value.
TEST(Md5Hex, KnownAnswers) {
  struct Case {
    std::string in, hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},    {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"}, {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"k", "8ce4b16b22b58894aa86c421e8759df3"},   {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Crypto::Md5Hex(c.in), c.hex) << "input size " << c.in.size();
}

// Encrypts a row, compares the hex, then decrypts the result again. The rows of 16 and 17
// characters share their first cipher block, since in CBC that block depends on just the key, the
// IV and the first 16 plain bytes.
TEST(AesCbcZero, KnownAnswersAndInverse) {
  struct Case {
    std::string plain;
    std::string cipherHex;
  } cases[] = {
      // NIST vectors: two whole blocks, no padding added.
      {FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"),
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
      {"abc", "2c821148f793cfe8d6ec5d817cebe440"},
      {"0123456789abcdef", "af7982f678f498be053f0ec06bc547ca"},
      {"0123456789abcdefg", "af7982f678f498be053f0ec06bc547ca75555ffedf807f29d50b6f6480d4fb8c"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    auto cipher = Crypto::AesCbcZeroEncrypt(kNistKey, kNistIv, c.plain);
    // Stops the test before the result is dereferenced. For the empty row the result must be
    // present yet hold no bytes, so success and an empty cipher text are different things.
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Crypto::ToHex(*cipher), c.cipherHex);
    auto plain = Crypto::AesCbcZeroDecrypt(kNistKey, kNistIv, *cipher);
    ASSERT_TRUE(plain);
    // Zero padding carries no length, so decryption cannot strip it: "abc" comes back as 3
    // characters and 13 NUL bytes. Callers that need the exact text have to know its length.
    std::string padded = c.plain;
    padded.resize(cipher->size(), '\0');
    EXPECT_EQ(*plain, padded);
  }
}

// Covers both sides of the block boundaries up to three blocks: 0 gives 0, 16 gives 31 / 16 * 16 =
// 16 and 17 gives 32 / 16 * 16 = 32. A full block gets no extra one, unlike the PKCS#7 padding in
// the DES tests.
TEST(AesCbcZero, CipherLengthIsPlainRoundedUpToBlocks) {
  for (size_t n = 0; n <= 48; ++n) {
    auto cipher = Crypto::AesCbcZeroEncrypt(kNistKey, kNistIv, std::string(n, 'x'));
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), (n + 15) / 16 * 16) << n;
  }
}

// Keys of 31, 33 and 16 bytes are refused, the last although AES-128 would accept it, and so are
// IVs of 15 and 0 bytes. Cipher texts of 15 and 17 bytes are not whole blocks; an empty one is,
// and the known-answer test above decrypts it.
TEST(AesCbcZero, RejectsBadSizes) {
  std::string block(16, 'a');
  EXPECT_FALSE(Crypto::AesCbcZeroEncrypt(kNistKey.substr(0, 31), kNistIv, "x"));
  EXPECT_FALSE(Crypto::AesCbcZeroEncrypt(kNistKey + "x", kNistIv, "x"));
  EXPECT_FALSE(Crypto::AesCbcZeroEncrypt(kNistKey, kNistIv.substr(0, 15), "x"));
  EXPECT_FALSE(Crypto::AesCbcZeroDecrypt(kNistKey, kNistIv, block.substr(0, 15)));
  EXPECT_FALSE(Crypto::AesCbcZeroDecrypt(kNistKey, kNistIv, block + "a"));
  EXPECT_FALSE(Crypto::AesCbcZeroDecrypt(kNistKey.substr(0, 16), kNistIv, block));
  EXPECT_FALSE(Crypto::AesCbcZeroDecrypt(kNistKey, "", block));
}

// Inputs of 0 to 6 bytes reach the three possible endings: no padding, one pad and two. The bytes
// FB FF split into the 6-bit values 62, 63 and 60, and 62 and 63 are the two places where the
// alphabets differ.
TEST(Base64, Rfc4648VectorsBothAlphabets) {
  struct Case {
    std::string bytes, standard, url;
  } cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foob", "Zm9vYg==", "Zm9vYg"},
      {"fooba", "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8=", "-_8"},
      {std::string("\0\0\0", 3), "AAAA", "AAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.standard);
    EXPECT_EQ(Crypto::Base64Encode(c.bytes), c.standard);
    EXPECT_EQ(Crypto::Base64UrlEncode(c.bytes), c.url);
    EXPECT_EQ(Crypto::Base64Decode(c.standard), c.bytes);
    EXPECT_EQ(Crypto::Base64UrlDecode(c.url), c.bytes);
    // The URL-safe decoder also takes the padded form.
    std::string urlPadded = c.url + std::string((4 - c.url.size() % 4) % 4, '=');
    // The outer % 4 in the padding count matters for whole groups: 2 characters get 2 pads and 3
    // get 1, but 4 would get 4 instead of 0 without it.
    EXPECT_EQ(Crypto::Base64UrlDecode(urlPadded), c.bytes);
  }
}

// Dropping 0, 1 or 2 leading bytes leaves 256, 255 or 254, with remainders 1, 0 and 2 modulo 3.
// The long input is thus encoded with two pads, none and one, and the bytes shift their place
// within the 3-byte groups.
TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (size_t cut = 0; cut < 3; ++cut) {
    std::string bytes = all.substr(cut);
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(bytes)), bytes);
    EXPECT_EQ(Crypto::Base64UrlDecode(Crypto::Base64UrlEncode(bytes)), bytes);
  }
}

// The rows on unused bits keep the encoding unique. "Zg==" is "f"; in "Zh==" the second character
// has the value 33, whose low four bits are 0001 and belong to no byte. Ignoring them would let
// two texts decode to the same value.
TEST(Base64, StrictDecodingRejectsMalformedText) {
  const char* badStandard[] = {
      "Zg",        // padding missing
      "Zg=",       // padding short
      "Z===",      // too much padding
      "Z",         // a lone character carries no byte
      "Zh==",      // non-zero unused bits
      "Zm9=",      // non-zero unused bits with one pad
      "Zm9v\n",    // whitespace
      "Zm 9v",     //
      "Zm=v",      // padding inside
      "Zg==Zg==",  // padding before the end
      "=Zm9",      //
      "-_8=",      // URL-safe characters
      "Zm9v====",  //
      "Zm9\x80",   // non-ASCII
  };
  for (const char* text : badStandard) EXPECT_FALSE(Crypto::Base64Decode(text)) << text;

  // Padding is optional here but must be complete if present: "Zg" and "Zg==" pass, "Zg=" does
  // not. "A" and "AAAAA" leave one character over, and "-_9" has non-zero unused bits.
  const char* badUrl[] = {"+/8", "-_8==", "A", "AAAAA", "-_9", "Zg=", "Zm 9v", "-_8=A"};
  for (const char* text : badUrl) EXPECT_FALSE(Crypto::Base64UrlDecode(text)) << text;
}

// The tag is 32 raw bytes, not text, so it goes through ToHex before the comparison. The last row
// requires an empty key to be accepted as a valid key.
TEST(HmacSha256, Rfc4231AndEmptyInputs) {
  struct Case {
    std::string key, data, tagHex;
  } cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const auto& c : cases) {
    std::string tag = Crypto::HmacSha256(c.key, c.data);
    EXPECT_EQ(tag.size(), 32u);
    EXPECT_EQ(Crypto::ToHex(tag), c.tagHex);
  }
  // Chains the two calls as for a signature in a URL: 32 bytes become 43 characters, without the
  // "=" that standard Base64 would add.
  EXPECT_EQ(Crypto::Base64UrlEncode(Crypto::HmacSha256("Jefe", "what do ya want for nothing?")),
            "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM");
}

// The padding is PKCS#7, so "abc" is filled with five bytes of value 5. ECB encrypts equal blocks
// equally, which is why the cipher text of "" is also the second block of the "12345678" row: both
// are a full block of padding.
TEST(DesEcb, KnownAnswersAndInverse) {
  struct Case {
    std::string key, plain, cipherHex;
  } cases[] = {
      {"12345678", "abc", "c24b98fad5c0580e"},
      // A whole block of input gets a whole block of padding.
      {"12345678", "12345678", "96d0028878d58c89feb959b7d4642fcb"},
      {"12345678", "", "feb959b7d4642fcb"},
      // Only the first 8 key bytes count.
      {"12345678 and more", "abc", "c24b98fad5c0580e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    auto cipher = Crypto::DesEcbEncrypt(c.key, c.plain);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Crypto::ToHex(*cipher), c.cipherHex);
    // Compares with the plain text itself, because PKCS#7 records how much to strip. A failed
    // decryption has no value and so differs even from the empty row.
    EXPECT_EQ(Crypto::DesEcbDecrypt(c.key, *cipher), c.plain);
  }
}

// An empty cipher text is refused here, unlike in the AES functions: PKCS#7 adds at least one
// byte, so even an empty message encrypts to 8 bytes. Lengths of 7 and 9 are not whole blocks.
TEST(DesEcb, RejectsShortKeysBadLengthsAndBadPadding) {
  std::string key = "12345678";
  EXPECT_FALSE(Crypto::DesEcbEncrypt("1234567", "abc"));
  EXPECT_FALSE(Crypto::DesEcbDecrypt("1234567", FromHex("c24b98fad5c0580e")));
  EXPECT_FALSE(Crypto::DesEcbDecrypt(key, ""));
  EXPECT_FALSE(Crypto::DesEcbDecrypt(key, FromHex("c24b98fad5c058")));
  EXPECT_FALSE(Crypto::DesEcbDecrypt(key, FromHex("c24b98fad5c0580e00")));
  // This block decrypts to "12345678": its last byte 0x38 is no PKCS#7 padding.
  EXPECT_FALSE(Crypto::DesEcbDecrypt(key, FromHex("96d0028878d58c89")));
  // The wrong key leaves garbage padding (almost surely; this pair is checked to).
  EXPECT_FALSE(Crypto::DesEcbDecrypt("87654321", FromHex("c24b98fad5c0580e")));
}

// The encryption comes first so that the legacy provider is in use when the default context is
// asked for DES. Without it, a null result would say nothing about whether loading the provider
// leaks into that context.
TEST(DesEcb, LegacyAlgorithmsStayOutOfTheDefaultContext) {
  ASSERT_TRUE(Crypto::DesEcbEncrypt("12345678", "abc"));
  EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
  EXPECT_EQ(des, nullptr) << "DES became reachable through the default library context";
  EVP_CIPHER_free(des);
}

// OPENSSL_MODULES names the folder where OpenSSL looks for provider modules, so it must be set
// before the first DES call. Both calls have to fail while the error is logged once. The child
// reports through its exit code, since a failed expectation there would not reach the parent.
TEST(DesEcbDeathTest, MissingLegacyModuleIsLoggedAndFailsSoftly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PastureTest::TempDir emptyModules;
  // The child is a fresh process, so the provider is loaded there for the first time and from the
  // empty folder.
  EXPECT_EXIT(
      {
        setenv("OPENSSL_MODULES", emptyModules.Path().c_str(), 1);
        Engine::LogCapture log;
        bool failedSoftly = !Crypto::DesEcbEncrypt("12345678", "abc") &&
                            !Crypto::DesEcbDecrypt("12345678", FromHex("c24b98fad5c0580e"));
        bool loggedOnce = log.Count("legacy provider", Engine::LogLevel::Error) == 1;
        std::_Exit(failedSoftly && loggedOnce ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The row with embedded NUL bytes differs after the NUL, so a comparison that treats the strings
// as C strings would wrongly call them equal.
TEST(ConstantTimeEquals, ComparesContentAndLength) {
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"", "", true},       {"abc", "abc", true}, {"abc", "abd", false},
      {"abc", "ab", false}, {"", "a", false},     {std::string("a\0b", 3), std::string("a\0c", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Crypto::ConstantTimeEquals(c.a, c.b), c.equal) << c.a << "/" << c.b;
}
