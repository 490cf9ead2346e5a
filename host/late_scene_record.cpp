/*
 * Maps a panel's fill kind to the one writer that copies the matching state into its scene. Apply
 * reads the borrowed state when it is called, so a late panel gets the values of that moment.
 * ApplyLive serves the two kinds whose live values come from the callback given at construction.
 */
#include "host/late_scene_record.h"

#include "core/picture_settings_presentation.h"
#include "core/player_state.h"
#include "core/playlist_panel_logic.h"
#include "settings/setup_form_binding.h"

namespace tl {

namespace presentation = player::core::playback_presentation;

void LateSceneRecord::Apply(LateFill fill, ui::fmx::Scene& scene) const {
  switch (fill) {
    case LateFill::kPictureSliders:
      presentation::ApplyVideoColorStateToScene(state_.settings, &scene);
      break;
    case LateFill::kSubtitleStyle:
      presentation::SyncSubtitlePanelSceneFromState(state_.settings, &scene);
      break;
    case LateFill::kPlaylistRows:
      player_core::ApplyPlaylistPresentation(&scene,
                                             player_core::BuildPlaylistPresentation(state_, state_.settings.repeat2));
      break;
    case LateFill::kSettingsRecord:
      player_setup::core::ApplyStateToSetupScene(services_, state_.settings, &scene);
      break;
    case LateFill::kNothing:
    case LateFill::kVolumeLevels:  // live values only
    case LateFill::kUrlHistory:    // the form interface keeps it
      break;
  }
}

void LateSceneRecord::ApplyLive(LateFill fill, ui::fmx::Scene& scene) const {
  // Without a callback, the constructor's default, nothing is written; calling an empty
  // std::function would throw.
  if ((fill == LateFill::kSettingsRecord || fill == LateFill::kVolumeLevels) && liveValues_) liveValues_(fill, scene);
}

}  // namespace tl
