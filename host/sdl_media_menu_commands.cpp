// The menu's own commands, each a row of its table: dialogs, track and output choices, the
// subtitle services and the settings form. The shell carries every command out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/menu_command_controller.h"
#include "core/menu_payload_number.h"
#include "core/player_state.h"
#include "form/node_access.h"
#include "host/media_menu_commands.h"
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

// Runs a command that did not come from an open menu of this window. The old menu is closed first,
// and `window` is changed before Execute because a file dialog the command opens is placed on it.
void SdlMediaMenu::ExecuteForWindow(const std::string& identifier, SDL_Window* target) {
  Close();
  window = target;
  if (target != nullptr) ui.setInputWindow(target);
  Execute(identifier);
}

// Nothing is carried out here directly: the decoded command goes to the shell, which calls back
// the handlers in the table below for the menu's own kinds.
void SdlMediaMenu::Execute(const std::string& identifier) {
  shell.RunCommand(player_core::MenuCommandController::Decode(identifier));
}

// Pairs each command kind the menu handles itself with its member function. The array is static,
// so the returned span and pointers into it stay valid after the call. Two kinds may share a
// handler; it then receives the whole command and can tell them apart by its kind.
std::span<const MediaMenuRow> MediaMenuCommands() {
  static constexpr MediaMenuRow kRows[] = {
      {Kind::OpenSubtitlesResult, &SdlMediaMenu::DownloadOpenSubtitlesResult},
      {Kind::PlaylistAddFiles, &SdlMediaMenu::AddPlaylistFiles},
      {Kind::PlaylistAddList, &SdlMediaMenu::AddPlaylistList},
      {Kind::PlaylistAddFolder, &SdlMediaMenu::AddPlaylistFolder},
      {Kind::PlaylistAddFolderRecursive, &SdlMediaMenu::AddPlaylistFolderRecursive},
      {Kind::ComboItem, &SdlMediaMenu::ChooseComboItem},
      {Kind::AudioTrack, &SdlMediaMenu::SelectAudioTrack},
      {Kind::VideoTrack, &SdlMediaMenu::SelectVideoTrack},
      {Kind::SubtitleTrack, &SdlMediaMenu::SelectSubtitleTrack},
      {Kind::LocalSubtitle, &SdlMediaMenu::OpenLocalSubtitle},
      {Kind::AudioOutputDefault, &SdlMediaMenu::SelectDefaultAudioOutput},
      {Kind::AudioOutput, &SdlMediaMenu::SelectAudioOutput},
      {Kind::AudioVisualization, &SdlMediaMenu::ChangeVisualization},
      {Kind::VisualizationOff, &SdlMediaMenu::ChangeVisualization},
      {Kind::SubtitlesOnOff, &SdlMediaMenu::ToggleSubtitles},
      {Kind::SubtitleOpenFile, &SdlMediaMenu::OpenSubtitleFile},
      {Kind::SubtitleNapisy24, &SdlMediaMenu::DownloadNapisy24},
      {Kind::SubtitleOpenSubtitlesSearch, &SdlMediaMenu::SearchOpenSubtitles},
      {Kind::SubtitleNapiProjekt, &SdlMediaMenu::DownloadNapiProjekt},
      {Kind::SubtitleSendNapiProjekt, &SdlMediaMenu::SendNapiProjekt},
      {Kind::OpenVideo, &SdlMediaMenu::OpenMediaFile},
      {Kind::OpenAudio, &SdlMediaMenu::OpenMediaFile},
      {Kind::OpenUrl, &SdlMediaMenu::ShowUrlDialog},
      {Kind::Setup, &SdlMediaMenu::ShowSettings},
      {Kind::Narrator, &SdlMediaMenu::ShowNarratorSettings},
  };
  return kRows;
}

