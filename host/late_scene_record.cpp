#include "host/late_scene_record.h"

#include "core/picture_settings_presentation.h"
#include "core/player_state.h"
#include "core/playlist_panel_logic.h"
#include "settings/setup_form_binding.h"

namespace tl {

namespace presentation = player::core::playback_presentation;

void LateSceneRecord::Apply(SharedUiPanel panel, ui::fmx::Scene& scene) const {
  switch (panel) {
    case SharedUiPanel::PanelColorControl:
      presentation::ApplyVideoColorStateToScene(state_.settings, &scene);
      break;
    case SharedUiPanel::PanelSetNapisy:
      presentation::SyncSubtitlePanelSceneFromState(state_.settings, &scene);
      break;
    case SharedUiPanel::PanelList:
      player_core::ApplyPlaylistPresentation(&scene,
                                             player_core::BuildPlaylistPresentation(state_, state_.settings.repeat2));
      break;
    case SharedUiPanel::SettingsForm:
      player_setup::core::ApplyStateToSetupScene(services_, state_.settings, &scene);
      break;
    default:
      break;
  }
}

void LateSceneRecord::ApplyLive(SharedUiPanel panel, ui::fmx::Scene& scene) const {
  if ((panel == SharedUiPanel::SettingsForm || panel == SharedUiPanel::PanelSliderVolume) && liveValues_) {
    liveValues_(panel, scene);
  }
}

}  // namespace tl
