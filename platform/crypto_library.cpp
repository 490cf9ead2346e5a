#include "platform/crypto_library.h"

#include <dlfcn.h>

namespace player::platform {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool Load(CryptoLibrary& crypto) {
  // Never let go: its global state lives as long as the process.
  void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Resolve(library, "EVP_MD_CTX_new", crypto.md_ctx_new) &&
         Resolve(library, "EVP_MD_CTX_free", crypto.md_ctx_free) && Resolve(library, "EVP_md5", crypto.md5) &&
         Resolve(library, "EVP_DigestInit_ex", crypto.digest_init) &&
         Resolve(library, "EVP_DigestUpdate", crypto.digest_update) &&
         Resolve(library, "EVP_DigestFinal_ex", crypto.digest_final);
}

}  // namespace

const CryptoLibrary* LoadCryptoLibrary() {
  static CryptoLibrary crypto{};
  static const bool loaded = Load(crypto);
  return loaded ? &crypto : nullptr;
}

}  // namespace player::platform
