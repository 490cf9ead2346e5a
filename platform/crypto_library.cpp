/*
 * Fills a table of libcrypto function pointers by symbol name, with LoadOnce running the filling.
 */
#include "platform/crypto_library.h"

#include "platform/loaded_library.h"

namespace player::platform {
namespace {

bool Load(CryptoLibrary& crypto) {
  const LoadedLibrary library("libcrypto.so.3");
  // The chain stops at the first name that does not resolve, so after false the later members were
  // not looked up.
  return library.Resolve("EVP_MD_CTX_new", crypto.md_ctx_new) &&
         library.Resolve("EVP_MD_CTX_free", crypto.md_ctx_free) && library.Resolve("EVP_md5", crypto.md5) &&
         library.Resolve("EVP_DigestInit_ex", crypto.digest_init) &&
         library.Resolve("EVP_DigestUpdate", crypto.digest_update) &&
         library.Resolve("EVP_DigestFinal_ex", crypto.digest_final);
}

}  // namespace

const CryptoLibrary* LoadCryptoLibrary() { return LoadOnce<CryptoLibrary, Load>(); }

}  // namespace player::platform
