/*
 * Finds the code set of the user's locale and converts bytes between code sets with iconv. A
 * conversion runs in two steps over one growing buffer, first the input and then the flush of the
 * shift state, and the caller's vector is filled only when both succeed.
 */
#include "platform/locale_transcoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>

namespace player::platform {
namespace {

constexpr size_t kFailed = static_cast<size_t>(-1);

// Runs one iconv step, doubling the output whenever it is full. False on any other error.
bool Convert(iconv_t cd, char** in, size_t* in_left, std::vector<uint8_t>& buffer,
             size_t& written) {
  for (;;) {
    // Worked out anew each round, because the resize below may move the buffer.
    char* out = reinterpret_cast<char*>(buffer.data() + written);
    size_t out_left = buffer.size() - written;
    const size_t result = iconv(cd, in, in_left, &out, &out_left);
    written = buffer.size() - out_left;
    // Any other result counts characters converted irreversibly, which is still a success.
    if (result != kFailed) return true;
    if (errno != E2BIG) return false;
    // iconv has already moved in and in_left past what it converted, so the next round resumes
    // there.
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string UserLocaleCodeSet() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return {};
  const char* name = nl_langinfo_l(CODESET, locale);
  // Copied before freelocale, since the name may belong to the locale object.
  std::string code_set = name != nullptr ? name : "";
  freelocale(locale);
  return code_set;
}

bool TranscodeBytes(const std::string& from_code_set, const std::string& to_code_set,
                    const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (from_code_set.empty() || to_code_set.empty() || (data == nullptr && size != 0)) return false;
  const iconv_t cd = iconv_open(to_code_set.c_str(), from_code_set.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Never empty, so that doubling can grow it; 10 bytes of input start with 72.
  std::vector<uint8_t> buffer(std::max<size_t>(64, 4 * size + 32));
  size_t written = 0;
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
  size_t in_left = size;
  // A null input flushes the converter's shift state.
  const bool ok = Convert(cd, &in, &in_left, buffer, written) &&
                  Convert(cd, nullptr, nullptr, buffer, written);
  iconv_close(cd);
  if (!ok) return false;
  buffer.resize(written);
  *out = std::move(buffer);
  return true;
}

}  // namespace player::platform
