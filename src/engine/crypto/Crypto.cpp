/*
 * Wraps OpenSSL 3 for hashing, HMAC and block ciphers, and converts bytes to and from Base64 and
 * hexadecimal. The public functions borrow algorithm objects from two statics built on first use:
 * one over the default library context, one over a private context for DES. AES and DES share one
 * cipher routine that relies on its callers for correct key and IV lengths. The two Base64 forms
 * share an encoder and a decoder, and differ by alphabet and padding rule.
 */
#include "engine/crypto/Crypto.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/log/Log.hpp"

namespace Engine::Crypto {
namespace {

// EVP lengths are ints; refuse anything that could overflow them (padding included).
constexpr size_t kMaxCipherInput = static_cast<size_t>(INT_MAX) - 64;

const unsigned char* Bytes(std::string_view s) {
  // EVP treats a null pointer as "no data / keep the previous key"; give it a real address even
  // for an empty view.
  static const unsigned char kEmpty = 0;
  return s.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(s.data());
}

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Takes the oldest entry of this thread's error queue and drops the rest, so a later failure is
// not explained by a stale error.
std::string TakeOpenSslError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "no OpenSSL error reported";
  std::array<char, 256> buf{};
  ERR_error_string_n(code, buf.data(), buf.size());
  return buf.data();
}

// Implicit fetches (EVP_md5() and friends) look the algorithm up on every use in OpenSSL 3, which
// costs more than hashing a short key; fetch once and share.
struct DefaultAlgorithms {
  EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  EVP_CIPHER* aes256cbc = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);

  DefaultAlgorithms() {
    // Runs after the three fetches above. A missing algorithm stays null, and the functions that
    // use it test for that.
    if (!md5 || !aes256cbc || !hmac) {
      Log::Error("crypto: the OpenSSL default provider lacks MD5, AES-256-CBC or HMAC ({})", TakeOpenSslError());
    }
  }
  ~DefaultAlgorithms() {
    EVP_MD_free(md5);
    EVP_CIPHER_free(aes256cbc);
    EVP_MAC_free(hmac);
  }
  DefaultAlgorithms(const DefaultAlgorithms&) = delete;
  DefaultAlgorithms& operator=(const DefaultAlgorithms&) = delete;
};

const DefaultAlgorithms& Algorithms() {
  static const DefaultAlgorithms algorithms;
  return algorithms;
}

// Single DES exists only in the legacy provider. Loading that provider into the default context
// would make every legacy algorithm available to the whole process (and to TLS); a private
// context keeps it confined to this one cipher.
struct LegacyDes {
  OSSL_LIB_CTX* ctx = nullptr;
  OSSL_PROVIDER* defaultProvider = nullptr;
  OSSL_PROVIDER* legacyProvider = nullptr;
  EVP_CIPHER* desEcb = nullptr;

  LegacyDes() {
    ctx = OSSL_LIB_CTX_new();
    if (!ctx) {
      Log::Error("crypto: cannot create an OpenSSL library context for DES ({})", TakeOpenSslError());
      return;
    }
    defaultProvider = OSSL_PROVIDER_load(ctx, "default");
    legacyProvider = OSSL_PROVIDER_load(ctx, "legacy");
    if (!legacyProvider) {
      const char* env = std::getenv("OPENSSL_MODULES");
      std::string dir = env && *env ? env : OPENSSL_info(OPENSSL_INFO_MODULES_DIR);
      Log::Error("crypto: cannot load the OpenSSL legacy provider (legacy.so in {}): {}; DES is unavailable", dir,
                 TakeOpenSslError());
      return;
    }
    desEcb = EVP_CIPHER_fetch(ctx, "DES-ECB", nullptr);
    if (!desEcb) Log::Error("crypto: the OpenSSL legacy provider has no DES-ECB ({})", TakeOpenSslError());
  }
  ~LegacyDes() {
    // Teardown runs backwards: the cipher first, then the providers, and last the context that
    // holds them. The null checks cover a constructor that returned early.
    EVP_CIPHER_free(desEcb);
    if (legacyProvider) OSSL_PROVIDER_unload(legacyProvider);
    if (defaultProvider) OSSL_PROVIDER_unload(defaultProvider);
    OSSL_LIB_CTX_free(ctx);
  }
  LegacyDes(const LegacyDes&) = delete;
  LegacyDes& operator=(const LegacyDes&) = delete;
};

