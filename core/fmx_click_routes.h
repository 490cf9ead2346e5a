// What a click on a main-window node means when the player state does not change the answer:
// a user command, or an effect that carries a value; one row a node, walked by FmxActionController and by its test over the committed forms.
// The clicks whose effects depend on the player state (the radio button, the list grid and the
// list toolbar's remove, clear and play buttons) and the always-on-top buttons are routed by
// the controller itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fmx_action_plan.h"
#include "form/main_form_names.h"

namespace player_core {

namespace main_form = ui::fmx::main_form;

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
    CommandClick(main_form::kBtPlay, MenuCommandKind::TogglePause, ClickEnd::Finish),
    CommandClick(main_form::kBtPause, MenuCommandKind::TogglePause, ClickEnd::Finish),
    {main_form::kBtBack, FmxActionEffectType::SeekRelative, ClickArgument::SkipBack, ClickEnd::Finish},
    {main_form::kBtStep, FmxActionEffectType::SeekRelative, ClickArgument::SkipForward, ClickEnd::Finish},
    {main_form::kBtRepeat, FmxActionEffectType::StoreRepeatAndSave, ClickArgument::None, ClickEnd::Done},
    CommandClick(main_form::kBtNext, MenuCommandKind::PlayNext, ClickEnd::Done),
    CommandClick(main_form::kLabelTime, MenuCommandKind::CycleTimeLabel, ClickEnd::Finish),
    CommandClick(main_form::kBtMinimalize, MenuCommandKind::Minimize, ClickEnd::Finish),
    CommandClick(main_form::kBtClose, MenuCommandKind::Close, ClickEnd::Finish),
    {main_form::kBtVolume, FmxActionEffectType::TogglePopupPanel, ClickArgument::VolumePopup, ClickEnd::Done},
    {main_form::kBtSetSub, FmxActionEffectType::TogglePopupPanel, ClickArgument::SubtitlePopup, ClickEnd::Done},
    CommandClick(main_form::kBtnSetupText, MenuCommandKind::ToggleOsdTextSettings, ClickEnd::Done),
    CommandClick(main_form::kBtnColorText, MenuCommandKind::ToggleOsdTextColorPanel, ClickEnd::Done),
    {main_form::kBtnSetupTime, FmxActionEffectType::ShowPopupMenu, ClickArgument::OsdTimeMenu, ClickEnd::Done},
    CommandClick(main_form::kBtnColorTime, MenuCommandKind::ToggleOsdTimeColorPanel, ClickEnd::Done),
    CommandClick(main_form::kBtSizeUp, MenuCommandKind::SizeUp, ClickEnd::Done),
    CommandClick(main_form::kBtSizeDown, MenuCommandKind::SizeDown, ClickEnd::Done),
    CommandClick(main_form::kBtShowPlayList, MenuCommandKind::PlaylistPanel, ClickEnd::Done),
    CommandClick(main_form::kBtnNarratorDown, MenuCommandKind::AcceptVoiceOverNotice, ClickEnd::Done),
    CommandClick(main_form::kBtnSubDown, MenuCommandKind::DownloadNoticeSubtitle, ClickEnd::Done),
    CommandClick(main_form::kPlaylistSave, MenuCommandKind::PlaylistSaveAs, ClickEnd::Done),
    CommandClick(main_form::kPlaylistPrev, MenuCommandKind::PlayPrevious, ClickEnd::Done),
    CommandClick(main_form::kPlaylistNext, MenuCommandKind::PlaylistNextRow, ClickEnd::Done),
    CommandClick(main_form::kBtShowSearchMovie, MenuCommandKind::SearchMovie, ClickEnd::Done),
    CommandClick(main_form::kBtColorControlReset, MenuCommandKind::ResetVideoColor, ClickEnd::Finish),
    CommandClick(main_form::kBtFullScreen, MenuCommandKind::FullScreen, ClickEnd::Finish),
};

}  // namespace player_core
