// A subtitle file queued for the current player is attached step by step, one step per frame
// pass: added and selected at once once the player plays or is paused (a file the library
// listed before is selected once listed), and done once its track is the selected one (by the
// library's own selection for a file added here). Then the finished file dialog is handed on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/player_state.h"
#include "core/text_keys.h"
#include "host/sdl_media_menu.h"
#include "host/shared_fmx_ui.h"
#include "lector/text_keys.h"
#include "platform/detached_work.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "subtitles/subtitle_code_page.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/text_keys.h"

namespace tl {
namespace {

namespace subtitle_keys = player::core::subtitle_services::text_keys;
namespace subtitle_services = player::core::subtitle_services;

constexpr uint64_t kAttachTimeoutMs = 10000;

}  // namespace

bool SdlMediaMenu::OpenSubtitle(const std::string& path, SubtitleFileSource source,
                                std::optional<subtitle_services::SubtitleFileLook> look) {
  pendingSubtitle.reset();
  if (state.player == nullptr) {
    showMessage(subtitle_keys::kPlayVideoFirst);
    return false;
  }
  // A subtitle file whose name is no UTF-8 keeps its bytes (platform/utf8_codec.h).
  const std::wstring widePath = platform::NameToWide(path);
  if (!look) {
    const auto beside = std::find_if(looksBeside.begin(), looksBeside.end(),
                                     [&](const auto& one) { return one.path == widePath; });
    if (beside != looksBeside.end()) look = *beside;
  }
  std::shared_future<subtitle_services::SubtitleFileLook> judged;
  if (look) {
    std::promise<subtitle_services::SubtitleFileLook> given;
    given.set_value(std::move(*look));
    judged = given.get_future().share();
  } else {
    // Off this thread: a file on a slow disk holds its queue, not the window.
    // Without a thread to spare it is judged here, at once.
    judged = platform::RunDetached([widePath, fallback = subtitle_services::UiLanguageCodePage(state.settings.sel_lang)] {
               return subtitle_services::LookAtSubtitleFile(widePath, fallback);
             }).share();
  }
  pendingSubtitle = PendingSubtitle{state.player, path, ui.NowMs() + kAttachTimeoutMs, source, false, false, judged};
  return true;
}

void SdlMediaMenu::TakeLooksBeside(const subtitle_services::SubtitlesBesideMedia& beside) { looksBeside = beside.looks; }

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
  if (pending.look.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const subtitle_services::SubtitleFileLook& look = pending.look.get();
  if (!look.fits) {
    // The library would take the file and show nothing of it.
    pendingSubtitle.reset();
    showMessage(subtitle_keys::kSubtitleLoadError);
    return;
  }
  const int playerState = vlc_lib::GetState(pending.player);
  if (playerState != vlc_lib::kStatePlaying && playerState != vlc_lib::kStatePaused) return;

  const std::wstring& path = look.path;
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
    vlc_lib::SetSubtitleCodePage(pending.player, look.codePage);
    // Selected as it is added: the library reads the cues already begun at once, and drops
    // them for a track not selected yet. Read again after a seek they would be dropped as
    // well when they have no end (TMPlayer), as the library drops a cue over before the
    // seek's time.
    if (!vlc_lib::AddSubtitleFile(pending.player, path, true)) {
      pendingSubtitle.reset();
      showMessage(subtitle_keys::kSubtitleLoadError);
    }
    return;
  }
  if (!match->selected) {
    // One added selected is listed a moment before the library's own selection of it comes;
    // selected here again, it would be read again by a seek that drops a cue already begun
    // with no end (TMPlayer).
    if (pending.added) return;
    // The track's decoder starts now, and reads the page last named.
    vlc_lib::SetSubtitleCodePage(pending.player, look.codePage);
    vlc_lib::SelectSubtitleTrack(pending.player, match->id);
    pending.selectedLater = true;
    return;
  }
  // The cue under way of a track selected after it was read is read again; one added
  // selected came to its decoder, and a seek now would take it away again.
  if (pending.selectedLater) vlc_lib::RefreshExternalSubtitleCue(pending.player);
  player_core::SelectSubtitleTrackState(state, match->id);
  state.external_subtitle_path = path;
  const PendingSubtitle done = std::move(pending);
  pendingSubtitle.reset();
  if (done.source == SubtitleFileSource::kUser) shell.UserSubtitleChosen(platform::NameToWide(done.path));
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
