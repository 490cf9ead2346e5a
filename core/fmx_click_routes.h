// What a click on a main-window node means when the player state does not change the answer:
// one row a node, walked by FmxActionController and by its test over the committed forms.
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
    {form_names::kBtPlay, FmxActionEffectType::TogglePause, ClickArgument::None, ClickEnd::Finish},
    {form_names::kBtPause, FmxActionEffectType::TogglePause, ClickArgument::None, ClickEnd::Finish},
    {form_names::kBtBack, FmxActionEffectType::SeekRelative, ClickArgument::SkipBack, ClickEnd::Finish},
    {form_names::kBtStep, FmxActionEffectType::SeekRelative, ClickArgument::SkipForward, ClickEnd::Finish},
    {form_names::kBtRepeat, FmxActionEffectType::StoreRepeatAndSave, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtNext, FmxActionEffectType::PlayNext, ClickArgument::FlagOn, ClickEnd::Done},
    {form_names::kLabelTime, FmxActionEffectType::CycleTimeLabel, ClickArgument::None, ClickEnd::Finish},
    {form_names::kBtMinimalize, FmxActionEffectType::MinimizeWindow, ClickArgument::None, ClickEnd::Finish},
    {form_names::kBtClose, FmxActionEffectType::CloseApplication, ClickArgument::None, ClickEnd::Finish},
    {form_names::kBtVolume, FmxActionEffectType::TogglePopupPanel, ClickArgument::VolumePopup, ClickEnd::Done},
    {form_names::kBtSetSub, FmxActionEffectType::TogglePopupPanel, ClickArgument::SubtitlePopup, ClickEnd::Done},
    {form_names::kBtnSetupText, FmxActionEffectType::ToggleOsdTextSettings, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtnColorText, FmxActionEffectType::ToggleOsdTextColorPanel, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtnSetupTime, FmxActionEffectType::ShowPopupMenu, ClickArgument::OsdTimeMenu, ClickEnd::Done},
    {form_names::kBtnColorTime, FmxActionEffectType::ToggleOsdTimeColorPanel, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtSizeUp, FmxActionEffectType::ZoomStep, ClickArgument::FlagOn, ClickEnd::Done},
    {form_names::kBtSizeDown, FmxActionEffectType::ZoomStep, ClickArgument::FlagOff, ClickEnd::Done},
    {form_names::kBtShowPlayList, FmxActionEffectType::ToggleFilePlaylistPanel, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtnNarratorDown, FmxActionEffectType::AcceptVoiceOverNotice, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtnSubDown, FmxActionEffectType::DownloadNoticeSubtitle, ClickArgument::None, ClickEnd::Done},
    {form_names::kPlaylistSave, FmxActionEffectType::SavePlaylistAs, ClickArgument::None, ClickEnd::Done},
    {form_names::kPlaylistPrev, FmxActionEffectType::PlayPrevious, ClickArgument::None, ClickEnd::Done},
    {form_names::kPlaylistNext, FmxActionEffectType::PlayNextPlaylistRow, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtShowSearchMovie, FmxActionEffectType::SearchMovie, ClickArgument::None, ClickEnd::Done},
    {form_names::kBtColorControlReset, FmxActionEffectType::ResetVideoColor, ClickArgument::None, ClickEnd::Finish},
    {form_names::kBtFullScreen, FmxActionEffectType::ToggleFullScreen, ClickArgument::None, ClickEnd::Finish},
};

}  // namespace player_core
