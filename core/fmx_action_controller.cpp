#include "core/fmx_action_controller.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/player_state.h"
#include "core/playlist_controller.h"

namespace player_core {
namespace {

using Type = FmxActionEffectType;

// Halves away from zero, held inside lo..hi; a value that is not a number gives lo.
int32_t RoundIntoRange(double value, int32_t lo, int32_t hi) {
  const double r = std::round(value);
  if (!(r >= lo)) return lo;
  if (r > hi) return hi;
  return static_cast<int32_t>(r);
}

// Rounded without a range of its own; only the 32-bit limits keep the conversion defined.
int32_t RoundToInt32(double value) {
  return RoundIntoRange(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

class PlanBuilder {
 public:
  FmxActionEffect& Add(Type type) {
    FmxActionEffect effect;
    effect.type = type;
    plan_.effects.push_back(effect);
    return plan_.effects.back();
  }
  void Refresh(FmxActionPanel panel) { Add(Type::RefreshPanel).panel = panel; }
  void Finish() { Add(Type::FinishRefresh); }
  void TogglePopup(PopupPanelKind popup) { Add(Type::TogglePopupPanel).popup = popup; }
  void OpenPlaylistTarget(PlaylistOpenTarget target, int32_t row) {
    if (target == PlaylistOpenTarget::FileRow) {
      FmxActionEffect& effect = Add(Type::OpenPlaylistRow);
      effect.number = row;
      effect.flag = true;
    } else if (target == PlaylistOpenTarget::RadioRow) {
      Add(Type::OpenRadioRow).number = row;
    }
  }
  FmxActionPlan Take() { return std::move(plan_); }

 private:
  FmxActionPlan plan_;
};

void RouteValueChange(PlayerState& state, const ui::fmx::Action& action, const FmxActionServices& services,
                      PlanBuilder& plan) {
  const std::string_view name = action.name;
  player_setup::State& settings = state.settings;
  double* colour = name == "SliderBright"       ? &settings.brightness
                   : name == "SliderContrast"   ? &settings.contrast
                   : name == "SliderSaturation" ? &settings.saturation
                                                : nullptr;
  if (colour != nullptr) {
    *colour = action.value;
    plan.Add(Type::VideoColorChanged);
    plan.Refresh(FmxActionPanel::ColorControl);
  } else if (name == "SliderVolume") {
    if (services.IsSpdifVolumeControlBlocked()) {
      plan.Refresh(FmxActionPanel::Volume);
      plan.Add(Type::VolumeControlBlocked);
    } else {
      const int32_t before = settings.volume;
      settings.volume = RoundIntoRange(action.value, 0, 200);
      FmxActionEffect& effect = plan.Add(Type::VolumeChanged);
      effect.number = before;
      effect.number2 = settings.volume;
      plan.Refresh(FmxActionPanel::Volume);
    }
  } else if (name == "SliderVolumeAI") {
    plan.Add(Type::NarratorVolumeChanged).number = RoundToInt32(action.value);
    plan.Refresh(FmxActionPanel::Volume);
  } else if (name == "NapisyWielkosc" || name == "NapisyPoziom" || name == "NapisyObwodka" ||
             name == "ColorPanelSubtitle") {
    plan.Add(Type::SubtitleSettingsChanged);
    plan.Add(Type::SubtitleStyleChanged);
    plan.Refresh(FmxActionPanel::SubtitleSettings);
  } else if (name == "PanelOSDTextColorPanel") {
    plan.Add(Type::OsdTextColorChanged);
  } else if (name == "PanelOSDTimeColorPanel") {
    plan.Add(Type::OsdTimeColorChanged);
  }
  plan.Finish();
}

void RouteShowRadio(PlayerState& state, const FmxActionServices& services, PlanBuilder& plan) {
  if (services.IsListPanelVisible() && state.radio_list_shown == 1) {
    plan.Add(Type::ToggleListPanel);
    return;
  }
  state.radio_list_shown = 1;
  plan.Add(state.radio_rows.empty() ? Type::LoadRadioCatalogue : Type::RefreshListPanel);
  if (!services.IsListPanelVisible()) plan.Add(Type::ToggleListPanel);
}

void RouteListInput(PlayerState& state, const ui::fmx::Action& action, PlanBuilder& plan) {
  const PlaylistInputEvent event = action.kind == ui::fmx::ActionKind::Click         ? PlaylistInputEvent::Press
                                   : action.kind == ui::fmx::ActionKind::DoubleClick ? PlaylistInputEvent::DoublePress
                                                                                      : PlaylistInputEvent::None;
  const PlaylistInputResult result =
      PlaylistController::HandleListInput(state, event, RoundToInt32(action.value), action.column);
  if (result.refresh_panel) plan.Add(Type::RefreshListPanel);
  plan.OpenPlaylistTarget(result.open_target, result.row);
}

// Clicks and double clicks, and any kind outside the known ones.
void RouteClick(PlayerState& state, const ui::fmx::Action& action, const FmxActionServices& services,
                PlanBuilder& plan) {
  const std::string_view name = action.name;
  if (name == "BtPlay" || name == "btPause") {
    plan.Add(Type::TogglePause);
  } else if (name == "BtBack" || name == "BtStep") {
    const int step = services.SkipStepMilliseconds();
    plan.Add(Type::SeekRelative).number = name == "BtBack" ? -step : step;
  } else if (name == "BtRepeat") {
    plan.Add(Type::StoreRepeatAndSave);
    return;
  } else if (name == "btNext") {
    plan.Add(Type::PlayNext).flag = true;
    return;
  } else if (name == "LabelTime") {
    plan.Add(Type::CycleTimeLabel);
  } else if (name == "BtMinimalize") {
    plan.Add(Type::MinimizeWindow);
  } else if (name == "BtClose") {
    plan.Add(Type::CloseApplication);
  } else if (name == "BtVolume") {
    plan.TogglePopup(PopupPanelKind::Volume);
    return;
  } else if (name == "btSetSub") {
    plan.TogglePopup(PopupPanelKind::SubtitleSettings);
    return;
  } else if (name == "BtnSetupText") {
    plan.Add(Type::ToggleOsdTextSettings);
    return;
  } else if (name == "BtnColorText") {
    plan.Add(Type::ToggleOsdTextColorPanel);
    return;
  } else if (name == "BtnSetupTime") {
    plan.Add(Type::ShowPopupMenu).name = "OSDTimeMenu";
    return;
  } else if (name == "BtnColorTime") {
    plan.Add(Type::ToggleOsdTimeColorPanel);
    return;
  } else if (name == "BtSizeUp" || name == "BtSizeDown") {
    plan.Add(Type::ZoomStep).flag = name == "BtSizeUp";
    return;
  } else if (name == "btShowPlayList") {
    plan.Add(Type::ToggleFilePlaylistPanel);
    return;
  } else if (name == "btShowRadio") {
    RouteShowRadio(state, services, plan);
    return;
  } else if (name == "btnNarratorDown") {
    plan.Add(Type::AcceptVoiceOverNotice);
    return;
  } else if (name == "btnSubDown") {
    plan.Add(Type::DownloadNoticeSubtitle);
    return;
  } else if (name == "PlayListOSD") {
    RouteListInput(state, action, plan);
    return;
  } else if (name == "PlaylistRemove") {
    const PlaylistRemoveResult removed = PlaylistController::RemoveSelection(state);
    if (!removed.changed) return;
    if (removed.source_cleared) plan.Add(Type::StoreRepeatAndSave);
    plan.Add(Type::SaveWorkingPlaylist);
    plan.Add(Type::RefreshListPanel);
    return;
  } else if (name == "PlaylistClear") {
    PlaylistController::ClearFilePlaylist(state);
    // The cleared source location must reach the saved settings.
    plan.Add(Type::StoreRepeatAndSave);
    plan.Add(Type::SaveWorkingPlaylist);
    plan.Add(Type::RefreshListPanel);
    return;
  } else if (name == "PlaylistSave") {
    plan.Add(Type::SavePlaylistAs);
    return;
  } else if (name == "PlaylistPrev") {
    plan.Add(Type::PlayPrevious);
    return;
  } else if (name == "PlaylistPlay") {
    const PlaylistToolbarResult result =
        PlaylistController::HandleToolbarCommand(state, PlaylistToolbarCommand::Play, false);
    if (result.refresh_panel) {
      plan.Add(Type::RefreshListPanel);
    } else {
      plan.OpenPlaylistTarget(result.open_target, result.row);
    }
    return;
  } else if (name == "PlaylistNext") {
    plan.Add(Type::PlayNextPlaylistRow);
    return;
  } else if (name == "btShowSearchMovie") {
    plan.Add(Type::SearchMovie);
    return;
  } else if (name == "btColorControlReset") {
    plan.Add(Type::ResetVideoColor);
  } else if (name == "btAlwaysOnTop" || name == "btAlwaysOnTopFlat") {
    state.always_on_top = !state.always_on_top;
    plan.Add(Type::SetAlwaysOnTop).flag = state.always_on_top;
  } else if (name == "BtFullScreen") {
    plan.Add(Type::ToggleFullScreen);
  }
  plan.Finish();
}

}  // namespace

FmxActionPlan FmxActionController::Route(PlayerState& state, const ui::fmx::Action& action,
                                         const FmxActionServices& services) {
  PlanBuilder plan;
  switch (action.kind) {
    case ui::fmx::ActionKind::None:
      break;
    case ui::fmx::ActionKind::Slider:
      plan.Add(Type::SeekToFraction).value = action.value;
      plan.Add(Type::WakePanels).number = 1;
      plan.Finish();
      break;
    case ui::fmx::ActionKind::Popup: {
      plan.Add(Type::ShowPopupMenu).name = action.name;
      FmxActionEffect& wake = plan.Add(Type::WakePanels);
      wake.flag = true;
      wake.number = 1;
      plan.Finish();
      break;
    }
    case ui::fmx::ActionKind::Change:
      RouteValueChange(state, action, services, plan);
      break;
    default:
      RouteClick(state, action, services, plan);
      break;
  }
  return plan.Take();
}

}  // namespace player_core
