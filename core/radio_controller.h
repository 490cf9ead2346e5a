// The internet radio catalogue: loads one radio list (the catalogue or a station list)
// on a worker thread, keeps a cached copy of every list, and turns entries into the list
// panel's rows. The host builds requests and polls for results on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/playlist_item.h"
#include "core/radio_services.h"

namespace player_core {

// Scheme and host of the maker's radio catalogue service; the one place that names it.
inline constexpr std::string_view kRadioCatalogueOrigin = "https://radio.tolvane.pl";
inline constexpr std::string_view kRadioCataloguePath = "/TOLForm/Radio/radio.php";

// Built on the main thread and moved to the worker.
struct RadioLoadRequest {
  std::wstring settings_folder;  // the cache folder "Radio" is made inside it
  std::wstring list_location;    // URL or file path; empty means the catalogue
  std::string ui_language;       // UTF-8 name of the UI language
  std::string system_language;   // UTF-8
  std::string version;           // "V10.0"
  int32_t station_row = 0;
  int32_t last_update_day = -1;  // day of the month of the last successful download, -1 none
  int32_t today = 0;             // local day of the month, 1..31
  uint64_t request_id = 0;       // copied into the result
};

enum class RadioLoadStatus : int32_t {
  Loaded = 0,
  BadRequest = 1,               // no settings folder, `today` out of range, no usable cache path
  StorageError = 2,             // the cache cannot be made or written; or the load failed
  CatalogueDownloadFailed = 3,  // and no cached copy
  ListDownloadFailed = 4,       // and no cached copy
  ListUnreadable = 5,           // nothing to download and no readable cached copy
  ListEmpty = 6,
  Cancelled = 7,
};

struct RadioLoadResult {
  bool stale = false;  // rows from the cache because refreshing failed
  RadioLoadStatus status = RadioLoadStatus::BadRequest;
  std::vector<PlaylistItem> rows;  // navigation row first; empty unless Loaded
  std::wstring list_location;      // the request's, or "TOLRadio.pls" when that was empty
  int32_t station_row = 0;
  int32_t last_update_day = -1;    // the request's, or `today` after a successful download
  uint64_t request_id = 0;
};

// What a click on a radio row means: 0 nothing, 1 open a list, 2 open a station.
struct RadioRowAction {
  int32_t kind = 0;
  int32_t row = -1;
  std::wstring location;
  std::wstring title;
};

class RadioController {
 public:
  // Borrows the services; they must outlive the controller.
  explicit RadioController(const RadioServices& services);
  ~RadioController();  // Shutdown
  RadioController(const RadioController&) = delete;
  RadioController& operator=(const RadioController&) = delete;

  // Starts a load on the worker; false while one runs. `onDone` (may be empty) runs on
  // the worker after the result is ready. Throws what starting a thread throws.
  bool RequestLoad(RadioLoadRequest request, std::function<void()> onDone);
  // Moves a finished result into `out`; false for a null `out` or nothing ready.
  bool Poll(RadioLoadResult* out);
  bool IsBusy() const { return busy.load(); }
  // Cancels the running load (a download gives up within about a second) and joins.
  void Shutdown();

  // The whole load, synchronous; `cancel` is looked at between steps and during the download.
  static RadioLoadResult Load(const RadioServices& services, const RadioLoadRequest& request,
                              const std::atomic<bool>& cancel);
  // The catalogue URL (UTF-8) with the languages and version in its query.
  static std::string BuildCatalogUrl(const RadioLoadRequest& request);
  static RadioRowAction ResolveRow(const std::vector<PlaylistItem>& rows, int row);
  // For a station (kind 2): the request's station row and list; `request` may be null.
  static void RecordStationOpened(const RadioRowAction& action, RadioLoadRequest* request);
  // "list|row" or "row"; `request` may be null. No caller in the player.
  static void ApplyOpenParameter(const std::wstring& parameter, RadioLoadRequest* request);

 private:
  void Run(RadioLoadRequest request, std::function<void()> onDone);

  const RadioServices& services;
  std::mutex worker_mutex;  // serialises starting and joining
  std::thread worker;
  std::atomic<bool> busy{false};
  std::atomic<bool> cancel{false};
  std::mutex result_mutex;  // guards the two fields below: written by the worker, taken by Poll
  RadioLoadResult result;
  bool result_ready = false;
};

// Percent-encodes every UTF-8 byte except ASCII letters, digits, "-", ".", "_" and "~".
std::string UrlEncodeUtf8(std::string_view text);

}  // namespace player_core
