/*
 * Loads radio lists on a worker thread and turns their rows into actions. RequestLoad starts Run,
 * which calls Load, publishes the result under result_mutex, clears busy and then notifies the
 * host; Poll hands the result over once. ResolveRow maps a chosen row to a list to load or a
 * station to open, and the last two methods write a choice or an open parameter back into a
 * request. Where both mutexes are held, worker_mutex is taken first; Run itself locks only
 * result_mutex, so it can finish while another thread joins it under worker_mutex.
 */
#include "core/radio_controller.h"

#include <climits>
#include <exception>
#include <system_error>
#include <utility>

#include "core/network_address.h"
#include "core/playlist_documents.h"

namespace player_core {
namespace {

constexpr wchar_t kCatalogueName[] = L"TOLRadio.pls";

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Without either character find_first_of returns npos and substr keeps the whole text.
std::wstring CutAtQueryOrFragment(const std::wstring& location) {
  return location.substr(0, location.find_first_of(L"?#"));
}

// The file name of a URL without its query and fragment; the catalogue's name when none.
std::wstring UrlFileName(const RadioServices& services, const std::wstring& location) {
  const std::wstring name = services.FileName(CutAtQueryOrFragment(location));
  return name.empty() ? kCatalogueName : name;
}

bool EndsWithPls(const std::wstring& location) {
  const std::wstring cut = CutAtQueryOrFragment(location);
  return cut.size() >= 4 && EqualsIgnoringAsciiCase(std::wstring_view(cut).substr(cut.size() - 4), L".pls");
}

// The entries of a radio list. A radio list comes from the network, so only network
// addresses are kept: a list can never make the player open a local file or device.
std::vector<RadioPlsEntry> RadioEntries(const RadioServices& services, const std::vector<uint8_t>& bytes) {
  std::vector<RadioPlsEntry> entries = ParsePlsEntries(services.PlaylistCodec(), bytes);
  std::erase_if(entries, [](const RadioPlsEntry& e) { return !IsNetworkMediaAddress(e.file); });
  return entries;
}

// Every outcome, failures included, carries the request's id, row and day back to the caller; Load
// changes the day only after a new list has been stored.
RadioLoadResult StartResult(const RadioLoadRequest& request) {
  RadioLoadResult result;
  result.list_location = request.list_location.empty() ? kCatalogueName : request.list_location;
  result.station_row = request.station_row;
  result.last_update_day = request.last_update_day;
  result.request_id = request.request_id;
  return result;
}

RadioLoadResult Finish(RadioLoadResult result, RadioLoadStatus status) {
  result.status = status;
  return result;
}

}  // namespace

std::string UrlEncodeUtf8(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would index kHex out of bounds. Each byte is encoded by
  // itself: a space becomes %20, the byte 0xC5 becomes %C5.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

RadioController::RadioController(const RadioServices& services) : services(services) {}

RadioController::~RadioController() { Shutdown(); }

bool RadioController::RequestLoad(RadioLoadRequest request, std::function<void()> onDone) {
  std::lock_guard worker_lock(worker_mutex);
  if (busy.load()) return false;
  // A finished thread stays joinable, and assigning over a joinable std::thread terminates the
  // process. busy drops before the callback runs, so this may wait for the previous callback to
  // return.
  if (worker.joinable()) worker.join();
  {
    std::lock_guard result_lock(result_mutex);
    result = RadioLoadResult();
    // A previous result that was never polled is discarded here.
    result_ready = false;
  }
  cancel = false;
  // Set before the thread starts; set afterwards, it could overwrite the false from a quick Run
  // and block every later request.
  busy = true;
  try {
    worker = std::thread(&RadioController::Run, this, std::move(request), std::move(onDone));
  } catch (const std::system_error&) {
    busy = false;
    throw;
  }
  return true;
}

bool RadioController::Poll(RadioLoadResult* out) {
  if (out == nullptr) return false;
  std::lock_guard lock(result_mutex);
  if (!result_ready) return false;
  *out = std::move(result);
  result = RadioLoadResult();
  result_ready = false;
  return true;
}

void RadioController::Shutdown() {
  // Raised before joining, so that a running Load stops at its next check instead of completing
  // its remaining steps.
  cancel = true;
  std::lock_guard lock(worker_mutex);
  if (worker.joinable()) worker.join();
  busy = false;
}

void RadioController::Run(RadioLoadRequest request, std::function<void()> onDone) {
  RadioLoadResult loaded;
  try {
    loaded = Load(services, request, cancel);
  } catch (const std::exception&) {
    loaded = Finish(StartResult(request), RadioLoadStatus::StorageError);
  }
  {
    std::lock_guard lock(result_mutex);
    result = std::move(loaded);
    result_ready = true;
  }
  // Cleared only after the result is published, so whoever sees the worker idle can already poll.
  busy = false;
  // Runs on the worker thread without locks held. It must not call RequestLoad or Shutdown, since
  // both may join this same thread.
  if (onDone) {
    try {
      onDone();
    } catch (...) {
      // The notification is advisory (the host polls anyway); a failing one must not
      // take the worker thread, and with it the process, down.
    }
  }
}

// Reads the cached list first, downloads only when that is missing or out of date, and falls back
// to the cached entries, marked stale, when the refresh fails.
RadioLoadResult RadioController::Load(const RadioServices& services, const RadioLoadRequest& request,
                                      const std::atomic<bool>& cancel) {
  RadioLoadResult result = StartResult(request);
  if (request.settings_folder.empty() || request.today < 1 || request.today > 31)
    return Finish(std::move(result), RadioLoadStatus::BadRequest);

  const std::wstring cache_folder = services.JoinPath(request.settings_folder, L"Radio");
  if (cache_folder.empty()) return Finish(std::move(result), RadioLoadStatus::BadRequest);
  if (cancel) return Finish(std::move(result), RadioLoadStatus::Cancelled);
  if (!services.EnsureDirectory(cache_folder)) return Finish(std::move(result), RadioLoadStatus::StorageError);

  const std::wstring& location = result.list_location;
  const bool network = services.IsNetworkLocation(location);
  std::wstring cache_name = network ? UrlFileName(services, location) : services.FileName(location);
  if (cache_name.empty()) cache_name = kCatalogueName;
  const bool catalogue = EqualsIgnoringAsciiCase(cache_name, kCatalogueName);
  // Any letter case names the catalogue; on a case-sensitive file system it must still be
  // one cache file.
  if (catalogue) cache_name = kCatalogueName;
  // A list named "..", or anything else that is not one plain file name, has no cache
  // file inside the cache folder.
  const std::wstring cache_file = services.JoinPath(cache_folder, cache_name);
  if (cache_file.empty()) return Finish(std::move(result), RadioLoadStatus::BadRequest);

  // Stays empty for a list that is neither the catalogue nor a network address; such a list is
  // read from the cache folder only.
  std::wstring download_url;
  // The file name decides: a network list with the catalogue's name is fetched from the catalogue
  // address, not its own.
  if (catalogue) download_url = services.Utf8ToWide(BuildCatalogUrl(request));
  else if (network) download_url = location;

  std::vector<uint8_t> bytes;
  const bool cache_read = services.ReadFile(cache_file, &bytes);
  std::vector<RadioPlsEntry> entries = cache_read ? RadioEntries(services, bytes) : std::vector<RadioPlsEntry>();

  // The day is a day of the month and repeats, so an equal number is not enough and IsCacheFresh
  // must agree as well. With last update 14 and today 15 the list is fetched in any case.
  if (!download_url.empty() && (entries.empty() || request.last_update_day != request.today ||
                                !services.IsCacheFresh(cache_file))) {
    const bool downloaded = services.Download(download_url, &bytes, cancel);
    // Checked before the download's outcome, so a cancelled transfer is neither stored nor
    // reported as a failure.
    if (cancel) return Finish(std::move(result), RadioLoadStatus::Cancelled);
    if (downloaded) {
      std::vector<RadioPlsEntry> fresh = RadioEntries(services, bytes);
      // The cache is overwritten only by a list with at least one usable entry, so an error page
      // cannot replace a good copy. The day advances only here, so after a failure the next load
      // tries again.
      if (!fresh.empty() && services.WriteFile(cache_file, bytes)) {
        entries = std::move(fresh);
        result.last_update_day = request.today;
      } else if (entries.empty()) {
        return Finish(std::move(result), fresh.empty() ? RadioLoadStatus::ListEmpty : RadioLoadStatus::StorageError);
      } else {
        result.stale = true;
      }
    } else if (entries.empty()) {
      return Finish(std::move(result), catalogue ? RadioLoadStatus::CatalogueDownloadFailed
                                                 : RadioLoadStatus::ListDownloadFailed);
    } else {
      result.stale = true;
    }
  }

  // Reached with no entries only when there was no download address; a failed or empty download
  // has already returned above.
  if (entries.empty())
    return Finish(std::move(result), cache_read ? RadioLoadStatus::ListEmpty : RadioLoadStatus::ListUnreadable);
  if (cancel) return Finish(std::move(result), RadioLoadStatus::Cancelled);

  PlaylistItem navigation;
  navigation.show_glyph = true;
  if (catalogue) {
    navigation.title = L".";
  } else {
    navigation.title = L"..";
    navigation.location = kCatalogueName;
    navigation.back_to_catalogue = true;
  }
  // This row takes index 0, so the first entry of the list is row 1, and saved station rows count
  // it too.
  result.rows.push_back(std::move(navigation));
  for (RadioPlsEntry& entry : entries) {
    PlaylistItem row;
    row.location = std::move(entry.file);
    row.show_glyph = true;
    // Must follow the move into row.location, as entry.file no longer holds the address.
    row.opens_list = EndsWithPls(row.location);
    // Lists, and everything in the catalogue, are titled by file name; only stations inside a list
    // keep their own title.
    row.title = (row.opens_list || catalogue) ? UrlFileName(services, row.location) : std::move(entry.title);
    result.rows.push_back(std::move(row));
  }
  return Finish(std::move(result), RadioLoadStatus::Loaded);
}

std::string RadioController::BuildCatalogUrl(const RadioLoadRequest& request) {
  return std::string(kRadioCatalogueOrigin) + std::string(kRadioCataloguePath) +
         "?lang=" + UrlEncodeUtf8(request.ui_language.empty() ? "Polski" : request.ui_language) +
         "&syslang=" + UrlEncodeUtf8(request.system_language) + "&ver=" + UrlEncodeUtf8(request.version);
}

// Kind 1 asks for a list to be loaded, kind 2 for a station to be opened. An index out of range,
// or a row such as "." without a location, yields the default action.
RadioRowAction RadioController::ResolveRow(const std::vector<PlaylistItem>& rows, int row) {
  RadioRowAction action;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return action;
  const PlaylistItem& item = rows[static_cast<size_t>(row)];
  // Tested first because the ".." row also has a location and could otherwise be taken for a
  // station.
  if (item.back_to_catalogue) {
    action.kind = 1;
    action.location = kCatalogueName;
  } else if (item.opens_list) {
    action.kind = 1;
    action.location = item.location;
  } else if (!item.location.empty()) {
    action.kind = 2;
    action.row = row;
    action.location = item.location;
    action.title = item.title;
  }
  return action;
}

void RadioController::RecordStationOpened(const RadioRowAction& action, RadioLoadRequest* request) {
  if (action.kind != 2 || request == nullptr) return;
  request->station_row = action.row;
  if (request->list_location.empty()) request->list_location = kCatalogueName;
}

// "jazz.pls|12" sets the list and row 12, while "12" changes only the row. Text without leading
// digits reads as row 0.
void RadioController::ApplyOpenParameter(const std::wstring& parameter, RadioLoadRequest* request) {
  if (request == nullptr || parameter.empty()) return;
  // A decimal number as the C library reads it, saturated instead of overflowing.
  auto read_number = [](std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    // Digits stop adding up once the value exceeds INT_MAX, so it stays far inside long long
    // however long the text is; the final clamp then gives INT_MAX or INT_MIN.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
      if (value <= INT_MAX) value = value * 10 + (text[i] - L'0');
    if (negative) value = -value;
    return static_cast<int32_t>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
  };
  const size_t bar = parameter.find(L'|');
  if (bar == std::wstring::npos) {
    request->station_row = read_number(parameter);
  } else {
    request->list_location = parameter.substr(0, bar);
    request->station_row = read_number(std::wstring_view(parameter).substr(bar + 1));
  }
}

}  // namespace player_core
