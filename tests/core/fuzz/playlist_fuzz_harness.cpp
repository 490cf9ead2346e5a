/*
 * Runs one fuzz input through the playlist parsers, the location helpers and the radio list
 * loader, and aborts when a result breaks a checked rule. The same bytes serve in turn as a
 * playlist document, as a base address plus an entry, and as both the cache file and the download
 * of a radio service. That service takes its cache and write outcomes from the input length, so
 * they repeat when the input is replayed.
 */
#include "tests/core/fuzz/playlist_fuzz_harness.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/network_address.h"
#include "core/playlist_documents.h"
#include "core/radio_controller.h"
#include "tests/core/fake_playlist_services.h"

namespace test {
namespace {

// Radio services whose cache file holds the input and whose download gives it too.
class InputRadioServices final : public player_core::RadioServices {
 public:
  explicit InputRadioServices(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const player_core::PlaylistServices& PlaylistCodec() const override { return codec_; }
  std::string WideToUtf8(const std::wstring& text) const override { return vlc_lib::platform::WideToUtf8(text); }
  std::wstring Utf8ToWide(const std::string& text) const override { return vlc_lib::platform::Utf8ToWide(text.c_str()); }
  bool IsNetworkLocation(const std::wstring& location) const override { return FakePlaylistServices::HasScheme(location); }
  std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) const override {
    // Names that are empty, step to another folder or contain a slash yield an empty path instead
    // of a joined one.
    if (name.empty() || name == L"." || name == L".." || name.find(L'/') != std::wstring::npos) return L"";
    return folder + L"/" + name;
  }
  std::wstring FileName(const std::wstring& location) const override {
    const size_t at = location.find_last_of(L"/\\");
    return at == std::wstring::npos ? location : location.substr(at + 1);
  }
  bool EnsureDirectory(const std::wstring&) const override { return true; }
  // Parity and divisibility by three combine freely, so length alone picks the path: 6 bytes mean
  // a fresh cache and failing writes, 7 bytes a stale cache and working writes.
  bool IsCacheFresh(const std::wstring&) const override { return bytes_.size() % 2 == 0; }
  bool ReadFile(const std::wstring&, std::vector<uint8_t>* bytes) const override {
    *bytes = bytes_;
    // Empty input doubles as the failed read, and likewise as the failed download below.
    return !bytes_.empty();
  }
  bool WriteFile(const std::wstring&, const std::vector<uint8_t>&) const override { return bytes_.size() % 3 != 0; }
  bool Download(const std::wstring&, std::vector<uint8_t>* bytes, const std::atomic<bool>&) const override {
    *bytes = bytes_;
    return !bytes_.empty();
  }

 private:
  FakePlaylistServices codec_;
  std::vector<uint8_t> bytes_;
};

void Check(bool condition) {
  // Unlike `assert`, this also stops the run in builds that define NDEBUG.
  if (!condition) std::abort();
}

}  // namespace

void RunPlaylistFuzzInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  FakePlaylistServices services;
  services.files = {L"/m/a.mp3", L"/m/b.mkv"};
  for (const wchar_t* location : {L"/m/list.pls", L"/m/list.m3u", L"http://h/d/list.pls", L"https://h/l.m3u"}) {
    std::vector<player_core::PlaylistItem> items;
    player_core::ParsePlaylistBytes(services, location, bytes, &items);
    // The limit of 9999 items is checked for the .pls locations only; .m3u lists are exempt.
    Check(items.size() <= 9999 || std::wstring(location).ends_with(L".m3u"));
    const bool network = std::wstring(location).find(L"://") != std::wstring::npos;
    // A list that came from the network may yield only network addresses, so it cannot name a
    // local file.
    for (const auto& item : items) Check(!network || player_core::IsNetworkMediaAddress(item.location));
  }
  Check(player_core::ParsePlsEntries(services, bytes).size() <= 9999);

  // The input split in two as a document URL and an entry.
  const std::string text(bytes.begin(), bytes.end());
  // The cut can fall inside a multi-byte character, which gives the conversions malformed text on
  // both sides. Passing `c_str()` also ends each half at its first zero byte.
  const size_t half = text.size() / 2;
  const std::wstring base = vlc_lib::platform::Utf8ToWide(text.substr(0, half).c_str());
  const std::wstring entry = vlc_lib::platform::Utf8ToWide(text.substr(half).c_str());
  player_core::ResolveRemotePlaylistLocation(base, entry);
  // A fixed, well-formed base lets the entry be resolved even when the first half of the input is
  // no address.
  player_core::ResolveRemotePlaylistLocation(L"http://host/a/b/list.pls", entry);
  player_core::HasLocationExtension(base, L".pls");
  player_core::IsSupportedPlaylistMediaPath(entry);

  InputRadioServices radio(bytes);
  std::atomic<bool> cancel{false};
  player_core::RadioLoadRequest request;
  request.settings_folder = L"/settings";
  // Gives a day from 1 to 31: a size of 30 gives 31, and a size of 31 wraps to 1.
  request.today = 1 + static_cast<int>(size % 31);
  for (const std::wstring& list : {std::wstring(), std::wstring(L"http://h/rock.pls"), entry}) {
    request.list_location = list;
    const auto result = player_core::RadioController::Load(radio, request, cancel);
    // Row 0 is left out of the check; each later row must hold a network address.
    for (size_t i = 1; i < result.rows.size(); ++i) Check(player_core::IsNetworkMediaAddress(result.rows[i].location));
  }
}

}  // namespace test
