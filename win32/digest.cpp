/*
 * Computes the SHA-256 digest of a byte string with CryptoAPI and returns it as 64 lowercase hex
 * digits. A verify-only provider context is acquired, a hash object is made from it, the bytes are
 * fed in pieces, and the 32-byte value is read back. Each handle is held by a UniqueHandle, so the
 * hash is destroyed before the provider is released, whether the function returns or throws. Every
 * failing call throws through ThrowSystemError with the same message and the system's error code.
 */
#include "win32/digest.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <algorithm>

#include "win32/handle.h"
#include "win32/system_error.h"

namespace win32 {
namespace {

struct ProviderTraits {
  using Value = HCRYPTPROV;
  static Value None() { return 0; }
  static void Close(Value value) { CryptReleaseContext(value, 0); }
};
struct HashTraits {
  using Value = HCRYPTHASH;
  static Value None() { return 0; }
  static void Close(Value value) { CryptDestroyHash(value); }
};

constexpr char kFailure[] = "无法检查安装程序文件是否完整";

}  // namespace

std::string Sha256(std::string_view bytes) {
  HCRYPTPROV provider_value = 0;
  // The AES provider is the one that offers SHA-256 on every system since Windows XP SP3.
  if (!CryptAcquireContextW(&provider_value, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
    ThrowSystemError(kFailure, GetLastError());
  const UniqueHandle<ProviderTraits> provider(provider_value);
  HCRYPTHASH hash_value = 0;
  if (!CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, &hash_value))
    ThrowSystemError(kFailure, GetLastError());
  const UniqueHandle<HashTraits> hash(hash_value);
  while (!bytes.empty()) {
    // CryptHashData takes a DWORD length, so the input goes in pieces of at most 1 << 24 bytes: 40
    // MiB goes in as 16, 16 and 8 MiB. Empty input skips the loop and yields the digest of no
    // data.
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 24));
    if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(bytes.data()), piece, 0))
      ThrowSystemError(kFailure, GetLastError());
    bytes.remove_prefix(piece);
  }
  BYTE digest[32];
  DWORD size = sizeof digest;
  if (!CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &size, 0) || size != sizeof digest)
    ThrowSystemError(kFailure, GetLastError());
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Each byte gives two digits, high nibble first: 0xA7 becomes "a7".
  for (BYTE byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace win32
