// The radio panel's decisions that need no window: the load request built from the
// settings, a finished load taken into the player state, and a station row opened
// through the playback services. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/radio_controller.h"
#include "platform/keyed_text.h"

namespace player_core {
struct PlayerState;
class PlaylistOpenServices;
}  // namespace player_core

namespace tl {

// The list named by the settings; `today` is the local day of the month.
player_core::RadioLoadRequest BuildRadioLoadRequest(const player_core::PlayerState& state,
                                                    const std::string& systemLanguage, uint64_t requestId,
                                                    int32_t today);

// What the status line shows after a load: a failure keeps the rows and settings and
// names "RadioDownloadError" (statuses 3 and 4) or "RadioLoadError"; a success moves the
// rows and the list into the state and settings and names "RadioDownloadError" when the
// rows are a stale cached copy, else null (the line is cleared).
struct RadioLoadApplied {
  bool loaded = false;  // the rows and settings changed: save them
  const player::platform::KeyedText* status = nullptr;
};
RadioLoadApplied ApplyRadioLoad(player_core::PlayerState& state, player_core::RadioLoadResult result);

// Opens a station (kind 2): a URI has each space replaced by "%20", a local path is
// opened as it is. On success the state and settings record the station; false, with
// nothing changed, when the open failed or the action is no station.
bool OpenRadioStation(player_core::PlayerState& state, player_core::PlaylistOpenServices& playback,
                      const player_core::RadioRowAction& action);

}  // namespace tl
