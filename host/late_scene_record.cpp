#include "host/late_scene_record.h"

#include "core/picture_settings_presentation.h"
#include "core/player_state.h"
#include "core/playlist_panel_logic.h"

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
    default:
      break;
  }
}

}  // namespace tl
