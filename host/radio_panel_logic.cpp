/*
 * Carries the radio panel's settings into a load request, and a finished load or an opened station
 * back into the player state. A request copies what it needs, so the load does not hold on to the
 * state. Both ways back test for failure first and write afterwards, so a failed load or open
 * leaves the earlier rows, selection and settings in force.
 */
#include "host/radio_panel_logic.h"

#include <utility>

#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "host/text_keys.h"
#include "host/web_playlist_download.h"
#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl {

player_core::RadioLoadRequest BuildRadioLoadRequest(const player_core::PlayerState& state,
                                                    const std::string& systemLanguage, uint64_t requestId,
                                                    int32_t today) {
  player_core::RadioLoadRequest request;
  request.settings_folder = state.settings.settings_dir;
  request.list_location = state.settings.radio_station_list;
  request.ui_language = vlc_lib::platform::WideToUtf8(state.settings.sel_lang);
  request.system_language = systemLanguage;
  request.version = "V10.0";
  request.station_row = state.settings.radio_station;
  request.last_update_day = state.settings.radio_last_update;
  request.today = today;
  request.request_id = requestId;
  return request;
}

RadioLoadApplied ApplyRadioLoad(player_core::PlayerState& state, player_core::RadioLoadResult result) {
  RadioLoadApplied applied;
  using Status = player_core::RadioLoadStatus;
  if (result.status != Status::Loaded) {
    const bool download = result.status == Status::CatalogueDownloadFailed || result.status == Status::ListDownloadFailed;
    applied.status = download ? &text_keys::kRadioDownloadError : &text_keys::kRadioLoadError;
    return applied;
  }
  state.radio_rows = std::move(result.rows);
  // The old index counted rows of the list just replaced, so it must not point into the new one.
  state.radio_selected_row = -1;
  state.settings.radio_station_list = std::move(result.list_location);
  state.settings.radio_last_update = result.last_update_day;
  applied.loaded = true;
  // A stale list still counts as loaded: the rows are shown and saved, with the download error
  // beside them.
  if (result.stale) applied.status = &text_keys::kRadioDownloadError;
  return applied;
}

bool OpenRadioStation(player_core::PlayerState& state, player_core::PlaylistOpenServices& playback,
                      const player_core::RadioRowAction& action) {
  if (action.kind != 2) return false;
  // Only the location handed to the player is escaped. The action itself keeps its spaces, and
  // that is what RecordStationOpened receives below.
  const std::wstring location =
      vlc_lib::IsMediaLocationUri(action.location) ? SpacesAsPercent20(action.location) : action.location;
  if (!playback.OpenMedia(location, true, true)) return false;
  state.opened_from_radio = true;
  state.radio_selected_row = action.row;
  if (!action.title.empty()) state.media_title = action.title;
  player_core::RadioLoadRequest record;
  // Seeded with the current list, so a location that RecordStationOpened leaves alone is written
  // back unchanged.
  record.list_location = state.settings.radio_station_list;
  player_core::RadioController::RecordStationOpened(action, &record);
  state.settings.radio_station = record.station_row;
  state.settings.radio_station_list = std::move(record.list_location);
  return true;
}

}  // namespace tl
