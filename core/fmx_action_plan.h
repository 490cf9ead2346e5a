// What one main-window form action means, as an ordered list of effects that the panel
// host, the playlist host and the root carry out one after the other. Plain records. An
// action that needs no value of the form (pause, minimise, full screen...) is a user
// command (core/menu_command.h) that the root's command table carries out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/menu_command.h"

namespace player_core {

// The carrier of each effect is named after the dash.
enum class FmxActionEffectType : int32_t {
  VolumeChanged = 3,             // root: `number` old, `number2` new volume
  NarratorVolumeChanged = 4,     // root: `number` is the narrator's volume
  SubtitleSettingsChanged = 5,   // root
  SubtitleStyleChanged = 6,      // root: the same as 5
  OsdTextColorChanged = 7,       // panel host
  OsdTimeColorChanged = 8,       // panel host
  SeekToFraction = 9,            // root: `value`, clamped there to 0..1
  WakePanels = 10,               // panel host: `flag` top, `number` non-zero bottom
  ShowPopupMenu = 11,            // root: the menu named `name` at the pointer
  SeekRelative = 13,             // root: `number` signed milliseconds
  StoreRepeatAndSave = 14,       // root: the repeat button into the settings, then save
  TogglePopupPanel = 19,         // panel host: the panel `popup`
  RefreshListPanel = 26,         // playlist host
  ToggleListPanel = 27,          // playlist host
  OpenPlaylistRow = 30,          // playlist host: `number` row, `flag` true
  OpenRadioRow = 31,             // root: `number` row of the radio list
  SaveWorkingPlaylist = 32,      // playlist host
  SetAlwaysOnTop = 38,           // root: `flag` is the new state
  RunCommand = 41,               // root: `command` through the command table
};

enum class PopupPanelKind : int32_t {
  None = 0,
  ColorControl = 1,
  Volume = 2,
  SubtitleSettings = 3,
};

// Every field is zero or empty unless its effect type uses it.
struct FmxActionEffect {
  FmxActionEffectType type = FmxActionEffectType::RunCommand;
  std::string name;  // UTF-8 popup menu name
  double value = 0;
  int32_t number = 0;
  int32_t number2 = 0;
  bool flag = false;
  PopupPanelKind popup = PopupPanelKind::None;
  MenuCommandKind command = MenuCommandKind::None;

  bool operator==(const FmxActionEffect&) const = default;
};

struct FmxActionPlan {
  std::vector<FmxActionEffect> effects;  // in the order they are carried out
};

}  // namespace player_core
