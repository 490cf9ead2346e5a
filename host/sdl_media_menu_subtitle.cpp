// A subtitle file queued for the current player is attached step by step, one step per frame
// pass: added once the player plays or is paused, selected once the library lists it, and
// done once its track is the selected one. Then the finished file dialog is handed on.
#include <cstdio>
#include <vector>

#include "core/player_state.h"
#include "core/text_keys.h"
#include "host/sdl_media_menu.h"
#include "host/shared_fmx_ui.h"
#include "lector/text_keys.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "subtitles/subtitle_code_page.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/subtitle_line_lengths.h"
#include "subtitles/text_keys.h"

namespace tl {
namespace {

namespace subtitle_keys = player::core::subtitle_services::text_keys;

constexpr uint64_t kAttachTimeoutMs = 10000;

}  // namespace

void SdlMediaMenu::NameSubtitleCodePage(libvlc_media_player_t* player, const std::wstring& path) const {
  namespace subtitle_services = player::core::subtitle_services;
  vlc_lib::SetSubtitleCodePage(player, subtitle_services::SubtitleFileCodePage(
                                           path, subtitle_services::UiLanguageCodePage(state.settings.sel_lang)));
}

bool SdlMediaMenu::OpenSubtitle(const std::string& path, SubtitleFileSource source) {
  pendingSubtitle.reset();
  if (state.player == nullptr) {
    showMessage(subtitle_keys::kPlayVideoFirst);
    return false;
  }
  // The library would take the file and show nothing of it.
  if (!player::core::subtitle_services::SubtitleLinesFitTheLibrary(platform::NameToWide(path))) {
    showMessage(subtitle_keys::kSubtitleLoadError);
    return false;
  }
  pendingSubtitle = PendingSubtitle{state.player, path, ui.NowMs() + kAttachTimeoutMs, source, false};
  return true;
}

void SdlMediaMenu::CancelPendingSubtitle() { pendingSubtitle.reset(); }

void SdlMediaMenu::Poll() {
  if (pendingSubtitle) attachPendingSubtitle();
  takeDialogResult();
}

void SdlMediaMenu::attachPendingSubtitle() {
  PendingSubtitle& pending = *pendingSubtitle;
  if (pending.player != state.player) {
    pendingSubtitle.reset();  // another media, or none: nothing to tell
    return;
  }
  if (ui.NowMs() > pending.deadlineMs) {
    pendingSubtitle.reset();
    showMessage(player_core::lector_text_keys::kSubtitleSelectError);
    return;
  }
  const int playerState = vlc_lib::GetState(pending.player);
  if (playerState != vlc_lib::kStatePlaying && playerState != vlc_lib::kStatePaused) return;

  // A subtitle file whose name is no UTF-8 keeps its bytes (platform/utf8_codec.h).
  const std::wstring path = platform::NameToWide(pending.path);
  std::vector<vlc_lib::TrackInfo> tracks;
  vlc_lib::GetSubtitleTracks(pending.player, &tracks);
  const vlc_lib::TrackInfo* match = nullptr;
  for (const vlc_lib::TrackInfo& track : tracks) {
    if (vlc_lib::SubtitleTrackMatchesFile(track.id, path)) {
      match = &track;
      break;
    }
  }
  if (match == nullptr) {
    if (pending.added) return;  // the library has not listed the added file yet
    pending.added = true;
    NameSubtitleCodePage(pending.player, path);
    if (!vlc_lib::AddSubtitleFile(pending.player, path, false)) {
      pendingSubtitle.reset();
      showMessage(subtitle_keys::kSubtitleLoadError);
    }
    return;
  }
  if (!match->selected) {
    // The track's decoder starts now, and reads the page last named.
    NameSubtitleCodePage(pending.player, path);
    vlc_lib::SelectSubtitleTrack(pending.player, match->id);
    return;
  }
  vlc_lib::RefreshExternalSubtitleCue(pending.player);
  player_core::SelectSubtitleTrackState(state, match->id);
  state.external_subtitle_path = path;
  const PendingSubtitle done = std::move(pending);
  pendingSubtitle.reset();
  if (done.source == SubtitleFileSource::kUser) shell.UserSubtitleChosen(path);
}

void SdlMediaMenu::takeDialogResult() {
  std::optional<FileSelection> selection = fileDialog.Poll();
  if (!selection) return;
  if (!selection->error.empty()) {
    // The dialog tool's own words (English) stay in the log.
    std::fprintf(stderr, "Tolvane: file dialog failed: %s\n", selection->error.c_str());
    showMessage(player_core::text_keys::kActionError);
  } else if (selection->purpose == FileSelectionPurpose::kVoiceSample ||
             selection->purpose == FileSelectionPurpose::kSaveSnapshot) {
    shell.SpecialFileChosen(*selection);
  } else if (!shell.TakeFileChoice(*selection) && !selection->paths.empty()) {
    if (selection->purpose == FileSelectionPurpose::kOpenSubtitles) {
      OpenSubtitle(selection->paths.front(), SubtitleFileSource::kUser);
    } else {
      shell.OpenChosenMedia(selection->paths.front());
    }
  }
  syncExternalModal();
}

}  // namespace tl
