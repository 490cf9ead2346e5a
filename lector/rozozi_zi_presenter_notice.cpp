// The owned-voice notice of the main window and the voice sample of the voice-over tab.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/player_state.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_owned_movie_worker.h"
#include "lector/rozozi_zi_presenter.h"
#include "lector/text_keys.h"
#include "settings/setup_form_names.h"
#include "subtitles/camera_recording_name.h"

namespace player_core {

namespace {

namespace keys = lector_text_keys;
namespace names = player_setup::core::setup_form;

constexpr uint64_t kNoticeWindowMs = 7000;
// Only movies longer than this are asked about; shorter ones have no owned voices.
constexpr int64_t kNoticeMinimumLengthMs = 1'200'000;
constexpr uint64_t kMaxVoiceSampleBytes = 1'500'000;

// The runtime translation of the settings, else the Polish text.
std::wstring SettingsText(const PlayerState* state, const player::platform::KeyedText& text) {
  if (state == nullptr) return text.polish;
  const auto& translations = state->settings.translations;
  const auto it = translations.find(std::string(text.key));
  return it != translations.end() ? it->second : std::wstring(text.polish);
}

}  // namespace

void RozoziZIPresenter::PollMovieNotice(bool subtitleNoticeVisible) {
  if (state_ == nullptr) return;
  // Not a whole snapshot, nor even copies: this runs every few milliseconds. The snapshot is
  // made when a check starts; the movie's length is asked of the player only then.
  const std::wstring& media_path = state_->media_path;
  // These are views, so an unchanged pass copies no strings; an open form's fields take precedence
  // over the stored settings, which makes an edit there count as an account change on the next
  // pass.
  std::wstring_view email = state_->settings.lector_user_email, code = state_->settings.lector_user_code;
  if (ui::fmx::Scene* form = Form()) {
    email = ui::fmx::node_text(email_node_.in(form));
    code = ui::fmx::node_text(code_node_.in(form));
  }
  if (media_path != notice_media_path_ || email != notice_email_ || code != notice_code_) {
    // Whatever runs for the old movie or account is abandoned; its updates are dropped.
    notice_controller_.CancelForMediaChange();
    ResetNoticeMembers();
    // Stored so that the next pass compares equal. HasOwnedMovie and ApplyPendingUiUpdates also
    // match against these three values before they trust a result.
    notice_media_path_ = media_path;
    notice_email_ = email;
    notice_code_ = code;
  }
  const bool has_account = !email.empty() && !code.empty();
  const bool local_video = !media_path.empty() && !state_->audio_only;
  const bool eligible = local_video && state_->tracks_known;
  const uint64_t now = NowMs();

  if (subtitleNoticeVisible) {
    const bool was_visible = subtitle_notice_seen_;
    subtitle_notice_seen_ = true;
    // The window starts when the subtitle notice appears, or later if the tracks were not yet
    // known then. It is not extended while that notice stays up: shown at 10000 ms, it ends at
    // 17000 ms however many passes follow. Hiding the notice and showing it again at 20000 ms
    // moves the end to 27000 ms.
    if (eligible && !(was_visible && notice_armed_)) {
      notice_armed_ = true;
      notice_deadline_ms_ = now + kNoticeWindowMs;
    }
  } else {
    subtitle_notice_seen_ = false;
    // With no subtitle notice, a found owned voice opens the window by itself. The armed flag
    // stays set after the deadline, so the notice does not come back on every pass once its 7000
    // ms are over.
    if (has_account && !owned_voice_id_.empty() && eligible && !notice_armed_) {
      notice_armed_ = true;
      notice_deadline_ms_ = now + kNoticeWindowMs;
    }
  }
  if (!eligible) {
    notice_visible_ = false;
    return;
  }
  notice_visible_ = !IsNarratorActive() && !owned_download_running_ && notice_armed_ && now < notice_deadline_ms_;

  // The file test comes last: it is the one that reaches the disk, once a pass.
  if (!notice_check_started_ && has_account && !notice_controller_.IsWorkerRunning() &&
      ReadMovieAndAccount().length_ms > kNoticeMinimumLengthMs && !IsCameraRecordingName(media_path) &&
      host_.FileExists(media_path)) {
    // The generation is read after any cancel above, so the results carry the number that
    // ApplyPendingUiUpdates compares with. A refused start leaves the flag false, and a later pass
    // tries again.
    RozoziZIRequest request = BuildSnapshot(false);
    request.media_generation = notice_controller_.CurrentMediaGeneration();
    notice_check_started_ = StartMovieNoticeWorker(std::move(request), false);
  }
}

// Starts either the lookup of an owned voice or its download on the notice controller. The three
// keys are copied first because the request is moved into the job below. The job keeps bare
// pointers to the controller and the host, so both must outlive it.
bool RozoziZIPresenter::StartMovieNoticeWorker(RozoziZIRequest request, bool download) {
  notice_media_path_ = request.media_path;
  notice_email_ = request.email;
  notice_code_ = request.code;
  RozoziZIController* controller = &notice_controller_;
  RozoziZIPresenterHost* host = &host_;
  auto job = [controller, host, request = std::move(request), download] {
    try {
      std::unique_ptr<RozoziZIWorkerPlatform> platform = host->CreateWorkerPlatform(*controller);
      if (!platform) throw std::runtime_error("Cannot create movie notice worker");
      RunOwnedMovieWorker(request, download, *platform);
    } catch (const std::exception&) {
      // Shown only for a download; a failed check leaves the notice without an offer.
      RozoziZIUpdate update;
      // Sent for a failed check as well, with the flag false: ApplyPendingUiUpdates then shows
      // nothing but still clears the running-download mark.
      update.kind = kRozoziZIShowMessage;
      update.text = Text(request, keys::subtitle_keys::kConnectionError);
      update.flag = download;
      controller->QueueUpdate(request.media_path, request.media_generation, std::move(update),
                              [host] { host->NotifyWorkerUpdate(); });
    }
  };
  return StartJob(notice_controller_, std::move(job));
}

// The voice id alone is not enough, since it was found for one movie and one account; if either
// has changed since the last poll, the offer no longer counts.
bool RozoziZIPresenter::HasOwnedMovie(const Snapshot& snapshot) const {
  return !snapshot.email.empty() && !snapshot.code.empty() && !owned_voice_id_.empty() &&
         snapshot.media_path == notice_media_path_ && snapshot.email == notice_email_ &&
         snapshot.code == notice_code_;
}

// Returns true when there is no owned voice to act on. An owned voice gives false even if no
// download starts, for example because one is already running or either controller is busy.
bool RozoziZIPresenter::ActivateMovieNotice() {
  if (state_ == nullptr) return true;
  const Snapshot snapshot = BuildSnapshot(false);
  const bool owned = HasOwnedMovie(snapshot);
  if (owned && !owned_download_running_ && !notice_controller_.IsWorkerRunning() &&
      !main_controller_.IsWorkerRunning()) {
    RozoziZIRequest request = snapshot;
    request.use_voice_sample = false;
    request.insert_audio_track = false;
    request.rebuild = false;
    request.level_matching = !state_->settings.audio_spdif && !state_->settings.audio_hdmi_passthrough;
    request.owned_voice_id = owned_voice_id_;
    request.voice_track_index = owned_track_index_;
    request.media_generation = notice_controller_.CurrentMediaGeneration();
    // The mark is cleared when ApplyPendingUiUpdates takes the job's message or finished voice.
    // Until then it blocks a second download and keeps PollMovieNotice from showing the notice.
    owned_download_running_ = StartMovieNoticeWorker(std::move(request), true);
    if (owned_download_running_) notice_visible_ = false;
  }
  return !owned;
}

// The order decides what the menu does: an active narrator is muted or unmuted first, then an
// owned voice is fetched, and true is returned only when neither applied.
bool RozoziZIPresenter::ActivateNarratorMenu() {
  if (IsNarratorActive()) {
    SetNarratorMuted(!IsNarratorMuted());
    return false;
  }
  if (state_ != nullptr && HasOwnedMovie(BuildSnapshot(false))) {
    ActivateMovieNotice();
    return false;
  }
  return true;
}

bool RozoziZIPresenter::HandleVoiceSampleAction(const std::string& name) {
  if (name == names::kBtnRozoziZIMyVoice) {
    RequestVoiceSample(false);
    return true;
  }
  if (name != names::kChkLectorVoiceSample) return false;
  const bool ticked = TabChecked(names::kChkLectorVoiceSample, false);
  // A tick asks for a file only when none is remembered or the remembered one is gone; otherwise
  // the earlier choice is used again without a dialog.
  if (ticked && (voice_sample_path_.empty() || !host_.FileExists(voice_sample_path_))) RequestVoiceSample(true);
  return true;
}

void RozoziZIPresenter::RequestVoiceSample(bool fromCheckbox) {
  if (state_ == nullptr) return;
  // Kept in a member because the answer arrives later, through a callback that holds this
  // presenter and so must not outlive it.
  sample_from_checkbox_ = fromCheckbox;
  const auto& settings = state_->settings;
  host_.RequestVoiceSample(SettingsText(state_, keys::kVoiceSampleTitle), settings.audio_files_label,
                           settings.all_files_label, [this](const std::wstring& path) { CompleteVoiceSample(path); });
}

void RozoziZIPresenter::CompleteVoiceSample(const std::wstring& path) {
  const bool from_checkbox = sample_from_checkbox_;
  sample_from_checkbox_ = false;
  uint64_t size = 0;
  const bool readable = !path.empty() && host_.FileExists(path) && host_.TryGetFileSize(path, &size);
  // The limit is inclusive: 1500000 bytes are accepted, 1500001 are refused with a message. An
  // empty or unreadable path is dropped silently. In both failures the earlier sample path stays
  // as it was.
  if (readable && size <= kMaxVoiceSampleBytes) {
    voice_sample_path_ = path;
    PutText(names::kELectorVoiceSample, GetFileName(path));
    PutFlag(kRozoziZISetChecked, names::kChkLectorVoiceSample, true);
    return;
  }
  if (readable) host_.ShowMessage(SettingsText(state_, keys::kVoiceSampleTooLarge), RozoziZIMessageKind::Failure);
  // Only a request that began with the tick takes the tick back; after the button, the box keeps
  // its state.
  if (from_checkbox) PutFlag(kRozoziZISetChecked, names::kChkLectorVoiceSample, false);
}

}  // namespace player_core
