// Carrying out one menu command: dialogs, track and output choices, the subtitle services,
// the settings form and the window commands. The root's interceptor sees each first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/menu_command_controller.h"
#include "core/menu_payload_number.h"
#include "core/player_state.h"
#include "form/node_access.h"
#include "host/sdl_media_menu.h"
#include "host/shared_fmx_ui.h"
#include "host/text_keys.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "settings/setup_form_names.h"
#include "settings/text_lookup.h"
#include "subtitles/napisy24_client.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/subtitle_host.h"
#include "subtitles/text_keys.h"

namespace tl {
namespace {

using Kind = player_core::MenuCommandKind;
using Purpose = FileSelectionPurpose;

}  // namespace

void SdlMediaMenu::ExecuteForWindow(const std::string& identifier, SDL_Window* target) {
  Close();
  window = target;
  if (target != nullptr) ui.setInputWindow(target);
  Execute(identifier);
}

void SdlMediaMenu::Execute(const std::string& identifier) {
  const player_core::DecodedMenuCommand command = player_core::MenuCommandController::Decode(identifier);
  if (shell.InterceptMenuCommand(command)) return;
  Carry(command);
}

bool SdlMediaMenu::Carry(const player_core::DecodedMenuCommand& command) {
  libvlc_media_player_t* player = state.player;
  const auto openDialog = [&](Purpose purpose, const std::string& location) {
    fileDialog.Open(window, purpose, location);
    // Form input waits while the dialog is open, whoever asked for it.
    if (fileDialog.Pending()) ui.setExternalModal(true);
  };
  player_core::SubtitleHost* host = subtitleHost;
  const bool polishHost = host != nullptr && host->IsPolishMode();

  switch (command.kind) {
    case Kind::OpenSubtitlesResult:
      if (host != nullptr) {
        if (const auto row = player_core::ReadPayloadNumber<size_t>(command.payload)) {
          player_core::StartOpenSubtitlesResultDownload(&state, *host, *row);
        }
      }
      break;
    case Kind::PlaylistAddFiles: openDialog(Purpose::kAddPlaylistFiles, {}); break;
    case Kind::PlaylistAddList: openDialog(Purpose::kImportPlaylist, {}); break;
    case Kind::PlaylistAddFolder: openDialog(Purpose::kAddPlaylistFolder, {}); break;
    case Kind::PlaylistAddFolderRecursive: openDialog(Purpose::kAddPlaylistFolderFlagged, {}); break;
    case Kind::ComboItem:
      if (const auto index = player_core::ReadPayloadNumber<int32_t>(command.payload)) {
        ui::fmx::set_node_item_index(ui.settingsScene(), command.combo.c_str(), *index);
        shell.SettingsComboChanged();
      }
      break;
    case Kind::AudioTrack:
      if (player != nullptr) vlc_lib::SelectAudioTrack(player, command.payload);
      break;
    case Kind::VideoTrack:
      if (player != nullptr) vlc_lib::SelectVideoTrack(player, command.payload);
      break;
    case Kind::SubtitleTrack: selectSubtitle(command.payload); break;
    case Kind::LocalSubtitle:
      if (const auto index = player_core::ReadPayloadNumber<size_t>(command.payload);
          index && player != nullptr && *index < state.local_subtitles.size()) {
        OpenSubtitle(platform::WideToName(state.local_subtitles[*index].path), SubtitleFileSource::kUser);
      }
      break;
    case Kind::AudioOutputDefault: chooseAudioOutput({}); break;
    case Kind::AudioOutput: chooseAudioOutput(command.payload); break;
    case Kind::AudioVisualization:
    case Kind::VisualizationOff:
      if (player_core::MenuCommandController::ApplyAudioCommand(state, command, {}).changed) shell.SaveMenuSettings();
      break;
    case Kind::SubtitlesOnOff: toggleSubtitles(); break;
    case Kind::SubtitleOpenFile: openDialog(Purpose::kOpenSubtitles, {}); break;
    case Kind::SubtitleNapisy24:
      if (polishHost && !host->StartNapisy24Download(false)) {
        namespace keys = player::core::subtitle_services::text_keys;
        const player::platform::KeyedText& why =
            player::core::subtitle_services::IsNapisy24Busy() ? text_keys::kSubtitleChecking : keys::kNoMediaFile;
        host->ShowText(host->Text(why.key, why.polish));
      }
      break;
    case Kind::SubtitleOpenSubtitlesSearch:
      if (host != nullptr) player_core::StartManualOpenSubtitlesSearch(&state, *host);
      break;
    case Kind::SubtitleNapiProjekt:
      if (polishHost) player_core::StartNapiProjektDownload(&state, *host);
      break;
    case Kind::SubtitleSendNapiProjekt:
      if (polishHost) player_core::StartNapiProjektUpload(&state, *host, true);
      break;
    case Kind::OpenVideo:
    case Kind::OpenAudio:
      openDialog(command.kind == Kind::OpenVideo ? Purpose::kOpenVideo : Purpose::kOpenAudio,
                 platform::WideToName(state.media_path));
      break;
    case Kind::OpenUrl:
      ui.setDialogVisible(true);
      ui.focusUrlEdit();
      // The field keeps the last address; typing a new one replaces it.
      ui.selectUrlText();
      break;
    case Kind::FullScreen:
      shell.ToggleFullscreen();
      break;
    case Kind::Setup:
      if (narrator != nullptr) narrator->SyncVoiceOverSetup();
      ui.setSettingsVisible(true);
      break;
    case Kind::Narrator:
      if (narrator != nullptr) {
        if (!narrator->ActivateNarratorMenu()) break;
        narrator->SyncVoiceOverSetup();
      }
      ui.setSettingsVisible(true);
      ui::fmx::set_active_tab(ui.settingsScene(), player_setup::core::setup_form::kTabRozoziZI);
      break;
    case Kind::Close:
      shell.ClosePlayer();
      break;
    default:
      // The root's commands, and those nothing carries out on this platform
      // (app/command_table.cpp).
      return false;
  }
  return true;
}

void SdlMediaMenu::selectSubtitle(const std::string& id) {
  pendingSubtitle.reset();
  libvlc_media_player_t* player = state.player;
  if (player != nullptr) {
    if (id == "none") {
      vlc_lib::DisableSubtitles(player);
    } else {
      vlc_lib::SelectSubtitleTrack(player, id);
    }
  }
  player_core::SelectSubtitleTrackState(state, id);
  shell.UserSubtitleChosen(player != nullptr ? vlc_lib::GetExternalSubtitleFile(player, id) : std::wstring());
}

void SdlMediaMenu::toggleSubtitles() {
  const bool wasPending = pendingSubtitle.has_value();
  pendingSubtitle.reset();
  libvlc_media_player_t* player = state.player;
  std::vector<vlc_lib::TrackInfo> tracks;
  if (player != nullptr) vlc_lib::GetSubtitleTracks(player, &tracks);
  if (tracks.empty()) {
    if (!wasPending) return;
    player_core::SelectSubtitleTrackState(state, "none");
    shell.UserSubtitleChosen({});
    return;
  }
  bool anySelected = false;
  for (const vlc_lib::TrackInfo& track : tracks) anySelected = anySelected || track.selected;
  if (anySelected) {
    vlc_lib::DisableSubtitles(player);
    player_core::SelectSubtitleTrackState(state, "none");
    shell.UserSubtitleChosen({});
  } else {
    vlc_lib::SelectSubtitleTrack(player, tracks.front().id);
    player_core::SelectSubtitleTrackState(state, tracks.front().id);
    shell.UserSubtitleChosen(vlc_lib::GetExternalSubtitleFile(player, tracks.front().id));
  }
}

void SdlMediaMenu::chooseAudioOutput(const std::string& id) {
  if (audio == nullptr) return;
  std::vector<vlc_lib::AudioOutputDeviceInfo> devices;
  vlc_lib::GetAudioOutputDevices(state.player, &devices, nullptr);
  const vlc_lib::AudioOutputDeviceInfo* device = nullptr;
  for (const auto& candidate : devices) {
    if (candidate.id == id) {
      device = &candidate;
      break;
    }
  }
  if ((id.empty() || device != nullptr) && audio->SetAudioOutput(id)) {
    state.settings.audio_out_id = vlc_lib::platform::Utf8ToWide(id.c_str());
    state.settings.audio_out_name = id.empty() || device == nullptr ? std::wstring() : device->name;
    state.audio_output_id = id;
    audio->AudioOutputChanged();
    return;
  }
  ui.showMessage(player_setup::core::Text(&state.settings, text_keys::kAudioOutputUnavailable), false);
}

}  // namespace tl