// Null means that the kind is not one of the menu's own commands, so the caller must test before
// using the row.
const MediaMenuRow* FindMediaMenuCommand(Kind kind) {
  for (const MediaMenuRow& row : MediaMenuCommands()) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

void SdlMediaMenu::openDialog(FileSelectionPurpose purpose, const std::string& location) {
  // The block is set only if the dialog is really pending after Open; otherwise nothing would be
  // left open to justify it.
  fileDialog.Open(window, purpose, location);
  // Form input waits while the dialog is open, whoever asked for it.
  if (fileDialog.Pending()) ui.setExternalModal(true);
}

// A host that is not installed yet counts as not Polish. Callers rely on this: once it returns
// true they use subtitleHost without another null test.
bool SdlMediaMenu::polishSubtitleServices() const { return subtitleHost != nullptr && subtitleHost->IsPolishMode(); }

void SdlMediaMenu::DownloadOpenSubtitlesResult(const player_core::DecodedMenuCommand& command) {
  if (subtitleHost == nullptr) return;
  // The payload is the row number in the result list; one that does not read as a number starts no
  // download.
  if (const auto row = player_core::ReadPayloadNumber<size_t>(command.payload)) {
    player_core::StartOpenSubtitlesResultDownload(&state, *subtitleHost, *row);
  }
}

void SdlMediaMenu::AddPlaylistFiles(const player_core::DecodedMenuCommand&) {
  openDialog(Purpose::kAddPlaylistFiles, {});
}

void SdlMediaMenu::AddPlaylistList(const player_core::DecodedMenuCommand&) { openDialog(Purpose::kImportPlaylist, {}); }

void SdlMediaMenu::AddPlaylistFolder(const player_core::DecodedMenuCommand&) {
  openDialog(Purpose::kAddPlaylistFolder, {});
}

void SdlMediaMenu::AddPlaylistFolderRecursive(const player_core::DecodedMenuCommand&) {
  openDialog(Purpose::kAddPlaylistFolderFlagged, {});
}

void SdlMediaMenu::ChooseComboItem(const player_core::DecodedMenuCommand& command) {
  // The command names the combo box and its payload the item. Without a readable number neither
  // the box nor the options change.
  if (const auto index = player_core::ReadPayloadNumber<int32_t>(command.payload)) {
    ui::fmx::set_node_item_index(ui.settingsScene(), command.combo.c_str(), *index);
    // Called after the index is set, so the shell finds the new choice in the form.
    shell.SyncFormOptions();
  }
}

void SdlMediaMenu::SelectAudioTrack(const player_core::DecodedMenuCommand& command) {
  if (state.player != nullptr) vlc_lib::SelectAudioTrack(state.player, command.payload);
}

void SdlMediaMenu::SelectVideoTrack(const player_core::DecodedMenuCommand& command) {
  if (state.player != nullptr) vlc_lib::SelectVideoTrack(state.player, command.payload);
}

void SdlMediaMenu::SelectSubtitleTrack(const player_core::DecodedMenuCommand& command) {
  selectSubtitle(command.payload);
}

void SdlMediaMenu::OpenLocalSubtitle(const player_core::DecodedMenuCommand& command) {
  // The index must still fit the current list: with two local subtitles 0 and 1 open a file, while
  // 2 does nothing. Without a player the command is dropped here, before OpenSubtitle could show
  // its message.
  if (const auto index = player_core::ReadPayloadNumber<size_t>(command.payload);
      index && state.player != nullptr && *index < state.local_subtitles.size()) {
    OpenSubtitle(platform::WideToName(state.local_subtitles[*index].path), SubtitleFileSource::kUser);
  }
}

// An empty identifier stands for the default output throughout chooseAudioOutput.
void SdlMediaMenu::SelectDefaultAudioOutput(const player_core::DecodedMenuCommand&) { chooseAudioOutput({}); }

void SdlMediaMenu::SelectAudioOutput(const player_core::DecodedMenuCommand& command) {
  chooseAudioOutput(command.payload);
}

void SdlMediaMenu::ChangeVisualization(const player_core::DecodedMenuCommand& command) {
  // Settings are saved only when the command changed something, so choosing the current state
  // again writes nothing.
  if (player_core::MenuCommandController::ApplyAudioCommand(state, command, {}).changed) shell.SaveWithStatus();
}

void SdlMediaMenu::OpenSubtitleFile(const player_core::DecodedMenuCommand&) {
  openDialog(Purpose::kOpenSubtitles, {});
}

void SdlMediaMenu::DownloadNapisy24(const player_core::DecodedMenuCommand&) {
  // Ends silently in two cases: the Polish services are not available, or the download has
  // started. Only a refused start goes on to the message below.
  if (!polishSubtitleServices() || subtitleHost->StartNapisy24Download(false)) return;
  namespace keys = player::core::subtitle_services::text_keys;
  // A refusal while another Napisy24 job is running is reported as a check in progress, and
  // otherwise as a lack of a media file.
  const player::platform::KeyedText& why =
      player::core::subtitle_services::IsNapisy24Busy() ? text_keys::kSubtitleChecking : keys::kNoMediaFile;
  subtitleHost->ShowText(subtitleHost->Text(why.key, why.polish));
}

void SdlMediaMenu::SearchOpenSubtitles(const player_core::DecodedMenuCommand&) {
  // Needs only the host, not the Polish mode that the Napisy24 and NapiProjekt commands ask for.
  if (subtitleHost != nullptr) player_core::StartManualOpenSubtitlesSearch(&state, *subtitleHost);
}

void SdlMediaMenu::DownloadNapiProjekt(const player_core::DecodedMenuCommand&) {
  if (polishSubtitleServices()) player_core::StartNapiProjektDownload(&state, *subtitleHost);
}

void SdlMediaMenu::SendNapiProjekt(const player_core::DecodedMenuCommand&) {
  if (polishSubtitleServices()) player_core::StartNapiProjektUpload(&state, *subtitleHost, true);
}

void SdlMediaMenu::OpenMediaFile(const player_core::DecodedMenuCommand& command) {
  // Serves both open commands, so the kind decides the dialog's purpose. The current media's path
  // goes along as the location, where the playlist and subtitle commands pass an empty one.
  openDialog(command.kind == Kind::OpenVideo ? Purpose::kOpenVideo : Purpose::kOpenAudio,
             platform::WideToName(state.media_path));
}

void SdlMediaMenu::ShowUrlDialog(const player_core::DecodedMenuCommand&) {
  ui.setDialogVisible(true);
  ui.focusUrlEdit();
  // The field keeps the last address; typing a new one replaces it.
  ui.selectUrlText();
}

void SdlMediaMenu::ShowSettings(const player_core::DecodedMenuCommand&) {
  // Synchronised before the form appears, so it does not open with outdated narrator settings.
  if (narrator != nullptr) narrator->SyncSetupScene();
  ui.setSettingsVisible(true);
}

void SdlMediaMenu::ShowNarratorSettings(const player_core::DecodedMenuCommand&) {
  if (narrator != nullptr) {
    // A refusal by the narrator keeps the settings form closed. Without a narrator at all the form
    // still opens on this tab.
    if (!narrator->ActivateNarratorMenu()) return;
    narrator->SyncSetupScene();
  }
  ui.setSettingsVisible(true);
  ui::fmx::set_active_tab(ui.loadedScene(SharedUiPanel::SettingsForm), player_setup::core::setup_form::kTabRozoziZI);
}

void SdlMediaMenu::selectSubtitle(const std::string& id) {
  // A file still waiting in the queue would otherwise be attached later and take the place of the
  // track chosen now.
  pendingSubtitle.reset();
  libvlc_media_player_t* player = state.player;
  if (player != nullptr) {
    if (id == "none") {
      vlc_lib::DisableSubtitles(player);
    } else {
      vlc_lib::SelectSubtitleTrack(player, id);
    }
  }
  // Recorded even without a player, so the choice is in the state although no track could be
  // switched.
  player_core::SelectSubtitleTrackState(state, id);
  // The shell learns which external file stands behind the track; without a player it is given an
  // empty name.
  shell.UserSubtitleChosen(player != nullptr ? vlc_lib::GetExternalSubtitleFile(player, id) : std::wstring());
}

// Turns subtitles off when a track is selected and on when none is. After three tracks with the
// third showing, one call switches them off and the next selects the first, since the earlier
// choice is not remembered here.
void SdlMediaMenu::ToggleSubtitles(const player_core::DecodedMenuCommand&) {
  // Noted before the reset, because with no tracks listed yet a queued file is the only sign that
  // subtitles were wanted.
  const bool wasPending = pendingSubtitle.has_value();
  pendingSubtitle.reset();
  libvlc_media_player_t* player = state.player;
  std::vector<vlc_lib::TrackInfo> tracks;
  if (player != nullptr) vlc_lib::GetSubtitleTracks(player, &tracks);
  // Also covers a missing player, which leaves the list empty, so the code below can use the
  // player without a test. Here a cancelled queued file is recorded as "none"; if nothing was
  // queued, nothing changes.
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

// Switches the sound to a device, or to the default for an empty identifier, and stores the choice
// only once the audio side has accepted it. Without an audio part the command does nothing and
// shows no message.
void SdlMediaMenu::chooseAudioOutput(const std::string& id) {
  if (audio == nullptr) return;
  std::vector<vlc_lib::AudioOutputDeviceInfo> devices;
  vlc_lib::GetAudioOutputDevices(state.player, &devices, nullptr);
  // Points into the local list, so it must not be kept beyond this call.
  const vlc_lib::AudioOutputDeviceInfo* device = nullptr;
  for (const auto& candidate : devices) {
    if (candidate.id == id) {
      device = &candidate;
      break;
    }
  }
  // The default needs no match in the list, but a named device must still be there. The order
  // matters: for a device that has gone, SetAudioOutput is not called at all.
  if ((id.empty() || device != nullptr) && audio->SetAudioOutput(id)) {
    state.settings.audio_out_id = vlc_lib::platform::Utf8ToWide(id.c_str());
    // The default is stored with an empty name, even if the list holds an entry with an empty
    // identifier.
    state.settings.audio_out_name = id.empty() || device == nullptr ? std::wstring() : device->name;
    state.audio_output_id = id;
    // Comes after the settings and the state are updated, so whoever reacts to it reads the new
    // output.
    audio->AudioOutputChanged();
    return;
  }
  // Reached when the device is no longer listed or was refused; the stored output is still the
  // previous one.
  ui.showMessage(player_setup::core::Text(&state.settings, text_keys::kAudioOutputUnavailable), false);
}

}  // namespace tl
