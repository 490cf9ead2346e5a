/*
 * Turns a menu item name into a command kind with its payload, and applies the kinds that need
 * only the player state or its audio settings. Decode tests the name against exact and prefix
 * tables in a fixed order and copies the text after a prefix, so its result does not depend on the
 * name's lifetime. ApplyState and ApplyAudioCommand then edit the caller's PlayerState in place
 * and report whether they took the kind. They overlap on the visualization kinds, and
 * VisualizationOff is a toggle in both, so running both on one state would undo the switch.
 */
#include "core/menu_command_controller.h"

#include <string_view>

#include "core/after_playback_action.h"
#include "core/player_state.h"
#include "form/main_form_names.h"

namespace player_core {
namespace {

using Kind = MenuCommandKind;
namespace names = ui::fmx::main_form;

// One table row: the name is a whole item name in the exact tables and the start of one in the
// prefix tables. It is a view, so its text must live as long as the table.
struct NamedCommand {
  std::string_view name;
  Kind kind;
};

// The fixed names of kinds 22 to 57, searched in the order of the kinds.
constexpr NamedCommand kFixedCommands[] = {
    {names::kMTXTOn, Kind::SubtitlesOnOff},
    {names::kMTXTSearch, Kind::SubtitleOpenFile},
    {names::kMTxtNapisy24, Kind::SubtitleNapisy24},
    {names::kMTXTOpenSubSearch, Kind::SubtitleOpenSubtitlesSearch},
    {names::kMTxtNapi, Kind::SubtitleNapiProjekt},
    {names::kMSendNapi, Kind::SubtitleSendNapiProjekt},
    {names::kMOpenVideo, Kind::OpenVideo},
    {names::kMOpenAudio, Kind::OpenAudio},
    {names::kMOpenAudioCD, Kind::OpenAudioCd},
    {names::kMOpenURL, Kind::OpenUrl},
    {names::kMAutoResume, Kind::AutoResume},
    {names::kMVisualPluginOff, Kind::VisualizationOff},
    {names::kMCloseNormal, Kind::CloseNormal},
    {names::kMCloseForce, Kind::CloseForce},
    {names::kMCloseHibernate, Kind::CloseHibernate},
    {names::kMCloseSuspend, Kind::CloseSuspend},
    {names::kMCloseLogout, Kind::CloseLogout},
    {names::kMCloseMonitor, Kind::CloseMonitor},
    {names::kMCloseTolvane, Kind::ClosePlayer},
    {names::kMFSnapShot, Kind::Snapshot},
    {names::kMFFlipHorizontal, Kind::FlipHorizontal},
    {names::kMFFlipVertical, Kind::FlipVertical},
    {names::kMFFlip90, Kind::Rotate90},
    {names::kMFullScreen, Kind::FullScreen},
    {names::kMPlayList, Kind::PlaylistPanel},
    {names::kMSetup, Kind::Setup},
    {names::kMNarrator, Kind::Narrator},
    {names::kMClose, Kind::Close},
    {names::kMAspOrg, Kind::AspectOriginal},
    {names::kMAsp16x9, Kind::Aspect16x9},
    {names::kMAsp4x3, Kind::Aspect4x3},
    {names::kMAspManual, Kind::AspectFill},
    {names::kMOSDTime1, Kind::OsdTimeOff},
    {names::kMOSDTime2, Kind::OsdTimeClock},
    {names::kMOSDTime3, Kind::OsdTimeElapsed},
    {names::kMOSDTime4, Kind::OsdTimeRemaining},
};

// Compared in full, so PlaylistAddFolder cannot swallow PlaylistAddFolderRecursive, which begins
// with it.
constexpr NamedCommand kExactBeforePrefixes[] = {
    {names::kPlaylistAddFiles, Kind::PlaylistAddFiles},
    {names::kPlaylistAddList, Kind::PlaylistAddList},
    {names::kPlaylistAddFolder, Kind::PlaylistAddFolder},
    {names::kPlaylistAddFolderRecursive, Kind::PlaylistAddFolderRecursive},
};

// Names ending in 2 share the kind of their plain twin, so both menu items give the same command.
constexpr NamedCommand kExactViewAndAudio[] = {
    {names::kMColorControl, Kind::ColorControl},
    {names::kMSizeUp, Kind::SizeUp},
    {names::kMSizeDown, Kind::SizeDown},
    {names::kMSPDIF, Kind::Spdif},
    {names::kMSPDIF2, Kind::Spdif},
    {names::kMHDMIPassthrough, Kind::HdmiPassthrough},
    {names::kMHDMIPassthrough2, Kind::HdmiPassthrough},
    {names::kMHeadphone, Kind::Headphone},
    {names::kMHeadphone2, Kind::Headphone},
    {names::kMBinaural, Kind::Binaural},
    {names::kMBinaural2, Kind::Binaural},
    {"__recent:clear", Kind::RecentClear},
};

// Each entry keeps its closing colon, so what follows is the bare payload: "__track:audio:3" gives
// "3".
constexpr NamedCommand kTrackAndSubtitlePrefixes[] = {
    {"__track:audio:", Kind::AudioTrack},
    {"__track:video:", Kind::VideoTrack},
    {"__track:text:", Kind::SubtitleTrack},
    {"__local_sub:", Kind::LocalSubtitle},
};

// The first two entries differ right after "__audioout", a colon against an underscore, so neither
// matches the other's names, whatever their order.
constexpr NamedCommand kAudioOutputPrefixes[] = {
    {"__audioout:", Kind::AudioOutput},
    {"__audioout_sys:", Kind::AudioOutputSystem},
    {"__audio_visual:", Kind::AudioVisualization},
};

constexpr NamedCommand kLatePrefixes[] = {
    {"__recent:file:", Kind::RecentFile},
    {"__language:", Kind::UiLanguage},
};

constexpr std::string_view kComboItemPrefix = "__combo_item:";

bool HasPrefix(std::string_view name, std::string_view prefix) { return name.starts_with(prefix); }

// The name must begin with the prefix: substr throws when the prefix is longer than the name. A
// name equal to the prefix gives an empty payload.
DecodedMenuCommand CommandWithPayload(Kind kind, std::string_view name, std::string_view prefix) {
  return {kind, std::string(name.substr(prefix.size())), {}};
}

// The first row whose name equals the text, case included, or null. The pointer leads into the
// table itself, so callers do not own it.
template <size_t N>
const NamedCommand* FindExact(const NamedCommand (&table)[N], std::string_view name) {
  for (const NamedCommand& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// The first row whose name begins the text, or null. Callers need the row and not just its kind,
// because the length of its name says where the payload starts.
template <size_t N>
const NamedCommand* FindPrefix(const NamedCommand (&table)[N], std::string_view name) {
  for (const NamedCommand& entry : table) {
    if (HasPrefix(name, entry.name)) return &entry;
  }
  return nullptr;
}

// Splits at the last colon, so the combo name may hold colons itself: "__combo_item:a:b:3" gives
// combo "a:b" and payload "3". The caller must have checked the prefix.
DecodedMenuCommand DecodeComboItem(std::string_view name) {
  const std::string_view rest = name.substr(kComboItemPrefix.size());
  const size_t last = rest.rfind(':');
  // Without a colon, or with the only one in front, there is no combo name: the whole rest becomes
  // the payload.
  if (last == std::string_view::npos || (last == 0 && rest.find(':') == last)) {
    return {Kind::ComboItem, std::string(rest), {}};
  }
  return {Kind::ComboItem, std::string(rest.substr(last + 1)), std::string(rest.substr(0, last))};
}

// A case-sensitive lookup that keeps payloads naming no listed effect out of the stored settings.
bool IsKnownVisualization(std::string_view id) {
  for (const audio::VisualizationEffect& effect : audio::kVisualizationEffects) {
    if (id == effect.id) return true;
  }
  return false;
}

}  // namespace

DecodedMenuCommand MenuCommandController::Decode(const std::string& name) {
  const std::string_view text = name;
  if (HasPrefix(text, "__opensub:result:")) {
    return CommandWithPayload(Kind::OpenSubtitlesResult, text, "__opensub:result:");
  }
  if (const NamedCommand* exact = FindExact(kExactBeforePrefixes, text)) return {exact->kind, {}, {}};
  if (HasPrefix(text, kComboItemPrefix)) return DecodeComboItem(text);
  if (const NamedCommand* prefix = FindPrefix(kTrackAndSubtitlePrefixes, text)) {
    return CommandWithPayload(prefix->kind, text, prefix->name);
  }
  // Must come before the prefix search below, where "__audioout:" would match as well and give
  // AudioOutput with the payload "default".
  if (text == "__audioout:default") return {Kind::AudioOutputDefault, {}, {}};
  if (const NamedCommand* prefix = FindPrefix(kAudioOutputPrefixes, text)) {
    return CommandWithPayload(prefix->kind, text, prefix->name);
  }
  if (const NamedCommand* exact = FindExact(kExactViewAndAudio, text)) return {exact->kind, {}, {}};
  if (const NamedCommand* prefix = FindPrefix(kLatePrefixes, text)) {
    return CommandWithPayload(prefix->kind, text, prefix->name);
  }
  if (const NamedCommand* exact = FindExact(kFixedCommands, text)) return {exact->kind, {}, {}};
  // Kind None with empty texts; both Apply methods turn it down without touching the state.
  return {};
}

bool MenuCommandController::ApplyState(PlayerState& state, const DecodedMenuCommand& command) {
  player_setup::State& settings = state.settings;
  switch (command.kind) {
    case Kind::AudioVisualization:
      // Choosing an effect ends the off state. The payload is neither checked nor stored here;
      // ApplyAudioCommand does that.
      settings.visual_plugin_off = false;
      return true;
    case Kind::AutoResume:
      settings.auto_resume = !settings.auto_resume;
      return true;
    case Kind::VisualizationOff:
      settings.visual_plugin_off = !settings.visual_plugin_off;
      return true;
    case Kind::CloseNormal:
    case Kind::CloseForce:
    case Kind::CloseHibernate:
    case Kind::CloseSuspend:
    case Kind::CloseLogout:
    case Kind::CloseMonitor:
    case Kind::ClosePlayer:
      // The table refers to these kinds by number, so renumbering the enumerators would break the
      // match. Without a matching row the action stays as it was, and the result is still true.
      for (const AfterPlaybackMenuEntry& entry : afterPlaybackMenu) {
        if (entry.menu_command == static_cast<int32_t>(command.kind)) state.after_playback_action = entry.action;
      }
      return true;
    case Kind::FlipHorizontal:
      state.flip_horizontal = !state.flip_horizontal;
      return true;
    case Kind::FlipVertical:
      state.flip_vertical = !state.flip_vertical;
      return true;
    case Kind::Rotate90:
      state.rotate_90 = !state.rotate_90;
      return true;
    default:
      return false;
  }
}

audio::AudioCommandResult MenuCommandController::ApplyAudioCommand(PlayerState& state,
                                                                   const DecodedMenuCommand& command,
                                                                   const audio::OutputCapabilities& capabilities) {
  player_setup::State& settings = state.settings;
  audio::AudioCommandResult result;
  const Kind kind = command.kind;
  const bool passthrough_or_mix =
      kind == Kind::Spdif || kind == Kind::HdmiPassthrough || kind == Kind::Headphone || kind == Kind::Binaural;
  // Kinds that belong elsewhere leave with the result's defaults and an untouched state.
  if (!passthrough_or_mix && kind != Kind::AudioVisualization && kind != Kind::VisualizationOff) return result;
  // Set ahead of the capability and payload checks: a command they turn down still counts as
  // handled, but is not marked as changed.
  result.handled = true;

  // The last arm also takes the visualization kinds; the value counts only together with
  // passthrough_or_mix.
  const bool capable = kind == Kind::Spdif             ? capabilities.spdif
                       : kind == Kind::HdmiPassthrough ? capabilities.hdmiPassthrough
                                                       : capabilities.headphoneMix;
  if (passthrough_or_mix && capable) {
    // Only these commands bring the stored settings into line with the output: a
    // visualization command is called without capabilities and must not switch the
    // headphone mode or the passthroughs off and save that.
    const bool spdif_before = settings.audio_spdif;
    const bool hdmi_before = settings.audio_hdmi_passthrough;
    const int32_t mode_before = settings.audio_headphone_mode;
    // What the output cannot do is dropped first, so the choice between the passthroughs and the
    // toggle below work on settings that can really apply.
    if (!capabilities.spdif) settings.audio_spdif = false;
    if (!capabilities.hdmiPassthrough) settings.audio_hdmi_passthrough = false;
    if (!capabilities.headphoneMix) settings.audio_headphone_mode = 0;
    // S/PDIF wins when both passthroughs are stored as on. An HdmiPassthrough command then finds
    // its setting false, turns it on and clears S/PDIF; without this step it would turn HDMI off
    // and leave S/PDIF on.
    if (settings.audio_spdif) {
      settings.audio_hdmi_passthrough = false;
    } else if (settings.audio_hdmi_passthrough) {
      settings.audio_spdif = false;
    }
    // The modes are 0 for off, 1 for headphone and 2 for binaural; a stored value outside them
    // counts as off.
    if (settings.audio_headphone_mode < 0 || settings.audio_headphone_mode > 2) settings.audio_headphone_mode = 0;
    result.settingsChanged = settings.audio_spdif != spdif_before ||
                             settings.audio_hdmi_passthrough != hdmi_before ||
                             settings.audio_headphone_mode != mode_before;

    switch (kind) {
      case Kind::Spdif:
        settings.audio_spdif = !settings.audio_spdif;
        // At most one passthrough is on at a time. Switching one off does not bring the other
        // back.
        if (settings.audio_spdif) settings.audio_hdmi_passthrough = false;
        result.outputChanged = true;
        break;
      case Kind::HdmiPassthrough:
        settings.audio_hdmi_passthrough = !settings.audio_hdmi_passthrough;
        if (settings.audio_hdmi_passthrough) settings.audio_spdif = false;
        result.outputChanged = true;
        break;
      default: {
        const int32_t mode = kind == Kind::Headphone ? 1 : 2;
        // The active mode chosen again goes off, the other one takes over directly: from 1,
        // Headphone gives 0 and Binaural gives 2. Unlike the passthroughs, the mixes do not set
        // outputChanged.
        settings.audio_headphone_mode = settings.audio_headphone_mode == mode ? 0 : mode;
        break;
      }
    }
    result.changed = true;
    result.settingsChanged = true;
  } else if (kind == Kind::AudioVisualization) {
    // An unknown id changes nothing, so the effect stored before stays in place.
    if (IsKnownVisualization(command.payload)) {
      settings.visual_plugin_off = false;
      settings.visualization_effect.assign(command.payload.begin(), command.payload.end());
      result.effect = command.payload;
      result.changed = true;
      result.settingsChanged = true;
    }
  } else if (kind == Kind::VisualizationOff) {
    settings.visual_plugin_off = !settings.visual_plugin_off;
    result.changed = true;
    result.settingsChanged = true;
  }

  // Filled in for every handled command, changed or not, from the mode stored by now: 1 gives 5, 2
  // gives 2 and the rest 0. Without the mix capability the field keeps its default, even if a mode
  // is stored.
  if (capabilities.headphoneMix) {
    result.mixMode = settings.audio_headphone_mode == 1 ? 5 : settings.audio_headphone_mode == 2 ? 2 : 0;
  }
  return result;
}

}  // namespace player_core
