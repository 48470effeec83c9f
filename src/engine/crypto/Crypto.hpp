#pragma once
// Cryptographic primitives over OpenSSL 3 libcrypto. Byte strings travel as std::string /
// std::string_view (any byte value, including NUL). Nothing here logs key material or data.
//
// Thread safety: every function may be called from any thread; the OpenSSL algorithm objects are
// fetched once and shared read-only.

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Crypto {

// MD5 digest of `data` as 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view data);

// AES-256-CBC with zero padding: the plain text is padded with 0 bytes up to a multiple of 16
// (nothing is added when it already is one; an empty plain text gives an empty cipher text).
// nullopt when the key is not 32 bytes or the IV not 16 bytes.
std::optional<std::string> AesCbcZeroEncrypt(std::string_view key32, std::string_view iv16, std::string_view plain);
// The inverse, without removing the padding (the zero bytes belong to the caller to strip).
// nullopt when the cipher text length is not a multiple of 16 or the key/IV sizes are wrong.
std::optional<std::string> AesCbcZeroDecrypt(std::string_view key32, std::string_view iv16, std::string_view cipher);

// Standard Base64 (RFC 4648 section 4) with '=' padding.
std::string Base64Encode(std::string_view bytes);
// Strict: nullopt on characters outside the alphabet (whitespace included), a length that is not a
// multiple of 4, misplaced or excess padding, or non-zero bits in the last character's unused part.
std::optional<std::string> Base64Decode(std::string_view text);
// URL-safe alphabet ('-' and '_'), no padding when encoding. Decoding accepts the text with or
// without its padding and is otherwise as strict as Base64Decode.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// HMAC-SHA256 of `data` under `key`: the raw 32-byte tag.
std::string HmacSha256(std::string_view key, std::string_view data);

// Single DES in ECB mode with PKCS#7 padding. The first 8 bytes of `key` are the DES key; nullopt
// when the key is shorter than 8 bytes, when decrypting a text whose length is not a positive
// multiple of 8 or whose padding is wrong, and when OpenSSL's legacy provider (which alone has
// single DES) cannot be loaded (logged once). The provider is loaded into a library context of its
// own, so the process-wide default context never offers legacy algorithms.
std::optional<std::string> DesEcbEncrypt(std::string_view key8, std::string_view plain);
std::optional<std::string> DesEcbDecrypt(std::string_view key8, std::string_view cipher);

// Compares in time that depends only on the lengths (for tags and signatures).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Lowercase hexadecimal form of bytes (for digests and diagnostics).
std::string ToHex(std::string_view bytes);

}  // namespace Engine::Crypto
