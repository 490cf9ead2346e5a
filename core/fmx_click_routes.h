// What a click on a main-window node means when the player state does not change the answer:
// one row a node, walked by FmxActionController and by its test over the committed forms.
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
  FlagOn = 3,         // `flag` true
  FlagOff = 4,        // `flag` false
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
};

inline constexpr ClickRoute kClickRoutes[] = {
    {main_form::kBtPlay, FmxActionEffectType::TogglePause, ClickArgument::None, ClickEnd::Finish},
    {main_form::kBtPause, FmxActionEffectType::TogglePause, ClickArgument::None, ClickEnd::Finish},
    {main_form::kBtBack, FmxActionEffectType::SeekRelative, ClickArgument::SkipBack, ClickEnd::Finish},
    {main_form::kBtStep, FmxActionEffectType::SeekRelative, ClickArgument::SkipForward, ClickEnd::Finish},
    {main_form::kBtRepeat, FmxActionEffectType::StoreRepeatAndSave, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtNext, FmxActionEffectType::PlayNext, ClickArgument::FlagOn, ClickEnd::Done},
    {main_form::kLabelTime, FmxActionEffectType::CycleTimeLabel, ClickArgument::None, ClickEnd::Finish},
    {main_form::kBtMinimalize, FmxActionEffectType::MinimizeWindow, ClickArgument::None, ClickEnd::Finish},
    {main_form::kBtClose, FmxActionEffectType::CloseApplication, ClickArgument::None, ClickEnd::Finish},
    {main_form::kBtVolume, FmxActionEffectType::TogglePopupPanel, ClickArgument::VolumePopup, ClickEnd::Done},
    {main_form::kBtSetSub, FmxActionEffectType::TogglePopupPanel, ClickArgument::SubtitlePopup, ClickEnd::Done},
    {main_form::kBtnSetupText, FmxActionEffectType::ToggleOsdTextSettings, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtnColorText, FmxActionEffectType::ToggleOsdTextColorPanel, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtnSetupTime, FmxActionEffectType::ShowPopupMenu, ClickArgument::OsdTimeMenu, ClickEnd::Done},
    {main_form::kBtnColorTime, FmxActionEffectType::ToggleOsdTimeColorPanel, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtSizeUp, FmxActionEffectType::ZoomStep, ClickArgument::FlagOn, ClickEnd::Done},
    {main_form::kBtSizeDown, FmxActionEffectType::ZoomStep, ClickArgument::FlagOff, ClickEnd::Done},
    {main_form::kBtShowPlayList, FmxActionEffectType::ToggleFilePlaylistPanel, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtnNarratorDown, FmxActionEffectType::AcceptVoiceOverNotice, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtnSubDown, FmxActionEffectType::DownloadNoticeSubtitle, ClickArgument::None, ClickEnd::Done},
    {main_form::kPlaylistSave, FmxActionEffectType::SavePlaylistAs, ClickArgument::None, ClickEnd::Done},
    {main_form::kPlaylistPrev, FmxActionEffectType::PlayPrevious, ClickArgument::None, ClickEnd::Done},
    {main_form::kPlaylistNext, FmxActionEffectType::PlayNextPlaylistRow, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtShowSearchMovie, FmxActionEffectType::SearchMovie, ClickArgument::None, ClickEnd::Done},
    {main_form::kBtColorControlReset, FmxActionEffectType::ResetVideoColor, ClickArgument::None, ClickEnd::Finish},
    {main_form::kBtFullScreen, FmxActionEffectType::ToggleFullScreen, ClickArgument::None, ClickEnd::Finish},
};

}  // namespace player_core
