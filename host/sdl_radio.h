// tl::SdlRadio: the radio panel host. Builds the load request from the settings, starts
// the catalogue loader, takes its finished result in the frame loop, moves the rows into
// the player state, stores the chosen list and station in the settings, reports failures
// in the status line and opens a station when a row is chosen. Main thread only; the
// loader calls the radio services on its worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/radio_controller.h"
#include "host/radio_row_opener.h"

namespace player_core {
struct PlayerState;
class RadioServices;
class PlaylistOpenServices;
}  // namespace player_core

namespace tl {

class SharedFmxUi;

class SdlRadio final : public RadioRowOpener {
 public:
  // Borrows the state, the user interface, the opener (stations open and the list panel is
  // written through it) and the radio services; they outlive this object. `systemLanguage`
  // is UTF-8; `onChanged` runs after the radio settings changed (an empty one throws
  // std::invalid_argument).
  SdlRadio(player_core::PlayerState& state, SharedFmxUi& ui, player_core::PlaylistOpenServices& opener,
           const player_core::RadioServices& services, std::string systemLanguage, std::function<void()> onChanged);
  // Cancels and joins a running load.
  ~SdlRadio();
  SdlRadio(const SdlRadio&) = delete;
  SdlRadio& operator=(const SdlRadio&) = delete;

  // Requests the list named by the settings; false while a load runs.
  bool Open();
  // Acts on a click on a radio row: a station opens, a list row loads that list.
  bool OpenRow(int row) override;
  // Takes a finished load; the result of an older request is dropped.
  void Poll();
  // The loader, for the root's early shutdown.
  player_core::RadioController& Controller() { return controller; }

 private:
  player_core::PlayerState& state;
  SharedFmxUi& ui;
  player_core::PlaylistOpenServices& opener;
  player_core::RadioController controller;
  std::string system_language;
  std::function<void()> on_changed;
  uint64_t last_request_id = 0;
};

}  // namespace tl
