#include "platform/md5.h"

#include <limits>
#include <new>
#include <openssl/evp.h>

namespace player::platform {
namespace {

// OpenSSL's EVP digest takes the place of the system MD5 of the original platform.
class EvpMd5 final : public Md5 {
 public:
  EvpMd5() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ == nullptr) throw std::bad_alloc();
    ok_ = EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) == 1;
  }
  ~EvpMd5() override { EVP_MD_CTX_free(ctx_); }
  EvpMd5(const EvpMd5&) = delete;
  EvpMd5& operator=(const EvpMd5&) = delete;

  bool Update(const void* data, size_t length) override {
    if (finished_) return false;
    if (length == 0) return true;
    if (data == nullptr || !ok_) return false;
    // Fed in pieces no larger than a 32-bit length, as the original platform required.
    constexpr size_t kPiece = std::numeric_limits<uint32_t>::max();
    const auto* p = static_cast<const unsigned char*>(data);
    while (length > 0) {
      const size_t n = length < kPiece ? length : kPiece;
      if (EVP_DigestUpdate(ctx_, p, n) != 1) return false;
      p += n;
      length -= n;
    }
    return true;
  }

  bool Finish(std::array<uint8_t, 16>& digest) override {
    if (finished_) return false;
    finished_ = true;
    unsigned int size = 0;
    unsigned char out[EVP_MAX_MD_SIZE];
    if (!ok_ || EVP_DigestFinal_ex(ctx_, out, &size) != 1 || size != digest.size()) return false;
    for (size_t i = 0; i < digest.size(); ++i) digest[i] = out[i];
    return true;
  }

 private:
  EVP_MD_CTX* ctx_;
  bool ok_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Md5> CreateMd5() { return std::make_unique<EvpMd5>(); }

}  // namespace player::platform
