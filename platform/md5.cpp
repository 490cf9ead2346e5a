#include "platform/md5.h"

#include <limits>
#include <new>

#include "platform/crypto_library.h"

namespace player::platform {
namespace {

// OpenSSL's EVP digest takes the place of the system MD5 of the original platform. Without the
// library every digest fails, as a library failure does.
class EvpMd5 final : public Md5 {
 public:
  EvpMd5() : crypto_(LoadCryptoLibrary()), ctx_(crypto_ != nullptr ? crypto_->md_ctx_new() : nullptr) {
    if (crypto_ == nullptr) return;
    if (ctx_ == nullptr) throw std::bad_alloc();
    ok_ = crypto_->digest_init(ctx_, crypto_->md5(), nullptr) == 1;
  }
  ~EvpMd5() override {
    if (crypto_ != nullptr) crypto_->md_ctx_free(ctx_);
  }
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
      if (crypto_->digest_update(ctx_, p, n) != 1) return false;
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
    if (!ok_ || crypto_->digest_final(ctx_, out, &size) != 1 || size != digest.size()) return false;
    for (size_t i = 0; i < digest.size(); ++i) digest[i] = out[i];
    return true;
  }

 private:
  const CryptoLibrary* const crypto_;
  EVP_MD_CTX* ctx_;
  bool ok_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Md5> CreateMd5() { return std::make_unique<EvpMd5>(); }

}  // namespace player::platform
