// The records the subtitle services hand back, applied on the main thread once per frame,
// and the user's acceptance of the subtitle notice.
#include <string>
#include <vector>

#include "core/player_state.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/subtitle_host.h"
#include "subtitles/subtitle_texts.h"
#include "subtitles/text_keys.h"

namespace player_core {
namespace keys = player::core::subtitle_services::text_keys;

namespace {

// Zero has to stay the value for no notice, since ResetSubtitleServiceMediaState writes a plain 0.
constexpr int32_t kNoticeNone = 0;
constexpr int32_t kNoticeNapisy24 = 1;
constexpr int32_t kNoticeNapiProjekt = 2;
constexpr int32_t kNoticeOpenSubtitles = 3;

bool IsCurrentMedia(const PlayerState& state, const SubtitleHost& host, const std::wstring& media) {
  return host.SameMediaPath(media, state.media_path);
}

// There is one notice at a time: a later one replaces the kind, media, extension and bytes of the
// earlier together, so they always describe the same offer.
void SetNotice(PlayerState& state, SubtitleHost& host, int32_t kind, const std::wstring& media,
               const std::wstring& extension, std::vector<uint8_t> bytes) {
  state.subtitle_notice_kind = kind;
  state.subtitle_notice_media_path = media;
  state.subtitle_notice_extension = extension;
  state.subtitle_notice_bytes = std::move(bytes);
  host.SetNoticeVisible(true);
}

void ClearNotice(PlayerState& state, SubtitleHost& host) {
  state.subtitle_notice_kind = kNoticeNone;
  state.subtitle_notice_media_path.clear();
  state.subtitle_notice_extension.clear();
  state.subtitle_notice_bytes.clear();
  host.SetNoticeVisible(false);
}

// Stores the subtitle beside its media and hands it to the player; a link remembers which
// OpenSubtitles result the stored file came from.
bool SaveAndAttachSubtitle(PlayerState& state, SubtitleHost& host, const std::wstring& media,
                           const std::wstring& extension, const std::vector<uint8_t>& bytes,
                           const std::wstring& link) {
  std::wstring stored;
  if (!host.SaveSubtitleBesideMedia(media, extension, bytes, &stored)) {
    Show(host, keys::kFileWriteError);
    return false;
  }
  // The name may have belonged to an earlier download, so its old link is dropped even if
  // attaching then fails. The new link is written only after the player took the file.
  state.subtitle_result_links.erase(stored);
  if (!host.AttachSubtitle(stored)) {
    Show(host, keys::kSubtitleLoadError);
    return false;
  }
  host.RefreshMediaState();
  if (!link.empty()) state.subtitle_result_links[stored] = link;
  return true;
}

// A not-found or unreachable automatic request hands over to the next service, while the
// media still has no subtitles.
void FallBackFromNapisy24(PlayerState& state, SubtitleHost& host) {
  // Each starter checks its own flag, so no service is asked twice. If NapiProjekt accepts here
  // and later finds nothing, ApplyNapiProjektUpdate carries the chain on to OpenSubtitles.
  if (!StartAutomaticNapiProjektCheck(&state, host)) StartAutomaticOpenSubtitlesCheck(&state, host);
}

void ApplyNapisy24Update(PlayerState& state, SubtitleHost& host, napisy24::Update& update) {
  using Type = napisy24::UpdateType;
  switch (update.type) {
    case Type::kDownloaded:
      if (SaveAndAttachSubtitle(state, host, update.media_path, update.extension, update.bytes, {})) {
        Show(host, keys::kSubtitleDownloaded);
      }
      return;
    case Type::kSaved:
      // Here the file is already on disk, so it is only attached; the downloaded case above brings
      // bytes that must be stored first.
      state.subtitle_result_links.erase(update.stored_path);
      if (!host.AttachSubtitle(update.stored_path)) {
        Show(host, keys::kSubtitleLoadError);
        return;
      }
      host.RefreshMediaState();
      Show(host, keys::kSubtitleDownloaded);
      return;
    case Type::kFileWriteError:
      Show(host, keys::kFileWriteError);
      return;
    case Type::kFound:
      // Tested again on arrival, because subtitles may have been enabled while the request was
      // running.
      if (host.IsPolishMode() && !HasEnabledSubtitles(&state)) {
        SetNotice(state, host, kNoticeNapisy24, update.media_path, update.extension,
                  std::move(update.bytes));
      }
      return;
    case Type::kNotFound:
    case Type::kNoInternet:
      // The user hears of a failure only after asking; an automatic request fails silently and
      // moves on.
      if (!update.automatic) {
        Show(host, update.type == Type::kNotFound ? keys::kSubtitleNotFound : keys::kNoInternet);
      } else if (!HasEnabledSubtitles(&state)) {
        FallBackFromNapisy24(state, host);
      }
      return;
  }
}

void ApplyNapiProjektUpdate(PlayerState& state, SubtitleHost& host, napiprojekt::Update& update) {
  using Type = napiprojekt::UpdateType;
  // Read before the switch, because the cases below clear the flag.
  const bool manual = state.napiprojekt_manual_request;
  switch (update.type) {
    case Type::kFound:
      // A manual request is offered whatever the language and the current subtitles; an automatic
      // one needs both Polish mode and no enabled subtitles.
      if ((host.IsPolishMode() || manual) && (manual || !HasEnabledSubtitles(&state))) {
        state.napiprojekt_manual_request = false;
        if (state.napiprojekt_request_kind == 1) {
          state.napiprojekt_request_kind = 0;
          state.napiprojekt_request_media_path.clear();
        }
        SetNotice(state, host, kNoticeNapiProjekt, update.media_path, L".srt", std::move(update.bytes));
      }
      return;
    case Type::kNotFound:
    case Type::kConnectionError:
      if (manual) {
        state.napiprojekt_manual_request = false;
        state.napiprojekt_request_kind = 0;
        state.napiprojekt_request_media_path.clear();
        Show(host, update.type == Type::kNotFound ? keys::kSubtitleNotFound : keys::kConnectionError);
      } else if (!HasEnabledSubtitles(&state)) {
        StartAutomaticOpenSubtitlesCheck(&state, host);
      }
      return;
  }
}

void ApplyOpenSubtitlesUpdate(PlayerState& state, SubtitleHost& host, opensubtitles::Update& update) {
  using Type = opensubtitles::UpdateType;
  switch (update.type) {
    case Type::kResults:
      // The list is replaced even by an empty one, and before any offer is handled, since an offer
      // carries only an index into it.
      state.opensubtitles_results = std::move(update.results);
      state.opensubtitles_results_media_path = update.media_path;
      if (!update.automatic) {
        Show(host, state.opensubtitles_results.empty() ? keys::kOpenSubNotFound : keys::kOpenSubFound);
      }
      return;
    case Type::kOffer:
      if (HasEnabledSubtitles(&state) || update.result_index >= state.opensubtitles_results.size()) {
        return;
      }
      state.opensubtitles_offer_index = update.result_index;
      // No bytes exist yet for this kind; accepting the notice starts the download of the result
      // at the offer index.
      SetNotice(state, host, kNoticeOpenSubtitles, update.media_path, {}, {});
      return;
    case Type::kDownloaded:
      if (SaveAndAttachSubtitle(state, host, update.media_path, update.extension, update.bytes,
                                update.download_link)) {
        // Accepting an offer only hid the notice, so its stored state is cleared here, once the
        // file is attached.
        ClearNotice(state, host);
        Show(host, keys::kOpenSubDownloaded);
      }
      return;
    case Type::kConnectionError:
      if (!update.automatic) Show(host, keys::kNoInternet);
      return;
  }
}

}  // namespace

void ShowDownloadRefused(SubtitleHost& host) {
  Show(host, host.IsOpenSubtitlesBusy() ? keys::kOpenSubDownloading : keys::kConnectionError);
}

void DownloadBufferedSubtitle(PlayerState* state, SubtitleHost& host) {
  // The notice belongs to the media it was made for; accepted after a change of media, it does
  // nothing.
  if (state == nullptr || !IsCurrentMedia(*state, host, state->subtitle_notice_media_path)) return;
  if (state->subtitle_notice_kind == kNoticeOpenSubtitles) {
    // A manual search may have emptied the results since the offer was made: index 0 against a
    // size of 0 stops here.
    if (state->opensubtitles_offer_index >= state->opensubtitles_results.size()) return;
    if (host.StartOpenSubtitlesDownload(state->opensubtitles_results[state->opensubtitles_offer_index])) {
      host.SetNoticeVisible(false);
    } else {
      ShowDownloadRefused(host);
    }
    return;
  }
  if (state->subtitle_notice_bytes.empty()) return;
  // On failure the notice and its bytes stay, so the user can accept it again.
  if (!SaveAndAttachSubtitle(*state, host, state->media_path, state->subtitle_notice_extension,
                             state->subtitle_notice_bytes, {})) {
    return;
  }
  // Chosen before ClearNotice resets the kind; afterwards a NapiProjekt subtitle would be
  // announced as Napisy24.
  const wchar_t* service = state->subtitle_notice_kind == kNoticeNapiProjekt ? L"NapiProjekt" : L"Napisy24";
  ClearNotice(*state, host);
  const std::wstring text = std::wstring(service) + L": " +
                            host.Text(keys::kSubtitleDownloadedNotice.key,
                                      keys::kSubtitleDownloadedNotice.polish);
  host.ShowText(text.c_str());
}

void ApplyNapisy24Updates(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr) return;
  napisy24::Update update;
  // Drains the queue in one call. A record for a media no longer current is taken out and dropped,
  // so a late answer cannot touch the one playing now.
  while (host.PopNapisy24Update(&update)) {
    if (IsCurrentMedia(*state, host, update.media_path)) ApplyNapisy24Update(*state, host, update);
  }
}

void ApplyNapiProjektUpdates(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr) return;
  napiprojekt::Update update;
  while (host.PopNapiProjektUpdate(&update)) {
    if (IsCurrentMedia(*state, host, update.media_path)) ApplyNapiProjektUpdate(*state, host, update);
  }
}

void ApplyOpenSubtitlesUpdates(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr) return;
  opensubtitles::Update update;
  while (host.PopOpenSubtitlesUpdate(&update)) {
    // Results and an offer queued together are both applied in this loop, oldest first, so the
    // offer's index is checked against the list just stored.
    if (IsCurrentMedia(*state, host, update.media_path)) ApplyOpenSubtitlesUpdate(*state, host, update);
  }
}

}  // namespace player_core
