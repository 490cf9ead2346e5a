// What a click on a main-window node means when the player state does not change the answer:
// a user command, or an effect that carries a value; one row a node, walked by FmxActionController and by its test over the committed forms.
// The clicks whose effects depend on the player state (the radio button, the list grid and the
// list toolbar's remove, clear and play buttons) and the always-on-top buttons are routed by
// the controller itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fmx_action_plan.h"
#include "core/form_names.h"

namespace player_core {

// What the effect carries besides its type.
enum class ClickArgument : int32_t {
  None = 0,
  SkipBack = 1,       // `number`: minus the skip step
  SkipForward = 2,    // `number`: the skip step
  VolumePopup = 5,    // `popup`: the volume panel
  SubtitlePopup = 6,  // `popup`: the subtitle settings panel
  OsdTimeMenu = 7,    // `name`: the OSD time menu
};

// Whether the plan closes with FinishRefresh after the effect.
enum class ClickEnd : int32_t {
  Done = 0,
  Finish = 1,
};

struct ClickRoute {
  std::string_view node;
  FmxActionEffectType effect;
  ClickArgument argument;
  ClickEnd end;
  MenuCommandKind command = MenuCommandKind::None;  // the command of a RunCommand row
};

// A click that needs no value of the form: a user command.
constexpr ClickRoute CommandClick(std::string_view node, MenuCommandKind command, ClickEnd end) {
  return {node, FmxActionEffectType::RunCommand, ClickArgument::None, end, command};
}

inline constexpr ClickRoute kClickRoutes[] = {
    CommandClick(form_names::kBtPlay, MenuCommandKind::TogglePause, ClickEnd::Finish),
    CommandClick(form_names::kBtPause, MenuCommandKind::TogglePause, ClickEnd::Finish),
    {form_names::kBtBack, FmxActionEffectType::SeekRelative, ClickArgument::SkipBack, ClickEnd::Finish},
    {form_names::kBtStep, FmxActionEffectType::SeekRelative, ClickArgument::SkipForward, ClickEnd::Finish},
    {form_names::kBtRepeat, FmxActionEffectType::StoreRepeatAndSave, ClickArgument::None, ClickEnd::Done},
    CommandClick(form_names::kBtNext, MenuCommandKind::PlayNext, ClickEnd::Done),
    CommandClick(form_names::kLabelTime, MenuCommandKind::CycleTimeLabel, ClickEnd::Finish),
    CommandClick(form_names::kBtMinimalize, MenuCommandKind::Minimize, ClickEnd::Finish),
    CommandClick(form_names::kBtClose, MenuCommandKind::Close, ClickEnd::Finish),
    {form_names::kBtVolume, FmxActionEffectType::TogglePopupPanel, ClickArgument::VolumePopup, ClickEnd::Done},
    {form_names::kBtSetSub, FmxActionEffectType::TogglePopupPanel, ClickArgument::SubtitlePopup, ClickEnd::Done},
    CommandClick(form_names::kBtnSetupText, MenuCommandKind::ToggleOsdTextSettings, ClickEnd::Done),
    CommandClick(form_names::kBtnColorText, MenuCommandKind::ToggleOsdTextColorPanel, ClickEnd::Done),
    {form_names::kBtnSetupTime, FmxActionEffectType::ShowPopupMenu, ClickArgument::OsdTimeMenu, ClickEnd::Done},
    CommandClick(form_names::kBtnColorTime, MenuCommandKind::ToggleOsdTimeColorPanel, ClickEnd::Done),
    CommandClick(form_names::kBtSizeUp, MenuCommandKind::SizeUp, ClickEnd::Done),
    CommandClick(form_names::kBtSizeDown, MenuCommandKind::SizeDown, ClickEnd::Done),
    {form_names::kBtShowPlayList, FmxActionEffectType::ToggleFilePlaylistPanel, ClickArgument::None, ClickEnd::Done},
    CommandClick(form_names::kBtnNarratorDown, MenuCommandKind::AcceptVoiceOverNotice, ClickEnd::Done),
    CommandClick(form_names::kBtnSubDown, MenuCommandKind::DownloadNoticeSubtitle, ClickEnd::Done),
    CommandClick(form_names::kPlaylistSave, MenuCommandKind::PlaylistSaveAs, ClickEnd::Done),
    CommandClick(form_names::kPlaylistPrev, MenuCommandKind::PlayPrevious, ClickEnd::Done),
    CommandClick(form_names::kPlaylistNext, MenuCommandKind::PlaylistNextRow, ClickEnd::Done),
    CommandClick(form_names::kBtShowSearchMovie, MenuCommandKind::SearchMovie, ClickEnd::Done),
    CommandClick(form_names::kBtColorControlReset, MenuCommandKind::ResetVideoColor, ClickEnd::Finish),
    CommandClick(form_names::kBtFullScreen, MenuCommandKind::FullScreen, ClickEnd::Finish),
};

}  // namespace player_core
