/*
 * Connects the radio list to the background catalogue loader. OpenRow either opens a station or
 * puts another list into the settings and calls Open, which starts a load; a later Poll moves the
 * result into the state and syncs the list. Request ids tie the two ends together.
 */
#include "host/sdl_radio.h"

#include <ctime>
#include <stdexcept>
#include <utility>

#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "host/radio_panel_logic.h"
#include "host/shared_fmx_ui.h"
#include "host/text_keys.h"

namespace tl {
namespace {

int32_t LocalDayOfMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // 0 is no day of a month and marks a time that could not be converted.
  if (localtime_r(&now, &local) == nullptr) return 0;
  return local.tm_mday;
}

}  // namespace

SdlRadio::SdlRadio(player_core::PlayerState& state, SharedFmxUi& ui, player_core::PlaylistOpenServices& opener,
                   const player_core::RadioServices& services, std::string systemLanguage,
                   std::function<void()> onChanged)
    : state(state),
      ui(ui),
      opener(opener),
      controller(services),
      system_language(std::move(systemLanguage)),
      on_changed(std::move(onChanged)) {
  if (!on_changed) throw std::invalid_argument("SdlRadio: onChanged");
}

SdlRadio::~SdlRadio() = default;

bool SdlRadio::Open() {
  const uint64_t id = last_request_id + 1;
  if (!controller.RequestLoad(BuildRadioLoadRequest(state, system_language, id, LocalDayOfMonth()), {}))
    return false;
  // Stored only once the loader has accepted, so a refused request leaves the running load's
  // result acceptable to Poll.
  last_request_id = id;
  ui.setStatusText(ui.Text(text_keys::kPlaylistLoading));
  opener.SyncPlaylist();
  return true;
}

void SdlRadio::Poll() {
  player_core::RadioLoadResult result;
  if (!controller.Poll(&result) || result.request_id != last_request_id) return;
  const RadioLoadApplied applied = ApplyRadioLoad(state, std::move(result));
  opener.SyncPlaylist();
  ui.setStatusText(applied.status != nullptr ? ui.Text(*applied.status) : std::wstring());
  if (applied.loaded) on_changed();
}

bool SdlRadio::OpenRow(int row) {
  const player_core::RadioRowAction action = player_core::RadioController::ResolveRow(state.radio_rows, row);
  if (action.kind == 2) {
    if (!OpenRadioStation(state, opener, action)) return false;
    opener.SyncPlaylist();
    on_changed();
    return true;
  }
  if (action.kind == 1) {
    // Tested before the setting changes, so that a refused click does not leave the settings
    // naming a list that is not being loaded.
    if (controller.IsBusy()) return false;
    state.settings.radio_station_list = action.location;
    return Open();
  }
  return false;
}

}  // namespace tl
