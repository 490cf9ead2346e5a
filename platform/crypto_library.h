// OpenSSL's libcrypto, loaded at the first digest instead of with the program: a player that
// opens nothing never uses it, and linked it is 1.4 MB resident from the start. The functions
// the MD5 calls.
#pragma once

#include <openssl/evp.h>

namespace player::platform {

struct CryptoLibrary {
  decltype(&::EVP_MD_CTX_new) md_ctx_new;
  decltype(&::EVP_MD_CTX_free) md_ctx_free;
  decltype(&::EVP_md5) md5;
  decltype(&::EVP_DigestInit_ex) digest_init;
  decltype(&::EVP_DigestUpdate) digest_update;
  decltype(&::EVP_DigestFinal_ex) digest_final;
};

// Loads libcrypto once per process and keeps it; null when it or one of its functions is
// missing. Any thread.
const CryptoLibrary* LoadCryptoLibrary();

}  // namespace player::platform
