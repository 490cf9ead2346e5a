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

struct ClickRoute {
  std::string_view node;
  FmxActionEffectType effect;
  ClickArgument argument;
  MenuCommandKind command = MenuCommandKind::None;  // the command of a RunCommand row
};

// A click that needs no value of the form: a user command.
constexpr ClickRoute CommandClick(std::string_view node, MenuCommandKind command) {
  return {node, FmxActionEffectType::RunCommand, ClickArgument::None, command};
}

inline constexpr ClickRoute kClickRoutes[] = {
    CommandClick(main_form::kBtPlay, MenuCommandKind::TogglePause),
    CommandClick(main_form::kBtPause, MenuCommandKind::TogglePause),
    {main_form::kBtBack, FmxActionEffectType::SeekRelative, ClickArgument::SkipBack},
    {main_form::kBtStep, FmxActionEffectType::SeekRelative, ClickArgument::SkipForward},
    {main_form::kBtRepeat, FmxActionEffectType::StoreRepeatAndSave, ClickArgument::None},
    CommandClick(main_form::kBtNext, MenuCommandKind::PlayNext),
    CommandClick(main_form::kLabelTime, MenuCommandKind::CycleTimeLabel),
    CommandClick(main_form::kBtMinimalize, MenuCommandKind::Minimize),
    CommandClick(main_form::kBtClose, MenuCommandKind::Close),
    {main_form::kBtVolume, FmxActionEffectType::TogglePopupPanel, ClickArgument::VolumePopup},
    {main_form::kBtSetSub, FmxActionEffectType::TogglePopupPanel, ClickArgument::SubtitlePopup},
    CommandClick(main_form::kBtnSetupText, MenuCommandKind::ToggleOsdTextSettings),
    CommandClick(main_form::kBtnColorText, MenuCommandKind::ToggleOsdTextColorPanel),
    {main_form::kBtnSetupTime, FmxActionEffectType::ShowPopupMenu, ClickArgument::OsdTimeMenu},
    CommandClick(main_form::kBtnColorTime, MenuCommandKind::ToggleOsdTimeColorPanel),
    CommandClick(main_form::kBtSizeUp, MenuCommandKind::SizeUp),
    CommandClick(main_form::kBtSizeDown, MenuCommandKind::SizeDown),
    CommandClick(main_form::kBtShowPlayList, MenuCommandKind::PlaylistPanel),
    CommandClick(main_form::kBtnNarratorDown, MenuCommandKind::AcceptVoiceOverNotice),
    CommandClick(main_form::kBtnSubDown, MenuCommandKind::DownloadNoticeSubtitle),
    CommandClick(main_form::kPlaylistSave, MenuCommandKind::PlaylistSaveAs),
    CommandClick(main_form::kPlaylistPrev, MenuCommandKind::PlayPrevious),
    CommandClick(main_form::kPlaylistNext, MenuCommandKind::PlaylistNextRow),
    CommandClick(main_form::kBtShowSearchMovie, MenuCommandKind::SearchMovie),
    CommandClick(main_form::kBtColorControlReset, MenuCommandKind::ResetVideoColor),
    CommandClick(main_form::kBtFullScreen, MenuCommandKind::FullScreen),
};

}  // namespace player_core
