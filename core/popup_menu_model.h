// Fills and adjusts a copy of the media menu before it is shown: recent files, track
// submenus with language flags, visualizations, audio outputs, check marks from the
// player state and the disabling of what the host cannot run. Templates over the menu
// item type (ui::fmx::PopupMenuItem in the program); the rows made here carry the menu
// command identifiers, so choosing one decodes to the right command. No state; main
// thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/audio_menu_commands.h"
#include "core/menu_command.h"
#include "core/menu_command_controller.h"
#include "core/player_state.h"
#include "form/main_form_names.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "settings/state.h"

namespace player_core::popup_menu_model {

namespace main_form = ui::fmx::main_form;

struct RecentMenuLabels {
  std::wstring emptyText;  // the row shown when there are no recent files
  std::wstring clearText;  // the row that empties the list
  size_t maxItems = 10;
};

struct TrackMenuLabels {
  std::wstring noneText;   // the row that switches the track kind off
  std::wstring emptyText;  // the row shown when there is no track
};

struct AudioVisualizationMenuEntry {
  std::string id;  // an effect id of audio::kVisualizationEffects
  std::wstring label;
};

// The flag picture name for a track language (its code mapped to a flag), or empty.
std::wstring TrackFlagImageName(const std::wstring& language);
// The flag picture name for an OpenSubtitles result row; the language text itself when
// the language has no flag.
std::wstring OpenSubtitleFlagForLanguage(const std::wstring& language);

namespace detail {

template <typename Item>
Item MakeRow(std::string name, std::wstring text, bool enabled = true, bool checked = false) {
  Item item{};
  item.name = std::move(name);
  item.text = std::move(text);
  item.enabled = enabled;
  item.checked = checked;
  return item;
}

template <typename Item>
Item MakeSeparator() {
  Item item{};
  item.separator = true;
  return item;
}

template <typename Item>
void RemoveChildrenWithPrefix(Item& parent, std::string_view prefix) {
  std::erase_if(parent.children, [&](const Item& child) { return std::string_view(child.name).starts_with(prefix); });
}

template <typename Item>
bool HasChildNamed(const Item& parent, const std::string& name) {
  for (const Item& child : parent.children) {
    if (child.name == name) return true;
  }
  return false;
}

// A track id of the form of added subtitle files: its first '/' at index 32.
inline bool IsAddedFileTrackId(const std::string& id) { return id.find('/') == 32; }

template <typename Item, typename Lookup>
void SetFlagImage(Item& row, const std::wstring& language, Lookup& lookup) {
  if (language.empty()) return;
  const std::wstring flag = TrackFlagImageName(language);
  if (flag.empty()) return;
  if constexpr (requires { static_cast<bool>(lookup); }) {
    if (!static_cast<bool>(lookup)) return;  // an empty function object: no images
  }
  const auto* image = lookup(flag);
  if (image == nullptr) return;
  row.image = image;
  row.image_identity = image->identity;
  row.image_width = image->width;
  row.image_height = image->height;
}

}  // namespace detail

// Depth first, each item before its children; null when none.
template <typename Item>
Item* FindItemByName(std::vector<Item>& items, const std::string& name) {
  for (Item& item : items) {
    if (item.name == name) return &item;
    if (Item* found = FindItemByName(item.children, name)) return found;
  }
  return nullptr;
}

// Every item of that name at any depth.
template <typename Item>
void SetItemStateByName(std::vector<Item>& items, const std::string& name, bool enabled, bool checked) {
  for (Item& item : items) {
    if (item.name == name) {
      item.enabled = enabled;
      item.checked = checked;
    }
    SetItemStateByName(item.children, name, enabled, checked);
  }
}

// Outside Polish mode the Napisy24 and NapiProjekt entries go, with their children.
template <typename Item>
void FilterPolishSubtitleServiceItems(std::vector<Item>& items, bool polishMode) {
  if (polishMode) return;
  std::erase_if(items, [](const Item& item) {
    return item.name == main_form::kMTxtNapisy24 || item.name == main_form::kMNapiprojekt;
  });
  for (Item& item : items) FilterPolishSubtitleServiceItems(item.children, polishMode);
}

template <typename Item>
void PrepareRecentMenuItems(Item& parent, const std::vector<std::wstring>& recentFiles,
                            const RecentMenuLabels& labels) {
  parent.children.clear();
  parent.enabled = true;
  if (recentFiles.empty()) {
    parent.children.push_back(detail::MakeRow<Item>("__recent:empty", labels.emptyText, false));
  } else {
    const size_t count = std::min(labels.maxItems, recentFiles.size());
    for (size_t i = 0; i < count; ++i) {
      // A recent file keeps the bytes of a name that is no UTF-8; its row shows U+FFFD for them.
      parent.children.push_back(
          detail::MakeRow<Item>("__recent:file:" + std::to_string(i), tl::platform::ShownText(recentFiles[i])));
    }
  }
  parent.children.push_back(detail::MakeSeparator<Item>());
  parent.children.push_back(detail::MakeRow<Item>("__recent:clear", labels.clearText, !recentFiles.empty()));
}

// `prefix` is "__track:audio:", "__track:video:" or "__track:text:". `flagImage` maps a
// flag picture name to an image pointer (null for none); an empty function object
// gives no images. Audio rows and subtitle rows not from added files get flags.
template <typename Item, typename FlagLookup>
void PrepareTrackMenuItems(Item& parent, const std::vector<vlc_lib::TrackInfo>& tracks, const std::string& prefix,
                           bool allowNone, const TrackMenuLabels& labels, FlagLookup&& flagImage) {
  parent.children.clear();
  parent.enabled = true;
  if (tracks.empty()) {
    parent.children.push_back(allowNone ? detail::MakeRow<Item>(prefix + "none", labels.noneText, true, true)
                                        : detail::MakeRow<Item>(prefix + "empty", labels.emptyText, false));
    return;
  }
  if (allowNone) {
    bool any_selected = false;
    for (const vlc_lib::TrackInfo& track : tracks) any_selected = any_selected || track.selected;
    parent.children.push_back(detail::MakeRow<Item>(prefix + "none", labels.noneText, true, !any_selected));
  }
  const bool audio = prefix == "__track:audio:";
  const bool text = prefix == "__track:text:";
  for (const vlc_lib::TrackInfo& track : tracks) {
    Item row = detail::MakeRow<Item>(prefix + track.id, track.name, true, track.selected);
    if (audio || (text && !detail::IsAddedFileTrackId(track.id))) detail::SetFlagImage(row, track.language, flagImage);
    parent.children.push_back(std::move(row));
  }
}

template <typename Item>
void PrepareAudioVisualizationMenuItems(Item& parent, const std::vector<AudioVisualizationMenuEntry>& entries,
                                        const std::string& currentEffectId, bool visualizationOff,
                                        const std::wstring& emptyText) {
  detail::RemoveChildrenWithPrefix(parent, "__audio_visual:");
  while (!parent.children.empty() && parent.children.back().separator) parent.children.pop_back();
  if (!parent.children.empty()) parent.children.push_back(detail::MakeSeparator<Item>());
  parent.enabled = true;
  for (const AudioVisualizationMenuEntry& entry : entries) {
    parent.children.push_back(detail::MakeRow<Item>("__audio_visual:" + entry.id, entry.label, true,
                                                    !visualizationOff && entry.id == currentEffectId));
  }
  if (entries.empty()) parent.children.push_back(detail::MakeRow<Item>("__audio_visual:empty", emptyText, false));
}

// The default output first; devices without an id, with the id "default" or with an id
// already listed are left out.
template <typename Item>
void PrepareAudioOutputMenuItems(Item& parent, const std::vector<vlc_lib::AudioOutputDeviceInfo>& devices,
                                 const std::string& selectedId, const std::wstring& defaultText) {
  detail::RemoveChildrenWithPrefix(parent, "__audioout:");
  parent.children.push_back(detail::MakeRow<Item>("__audioout:default", defaultText, true, selectedId.empty()));
  for (const vlc_lib::AudioOutputDeviceInfo& device : devices) {
    if (device.id.empty() || device.id == "default") continue;
    std::string name = "__audioout:" + device.id;
    if (detail::HasChildNamed(parent, name)) continue;
    parent.children.push_back(detail::MakeRow<Item>(std::move(name), device.name, true, device.id == selectedId));
  }
  parent.enabled = true;
}

template <typename Item>
void ApplyAudioOutputMenuState(std::vector<Item>& items, const player_setup::State& settings,
                               const audio::OutputCapabilities& capabilities) {
  const auto set_pair = [&](const char* name, const char* second, bool enabled, bool checked) {
    SetItemStateByName(items, name, enabled, checked);
    SetItemStateByName(items, second, enabled, checked);
  };
  set_pair(main_form::kMSPDIF, main_form::kMSPDIF2, capabilities.spdif,
           capabilities.spdif && settings.audio_spdif);
  set_pair(main_form::kMHDMIPassthrough, main_form::kMHDMIPassthrough2, capabilities.hdmiPassthrough,
           capabilities.hdmiPassthrough && settings.audio_hdmi_passthrough);
  set_pair(main_form::kMHeadphone, main_form::kMHeadphone2, capabilities.headphoneMix,
           capabilities.headphoneMix && settings.audio_headphone_mode == 1);
  set_pair(main_form::kMBinaural, main_form::kMBinaural2, capabilities.headphoneMix,
           capabilities.headphoneMix && settings.audio_headphone_mode == 2);
}

template <typename Item>
void ApplyPlayerStateChecks(std::vector<Item>& items, const PlayerState& state) {
  const auto check = [&](const char* name, bool checked) {
    if (Item* item = FindItemByName(items, name)) item->checked = checked;
  };
  const auto aspect_is = [&](const char* text) {
    return state.aspect_ratio != nullptr && std::strcmp(state.aspect_ratio, text) == 0;
  };
  check(main_form::kMAspOrg, state.aspect_ratio == nullptr);
  check(main_form::kMAsp16x9, aspect_is("16:9"));
  check(main_form::kMAsp4x3, aspect_is("4:3"));
  check(main_form::kMAspManual, aspect_is("fill"));
  check(main_form::kMFFlipHorizontal, state.flip_horizontal);
  check(main_form::kMFFlipVertical, state.flip_vertical);
  check(main_form::kMFFlip90, state.rotate_90);
  check(main_form::kMAutoResume, state.settings.auto_resume);
  check(main_form::kMVisualPluginOff, state.settings.visual_plugin_off);

  const int32_t action = state.after_playback_action;
  SetItemStateByName(items, main_form::kMCloseSystem, true, action >= 1 && action <= 5);
  static constexpr const char* kAfterPlaybackRows[] = {
      main_form::kMCloseNormal, main_form::kMCloseForce, main_form::kMCloseHibernate, main_form::kMCloseSuspend,
      main_form::kMCloseLogout, main_form::kMCloseMonitor, main_form::kMCloseTolvane};
  for (int32_t i = 0; i < 7; ++i) SetItemStateByName(items, kAfterPlaybackRows[i], true, action == i + 1);

  static constexpr const char* kOsdTimeRows[] = {main_form::kMOSDTime1, main_form::kMOSDTime2,
                                                 main_form::kMOSDTime3, main_form::kMOSDTime4};
  for (int32_t mode = 0; mode < 4; ++mode) check(kOsdTimeRows[mode], state.osd.osd_time_mode == mode);

  bool track_selected = false;
  for (const vlc_lib::TrackInfo& track : state.subtitle_tracks) track_selected = track_selected || track.selected;
  check(main_form::kMTXTOn, !state.subtitles_disabled && (!state.external_subtitle_path.empty() || track_selected));
}

// Keeps enabled only the commands whose kinds are supported; a submenu stays enabled when
// one of its entries does. Returns whether any item of this level ends enabled.
template <typename Item>
bool ApplyHostCapabilities(std::vector<Item>& items, const std::vector<MenuCommandKind>& supported) {
  bool any_enabled = false;
  for (Item& item : items) {
    if (item.separator) continue;
    if (!item.children.empty()) {
      item.enabled = ApplyHostCapabilities(item.children, supported);
    } else {
      const MenuCommandKind kind = MenuCommandController::Decode(item.name).kind;
      bool listed = false;
      for (MenuCommandKind k : supported) listed = listed || k == kind;
      item.enabled = item.enabled && listed;
    }
    any_enabled = any_enabled || item.enabled;
  }
  return any_enabled;
}

}  // namespace player_core::popup_menu_model