const EVP_CIPHER* DesEcbCipher() {
  // Built at the first DES call, so a process without DES loads no legacy provider. A failed load
  // is kept too: it is not tried again.
  static const LegacyDes des;
  return des.desEcb;
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// One pass of a block cipher. `padding` selects PKCS#7 (OpenSSL's own) or none.
std::optional<std::string> RunCipher(const EVP_CIPHER* cipher, bool encrypt, std::string_view key, std::string_view iv,
                                     std::string_view input, bool padding) {
  // A null cipher means that its fetch failed earlier. The size limit makes the cast to int below
  // valid.
  if (!cipher || input.size() > kMaxCipherInput) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  // The ECB callers pass no IV and get a null pointer here; the CBC callers have already checked
  // for 16 bytes.
  const unsigned char* ivBytes = iv.empty() ? nullptr : Bytes(iv);
  // EVP reads as many key bytes as the cipher needs without knowing the view's length, so callers
  // must check it. Padding is on by default and has to be switched off explicitly for zero-padded
  // AES.
  if (EVP_CipherInit_ex2(ctx.get(), cipher, Bytes(key), ivBytes, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  std::string out(input.size() + 2 * EVP_MAX_BLOCK_LENGTH, '\0');
  int written = 0;
  int finalWritten = 0;
  // Final appends after what Update wrote. With padding on, decryption finds wrong padding in
  // Final; with padding off, Final fails if the input was not whole blocks.
  if (EVP_CipherUpdate(ctx.get(), Bytes(out), &written, Bytes(input), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), Bytes(out) + written, &finalWritten) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
  return out;
}

// ---- Base64 ----

constexpr std::string_view kStdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps each possible byte to its 6-bit value, or to -1 when it is not in the alphabet. '=' maps to
// -1 as well, so padding in the middle of a text is refused.
struct ReverseTable {
  std::array<signed char, 256> value{};
  constexpr explicit ReverseTable(std::string_view alphabet) {
    for (auto& v : value) v = -1;
    for (size_t i = 0; i < alphabet.size(); ++i)
      value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  }
};

constexpr ReverseTable kStdReverse{kStdAlphabet};
constexpr ReverseTable kUrlReverse{kUrlAlphabet};

std::string Encode64(std::string_view in, std::string_view alphabet, bool pad) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  // Without the unsigned cast, a byte above 0x7F could sign-extend and overwrite the bits of its
  // neighbours.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
  for (; i + 3 <= in.size(); i += 3) {
    // Packs 24 bits and cuts them into four 6-bit indices: "Man" is 0x4D616E, giving 19, 22, 5, 46
    // and so "TWFu".
    uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  size_t rest = in.size() - i;
  if (rest == 1) {
    // 8 bits fill two characters, the second completed with zero bits: "M" gives "TQ" and, with
    // padding, "TQ==".
    uint32_t v = byte(i) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

std::optional<std::string> Decode64(std::string_view in, const ReverseTable& table, bool paddingRequired) {
  size_t padCount = 0;
  while (padCount < in.size() && in[in.size() - 1 - padCount] == '=') ++padCount;
  if (padCount > 2) return std::nullopt;
  // Padded text (always for the standard form, optionally for the URL-safe one) comes in whole quads.
  if ((paddingRequired || padCount > 0) && in.size() % 4 != 0) return std::nullopt;
  std::string_view body = in.substr(0, in.size() - padCount);
  size_t tail = body.size() % 4;
  // One leftover character carries 6 bits, too few for a byte.
  if (tail == 1) return std::nullopt;

  std::string out;
  out.reserve(body.size() / 4 * 3 + 2);
  auto sextet = [&](size_t k, uint32_t& v) {
    signed char s = table.value[static_cast<unsigned char>(body[k])];
    if (s < 0) return false;
    v = (v << 6) | static_cast<uint32_t>(s);
    return true;
  };
  size_t i = 0;
  for (; i + 4 <= body.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      if (!sextet(i + k, v)) return std::nullopt;
    }
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
  }
  if (tail > 0) {
    uint32_t v = 0;
    for (size_t k = 0; k < tail; ++k) {
      if (!sextet(i + k, v)) return std::nullopt;
    }
    // The bits below the last whole byte must be zero, so every byte string has one encoding.
    if (tail == 2) {
      // 12 bits hold one byte and 4 spare bits: "TQ" gives 0x4D0 and the byte 0x4D, while "TR"
      // gives 0x4D1 and is refused.
      if (v & 0xF) return std::nullopt;
      out += static_cast<char>((v >> 4) & 0xFF);
    } else {
      if (v & 0x3) return std::nullopt;
      out += static_cast<char>((v >> 10) & 0xFF);
      out += static_cast<char>((v >> 2) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string ToHex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string Md5Hex(std::string_view data) {
  const EVP_MD* md5 = Algorithms().md5;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  // Failure comes back as an empty string, which callers can tell from a digest by its length.
  if (!md5 || EVP_Digest(Bytes(data), data.size(), digest.data(), &size, md5, nullptr) != 1) {
    ERR_clear_error();
    Log::Error("crypto: MD5 failed");
    return {};
  }
  return ToHex(std::string_view(reinterpret_cast<const char*>(digest.data()), size));
}

std::optional<std::string> AesCbcZeroEncrypt(std::string_view key32, std::string_view iv16, std::string_view plain) {
  if (key32.size() != 32 || iv16.size() != 16 || plain.size() > kMaxCipherInput) return std::nullopt;
  if (plain.empty()) return std::string();
  std::string padded(plain);
  // 17 bytes grow to (17 + 15) / 16 * 16 = 32, while 16 stay 16. Zero bytes that ended the plain
  // text cannot be told from this padding afterwards.
  padded.resize((plain.size() + 15) / 16 * 16, '\0');
  // OpenSSL's own padding is off; otherwise it would add a further 16-byte block.
  return RunCipher(Algorithms().aes256cbc, true, key32, iv16, padded, false);
}

std::optional<std::string> AesCbcZeroDecrypt(std::string_view key32, std::string_view iv16, std::string_view cipher) {
  if (key32.size() != 32 || iv16.size() != 16 || cipher.size() % 16 != 0) return std::nullopt;
  if (cipher.empty()) return std::string();
  // With no padding to check, a wrong key yields meaningless bytes, not nullopt.
  return RunCipher(Algorithms().aes256cbc, false, key32, iv16, cipher, false);
}

std::string Base64Encode(std::string_view bytes) { return Encode64(bytes, kStdAlphabet, true); }
std::optional<std::string> Base64Decode(std::string_view text) { return Decode64(text, kStdReverse, true); }
std::string Base64UrlEncode(std::string_view bytes) { return Encode64(bytes, kUrlAlphabet, false); }
std::optional<std::string> Base64UrlDecode(std::string_view text) { return Decode64(text, kUrlReverse, false); }

std::string HmacSha256(std::string_view key, std::string_view data) {
  EVP_MAC* mac = Algorithms().hmac;
  EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
  if (!ctx) {
    Log::Error("crypto: HMAC is unavailable");
    return {};
  }
  // The parameter holds a non-const pointer to this text, not a copy, so the array must live until
  // the init call is over.
  char digestName[] = "SHA256";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                         OSSL_PARAM_construct_end()};
  std::string out(EVP_MAX_MD_SIZE, '\0');
  size_t size = 0;
  // An empty key still gets a real address, since a null pointer would mean that no key is given.
  bool ok = EVP_MAC_init(ctx, Bytes(key), key.size(), params) == 1 &&
            EVP_MAC_update(ctx, Bytes(data), data.size()) == 1 &&
            EVP_MAC_final(ctx, Bytes(out), &size, out.size()) == 1;
  EVP_MAC_CTX_free(ctx);
  if (!ok) {
    Log::Error("crypto: HMAC-SHA256 failed ({})", TakeOpenSslError());
    return {};
  }
  out.resize(size);
  return out;
}

std::optional<std::string> DesEcbEncrypt(std::string_view key8, std::string_view plain) {
  if (key8.size() < 8) return std::nullopt;
  // PKCS#7 adds at least one byte: 8 bytes of plain text become 16, and an empty one becomes 8.
  return RunCipher(DesEcbCipher(), true, key8.substr(0, 8), {}, plain, true);
}

std::optional<std::string> DesEcbDecrypt(std::string_view key8, std::string_view cipher) {
  if (key8.size() < 8 || cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  return RunCipher(DesEcbCipher(), false, key8.substr(0, 8), {}, cipher, true);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // CRYPTO_memcmp reads all the bytes wherever the first difference is. Two empty views are equal
  // without passing on their possibly null pointers.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Engine::Crypto
