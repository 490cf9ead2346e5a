/*
 * Runs one input through the OpenSubtitles reply readers and the file name parser, and aborts when
 * a result breaks its rules. The readers need a platform object, so a minimal one converts text
 * for real and answers everything else with fixed or empty values, without network or disk.
 */
#include "tests/subtitles/fuzz/opensubtitles_reply_fuzz_harness.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/strict_utf8.h"
#include "subtitles/opensubtitles_xmlrpc.h"

namespace test {
namespace {

using player::core::subtitle_services::SubtitlePlatformServices;

// The text operations the reader uses; the rest is never reached.
class TextOnlyPlatform : public SubtitlePlatformServices {
 public:
  player::platform::HttpResponse SendHttpRequest(const player::platform::HttpRequest&) const override { return {}; }
  std::string WideToUtf8(const std::wstring& text) const override { return vlc_lib::platform::WideToUtf8(text); }
  std::wstring Utf8ToWide(const std::string& text) const override {
    return vlc_lib::platform::Utf8ToWide(text.c_str());
  }
  // Uses the fallback name and turns to the code only when that name is empty, so a language with
  // either one still gets a name.
  std::wstring LocalizedLanguageName(const std::string& code, const std::string& fallback) const override {
    const std::wstring name = Utf8ToWide(fallback);
    return name.empty() ? Utf8ToWide(code) : name;
  }
  std::string SystemIso639Language() const override { return "pl"; }
  bool IsSystemLanguagePolish() const override { return true; }
  std::wstring AnsiBytesToWide(const uint8_t*, size_t) const override { return {}; }
  std::vector<uint8_t> WideToAnsiBytes(const std::wstring&) const override { return {}; }
  bool ReadWholeFile(const std::wstring&, uint64_t, std::vector<uint8_t>*) const override { return false; }
  bool CanWriteSubtitleInBackground() const override { return false; }
  bool StoreSubtitleFile(const std::wstring&, std::wstring*, const std::vector<uint8_t>&) const override {
    return false;
  }
  bool WriteSubtitleFile(const std::wstring&, const std::wstring&, const std::vector<uint8_t>&) const override {
    return false;
  }
  bool DecodeBase64(const std::string&, std::vector<uint8_t>*) const override { return false; }
};

}  // namespace

void RunOpenSubtitlesReplyFuzzInput(const uint8_t* data, size_t size) {
  namespace xmlrpc = player::core::subtitle_services::opensubtitles_xmlrpc;
  // One object serves all runs; it has no state, so no input can influence the next.
  static const TextOnlyPlatform platform;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The parity of the length picks the year, so the fuzzer reaches both settings without spending
  // input bytes: 10 bytes give 2010, 11 bytes give 0.
  for (const auto& hit : xmlrpc::ReadSearchHits(text, size % 2 == 0 ? 2010 : 0, platform)) {
    if (hit.download_link.empty()) std::abort();
  }
  const std::string status = xmlrpc::ExtractXmlRpcField(text, "status");
  if (status.size() > size) std::abort();
  std::wstring name;
  // Each byte becomes one character from 0 to 255. Without the cast through unsigned char, a byte
  // such as 0xB1 could turn into a negative value. The cut at 4096 bounds the work for each input.
  for (const char c : text.substr(0, 4096)) name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  const opensubtitles::NameQuery query = opensubtitles::ParseNameQuery(name);
  if (query.season < -1 || query.season > 99 || query.episode < -1 || query.episode > 99) std::abort();
}

}  // namespace test
