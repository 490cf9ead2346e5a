/*
 * Connects the voice-over tab, the player state and the background jobs. A button press builds a
 * Snapshot, the checks run on it, and a copy goes into a job on main_controller_, which answers
 * with updates queued under the snapshot's media path and generation. Writes to the tab pass
 * through form_writes_, which keeps them while the settings form is not loaded; SettingsFormLoaded
 * then writes them out. SyncSetupScene compares the media path with the last one synced and, on a
 * change, cancels the jobs and puts the tab back to idle. Shutdown ends the jobs before it drops
 * the state and the form sources they were started from.
 */
#include "lector/rozozi_zi_presenter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cwctype>
#include <system_error>
#include <utility>

#include "core/player_state.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_get_worker.h"
#include "lector/rozozi_zi_user_worker.h"
#include "lector/text_keys.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "settings/setup_form_names.h"

namespace player_core {

namespace {

namespace names = player_setup::core::setup_form;
namespace keys = lector_text_keys;

// `code` is what the lookups compare, `entry` the text in the list. The entry has to end with the
// same code in parentheses, because ExtractInParens reads the code back from the shown text.
struct VoiceLanguage {
  const char* code;
  const wchar_t* entry;
};

constexpr VoiceLanguage kVoiceLanguages[] = {
    {"ar", L"Arabic (ar)"},    {"da", L"Danish (da)"},   {"de", L"German (de)"},     {"el", L"Greek (el)"},
    {"en", L"English (en)"},   {"es", L"Spanish (es)"},  {"fi", L"Finnish (fi)"},    {"fr", L"French (fr)"},
    {"he", L"Hebrew (he)"},    {"hi", L"Hindi (hi)"},    {"it", L"Italian (it)"},    {"ja", L"Japanese (ja)"},
    {"ko", L"Korean (ko)"},    {"ms", L"Malay (ms)"},    {"nl", L"Dutch (nl)"},      {"no", L"Norwegian (no)"},
    {"pl", L"Polish (pl)"},    {"pt", L"Portuguese (pt)"}, {"sv", L"Swedish (sv)"},  {"sw", L"Swahili (sw)"},
    {"tr", L"Turkish (tr)"},   {"zh", L"Chinese (zh)"},
};
constexpr const wchar_t* kFallbackVoiceLanguage = L"English (en)";

constexpr uint32_t kStatusGrey = 0xFFC0C0C0;
constexpr uint32_t kStatusGreen = 0xFF008000;

// The sizes are compared first because this form of std::equal takes no end for the second range
// and would read past a shorter `b`.
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

// Takes the first "(" and the first ")" after it. In "Polish (pl)" they stand at 7 and 10, so two
// characters from position 8 are returned: "pl".
std::string ExtractInParens(const std::wstring& text, const RozoziZIPresenterHost& host) {
  const size_t open = text.find(L'(');
  if (open == std::wstring::npos) return {};
  const size_t close = text.find(L')', open + 1);
  if (close == std::wstring::npos || close == open + 1) return {};
  return host.WideToUtf8(text.substr(open + 1, close - open - 1));
}

namespace {

bool IsVoiceLanguage(const std::string& code) {
  return std::any_of(std::begin(kVoiceLanguages), std::end(kVoiceLanguages),
                     [&](const VoiceLanguage& language) { return code == language.code; });
}

// The voice language the settings form shows once loaded: the record's (a code, or an entry
// of the list), else the system's.
std::wstring UnloadedVoiceLanguageEntry(const std::wstring& stored, const RozoziZIPresenterHost& host) {
  // The record may hold "Polish (pl)" or a bare "pl": without parentheses the whole text is tried
  // as the code. A code outside the list is replaced by the system language, and if that is not
  // listed either, VoiceLanguageEntry falls back to English. The result therefore has a code in
  // parentheses whatever was stored.
  std::string code = ExtractInParens(stored, host);
  if (code.empty()) code = host.WideToUtf8(stored);
  if (!IsVoiceLanguage(code)) code = host.SystemLanguage2();
  return VoiceLanguageEntry(code);
}

}  // namespace

std::wstring GetFileName(const std::wstring& path) {
  // Either separator counts, whichever comes last. A path without one is shown whole, and a path
  // that ends in one gives an empty name.
  const size_t slash = path.find_last_of(L"\\/");
  // Shown in the settings form: a kept byte of a name that is no UTF-8 reads U+FFFD.
  return tl::platform::ShownText(slash == std::wstring::npos ? std::wstring_view(path)
                                                             : std::wstring_view(path).substr(slash + 1));
}

std::wstring VoiceLanguageEntry(const std::string& code) {
  for (const auto& language : kVoiceLanguages) {
    if (code == language.code) return language.entry;
  }
  return kFallbackVoiceLanguage;
}

// The length test makes sure that index 32 exists: an id of exactly 32 characters counts as
// embedded, one of 33 that ends in "/" as external.
bool IsExternalSubtitleTrackId(const std::string& id) { return id.size() > 32 && id[32] == '/'; }

// True means that the hint was shown and the caller has to stop; false means that both fields are
// there and nothing was shown.
bool ShowAccountHintIfNeeded(const RozoziZIRequest& request, RozoziZIPresenterHost& host) {
  if (request.HasEmailAndCode()) return false;
  host.ShowMessage(request.AccountSetupHint(), RozoziZIMessageKind::Hint);
  return true;
}

RozoziZIPresenter::RozoziZIPresenter(RozoziZIPresenterHost& host)
    : host_(host),
      email_node_(names::kERozoziZIUserEmail, ui::fmx::NodeSlot::Need::kOptional),
      code_node_(names::kERozoziZIUserCode, ui::fmx::NodeSlot::Need::kOptional) {}

RozoziZIPresenter::~RozoziZIPresenter() { Shutdown(); }

void RozoziZIPresenter::Attach(PlayerState* state, FormSource settings_form, FormSource volume_popup) {
  state_ = state;
  settings_form_ = std::move(settings_form);
  volume_popup_ = std::move(volume_popup);
}

void RozoziZIPresenter::Attach(PlayerState* state, ui::fmx::Scene* settings_scene, ui::fmx::Scene* volume_scene) {
  // A null scene becomes an empty FormSource, which Form() and VolumePopup() report as null, so it
  // is handled like a form that is not loaded yet.
  const auto fixed = [](ui::fmx::Scene* scene) {
    return scene != nullptr ? FormSource([scene] { return scene; }) : FormSource();
  };
  Attach(state, fixed(settings_scene), fixed(volume_scene));
}

void RozoziZIPresenter::VolumePopupLoaded(ui::fmx::Scene& popup) {
  ui::fmx::set_node_value(&popup, ui::fmx::main_form::kSliderVolumeAI, std::clamp(CurrentAiVolume(), 0, 200));
}

void RozoziZIPresenter::SettingsFormLoaded(ui::fmx::Scene& form) {
  // Done even without an attached state, since the kept writes need nothing from it; the values
  // below are read from state_.
  form_writes_.WriteInto(form);
  if (state_ == nullptr) return;
  SetDefaultLectorLanguage(&form);
  ui::fmx::set_node_text(&form, names::kLRozoziZIMovieName, GetFileName(state_->media_path).c_str());
  ui::fmx::set_node_value(&form, names::kSpeechAIVolume, std::clamp(CurrentAiVolume(), 0, 200));
}

// The four Put methods differ in the kind and the payload they fill in. Form() is asked anew at
// each call, so a write reaches the form as soon as there is one. A kept write is found again by
// its control and kind, as TabChecked does, so both have to match what the reader asks for.
void RozoziZIPresenter::PutText(const char* control, const std::wstring& text) {
  RozoziZIUpdate write;
  write.kind = kRozoziZISetText;
  write.control = control;
  write.text = text;
  form_writes_.Put(Form(), std::move(write));
}

void RozoziZIPresenter::PutValue(const char* control, double value) {
  RozoziZIUpdate write;
  write.kind = kRozoziZISetValue;
  write.control = control;
  write.value = value;
  form_writes_.Put(Form(), std::move(write));
}

void RozoziZIPresenter::PutFlag(int32_t kind, const char* control, bool flag) {
  RozoziZIUpdate write;
  write.kind = kind;
  write.control = control;
  write.flag = flag;
  form_writes_.Put(Form(), std::move(write));
}

void RozoziZIPresenter::PutTextColor(const char* control, uint32_t color) {
  RozoziZIUpdate write;
  write.kind = kRozoziZISetTextColor;
  write.control = control;
  write.color = color;
  form_writes_.Put(Form(), std::move(write));
}

// A loaded form decides alone, and `checked` starts as false for a box that cannot be read.
// Without the form a kept write wins over `unloaded_default`.
bool RozoziZIPresenter::TabChecked(const char* control, bool unloaded_default) const {
  bool checked = false;
  if (ui::fmx::Scene* form = Form()) {
    ui::fmx::get_node_checked(form, control, &checked);
    return checked;
  }
  const RozoziZIUpdate* kept = form_writes_.Find(control, kRozoziZISetChecked);
  return kept != nullptr ? kept->flag : unloaded_default;
}

// The jobs capture `this` and use host_, so they have to end before the members are cleared.
// Pending updates are taken after the join, when the job can queue no more; an update that will
// not be applied now would otherwise leave its voice file on disk.
void RozoziZIPresenter::Shutdown() {
  narrator_level_controller_.CancelAndJoin();
  notice_controller_.CancelAndJoin();
  for (const auto& update : notice_controller_.TakePendingUpdates()) RemoveVoiceFileOf(update);
  reachability_controller_.CancelAndJoin();
  main_controller_.CancelAndJoin();
  for (const auto& update : main_controller_.TakePendingUpdates()) RemoveVoiceFileOf(update);
  // The destructor calls Shutdown again after an explicit one; with no state and no player left,
  // StopPlayback is then skipped.
  if (state_ != nullptr || narrator_player_ != nullptr || demo_player_ != nullptr) StopPlayback();
  state_ = nullptr;
  settings_form_ = nullptr;
  volume_popup_ = nullptr;
}

// The kind is tested first because `text` holds label text in other updates, which must not be
// taken for a path to delete.
void RozoziZIPresenter::RemoveVoiceFileOf(const RozoziZIUpdate& update) {
  if (update.kind == kRozoziZIAddAiVoice && update.flag && !update.text.empty()) host_.RemoveFile(update.text);
}

// False means that the job will not run, whether the controller refused it or the thread could not
// be made. The caller then has to undo what it did for the job, such as disabling a button.
bool RozoziZIPresenter::StartJob(RozoziZIController& controller, std::function<void()> job) {
  try {
    return controller.StartWorker(std::move(job));
  } catch (const std::system_error&) {
    return false;  // no thread: the same as a job still running
  }
}

int RozoziZIPresenter::CurrentMainVolume() const {
  if (state_ == nullptr) return 80;
  return std::clamp(state_->settings.volume, 0, 200);
}

// The setting is subtracted, despite the "div" in its name. Volume 100 with a setting of 30 gives
// 70, and 20 with 30 gives -10, which is clamped to 0. The subtraction is done in 64 bits so that
// an extreme setting cannot overflow before the clamp.
int RozoziZIPresenter::CurrentAiVolume() const {
  if (state_ == nullptr) return 80;
  const int64_t ai = int64_t{CurrentMainVolume()} - int64_t{state_->settings.ai_track_volume_div};
  return static_cast<int>(std::clamp<int64_t>(ai, 0, 200));
}

RozoziZIPresenter::MovieAndAccount RozoziZIPresenter::ReadMovieAndAccount() const {
  MovieAndAccount m;
  m.media_path = state_->media_path;
  m.local_video = !m.media_path.empty() && !state_->audio_only;
  // The player's own length is preferred; the stored one serves when there is no player.
  m.length_ms = state_->player != nullptr ? vlc_lib::GetLength(state_->player) : state_->media_length_ms;
  if (ui::fmx::Scene* form = Form()) {
    ui::fmx::get_node_text(email_node_.in(form), &m.email);
    ui::fmx::get_node_text(code_node_.in(form), &m.code);
  } else {
    // The form shows the record's account once loaded.
    m.email = state_->settings.lector_user_email;
    m.code = state_->settings.lector_user_code;
  }
  return m;
}

// Copies what a job needs into plain values, so that the job does not have to read state_ or the
// form from its own thread. Unattached, it returns a default Snapshot. `read_tracks` selects the
// subtitle tracks the player reports now instead of the list kept in the state.
RozoziZIPresenter::Snapshot RozoziZIPresenter::BuildSnapshot(bool read_tracks) const {
  Snapshot s;
  if (state_ == nullptr) return s;
  const auto& settings = state_->settings;
  s.level_matching = !settings.audio_spdif && !settings.audio_hdmi_passthrough && !state_->audio_only;
  s.language_folder = settings.language_dir;
  s.ui_language = settings.sel_lang;
  s.texts = settings.translations;
  MovieAndAccount movie = ReadMovieAndAccount();
  s.media_path = std::move(movie.media_path);
  s.email = std::move(movie.email);
  s.code = std::move(movie.code);
  s.local_video = movie.local_video;
  s.length_ms = movie.length_ms;
  // Ties the job to this movie: QueueUpdate hands the generation back to the controller together
  // with the media path.
  s.media_generation = main_controller_.CurrentMediaGeneration();
  s.time_ms = state_->player != nullptr ? host_.PlaybackTimeMs(state_->player) : state_->playback_time_ms;
  s.video_width = state_->video_size.width;
  s.video_height = state_->video_size.height;

  ui::fmx::Scene* const form = Form();
  if (form != nullptr) {
    ui::fmx::get_node_text(form, names::kCLectorLang, &s.voice_language_text);
  } else {
    s.voice_language_text = UnloadedVoiceLanguageEntry(settings.lector_lang, host_);
  }
  // Empty when the form's text has no code in parentheses; RozoziZIGet then asks for a language
  // instead of starting.
  s.voice_language = ExtractInParens(s.voice_language_text, host_);
  s.use_voice_sample = TabChecked(names::kChkLectorVoiceSample, false);
  s.insert_audio_track = TabChecked(names::kChkLectorInsertAudioTrack, settings.lector_insert_audio_track);
  // Takes back the value set near the top, so it has to stay below both assignments.
  if (s.insert_audio_track) s.level_matching = false;
  s.rebuild = TabChecked(names::kChkLectorRebuild, false);
  double slider = 0;
  if (form != nullptr && ui::fmx::get_node_value(form, names::kSpeechAIVolume, &slider)) {
    s.ai_volume = slider;
  } else {
    s.ai_volume = CurrentAiVolume();
  }

  // The remembered sample wins while its file exists. Otherwise the path in the tab's box is used,
  // or the one kept for the box while the form is not loaded, provided that file exists. If
  // neither does, the remembered path stays as it was.
  s.voice_sample_path = voice_sample_path_;
  if (s.voice_sample_path.empty() || !host_.FileExists(s.voice_sample_path)) {
    std::wstring shown;
    if (form != nullptr) {
      ui::fmx::get_node_text(form, names::kELectorVoiceSample, &shown);
    } else if (const RozoziZIUpdate* kept = form_writes_.Find(names::kELectorVoiceSample, kRozoziZISetText)) {
      shown = kept->text;
    }
    if (!shown.empty() && host_.FileExists(shown)) {
      s.voice_sample_path = shown;
    }
  }

  // With subtitles disabled, the subtitle fields keep their defaults.
  if (!state_->subtitles_disabled) {
    std::vector<vlc_lib::TrackInfo> fresh;
    const std::vector<vlc_lib::TrackInfo>* tracks = &state_->subtitle_tracks;
    // Without a player `fresh` stays empty and no track is found. The state's external path is
    // left out on this branch, so an external choice is reported by its track id, which
    // StartRozoziZIGetWorker turns into a file.
    if (read_tracks) {
      if (state_->player != nullptr) vlc_lib::GetSubtitleTracks(state_->player, &fresh);
      tracks = &fresh;
    } else {
      s.external_subtitle_path = state_->external_subtitle_path;
    }
    if (s.external_subtitle_path.empty()) {
      // Counts the embedded tracks before the selected one, because external ones must not shift
      // the ordinal. With embedded, external and a selected embedded track, in that order, the
      // ordinal is 1 and not 2.
      int32_t embedded = 0;
      for (const auto& track : *tracks) {
        const bool external = IsExternalSubtitleTrackId(track.id);
        if (track.selected) {
          if (external) {
            s.external_track_id = track.id;
          } else {
            s.subtitle_ordinal = embedded;
          }
          s.subtitle_codec = track.codec;
          break;
        }
        if (!external) ++embedded;
      }
    }
  }

  // Index 0 and two channels stand when no track is selected. A selected track that reports 0
  // channels sets the index but keeps the two.
  s.audio_track_index = 0;
  s.audio_channels = 2;
  for (size_t i = 0; i < state_->audio_tracks.size(); ++i) {
    const auto& track = state_->audio_tracks[i];
    if (!track.selected) continue;
    s.audio_track_index = static_cast<int32_t>(i);
    if (track.channels != 0) s.audio_channels = static_cast<int32_t>(track.channels);
    break;
  }
  return s;
}

// The jobs call this too, through QueueSetEnabled, so it uses the controller, the host and the
// snapshot but neither state_ nor the form. The callback captures the host, which outlives the
// presenter, rather than `this`.
void RozoziZIPresenter::QueueUpdate(RozoziZIUpdate update, const Snapshot& snapshot) {
  RozoziZIPresenterHost* host = &host_;
  main_controller_.QueueUpdate(snapshot.media_path, snapshot.media_generation, std::move(update),
                               [host] { host->NotifyWorkerUpdate(); });
}

void RozoziZIPresenter::QueueSetEnabled(const Snapshot& snapshot, const char* control, bool enabled) {
  RozoziZIUpdate update;
  update.kind = kRozoziZISetEnabled;
  update.control = control == nullptr ? "" : control;
  update.flag = enabled;
  QueueUpdate(std::move(update), snapshot);
}

void RozoziZIPresenter::SetDefaultLectorLanguage() { SetDefaultLectorLanguage(Form()); }

void RozoziZIPresenter::SetDefaultLectorLanguage(ui::fmx::Scene* form) {
  // Without the form, the load writes it (SettingsFormLoaded).
  if (form == nullptr) return;
  std::wstring text;
  ui::fmx::get_node_text(form, names::kCLectorLang, &text);
  // A text that already has a code is left alone. SyncSetupScene comes through here at each sync
  // with a loaded form, and would otherwise overwrite the user's choice.
  if (!ExtractInParens(text, host_).empty()) return;
  const std::wstring entry = VoiceLanguageEntry(host_.SystemLanguage2());
  ui::fmx::set_node_text(form, names::kCLectorLang, entry.c_str());
}

// An owned_track_index_ of -1 stands for no known track, since 0 is a valid index. The notice's
// e-mail and code and the voice sample path are not touched here.
void RozoziZIPresenter::ResetNoticeMembers() {
  notice_media_path_.clear();
  notice_check_started_ = false;
  notice_visible_ = false;
  owned_voice_id_.clear();
  owned_track_index_ = -1;
  owned_download_running_ = false;
  notice_armed_ = false;
  notice_deadline_ms_ = 0;
  subtitle_notice_seen_ = false;
}

void RozoziZIPresenter::SyncSetupScene() {
  if (state_ == nullptr) return;
  const std::wstring& media = state_->media_path;
  if (media != synced_media_path_) {
    // The path may come back in another letter case than it was asked for, so the comparison
    // ignores case. A match skips the whole reset below, including the cancelling of jobs.
    if (!opening_media_path_.empty() && EqualsIgnoringCase(opening_media_path_, media)) {
      // A movie the presenter opened itself keeps the status its job left.
      synced_media_path_ = media;
      opening_media_path_.clear();
    } else {
      synced_media_path_ = media;
      // Whatever the presenter was opening did not become the media: forget it.
      opening_media_path_.clear();
      main_controller_.CancelForMediaChange();
      notice_controller_.CancelForMediaChange();
      ResetNoticeMembers();
      host_.StopSyncTimer();
      StopAiVoicePlayer();
      ReleaseDemoPlayer();
      // Hidden and unticked together, so that a tick made for the previous movie does not reach
      // the next snapshot as `rebuild`.
      PutFlag(kRozoziZISetVisible, names::kChkLectorRebuild, false);
      PutFlag(kRozoziZISetChecked, names::kChkLectorRebuild, false);
      PutText(names::kLRozoziZIStatus, L"");
      PutTextColor(names::kLRozoziZIStatus, kStatusGrey);
      PutValue(names::kProgressBarRozoziZI, 0);
      PutText(names::kLProgressAI, L"0%");
      // A job cancelled above cannot be counted on to enable its button again, so the buttons are
      // enabled here.
      PutFlag(kRozoziZISetEnabled, names::kBtnRozoziZIGet, true);
      PutFlag(kRozoziZISetEnabled, names::kBtnRozoziZIMyVoice, true);
      PutFlag(kRozoziZISetEnabled, names::kBtnRozoziZICheck, true);
      // The "?" asks AutoCheckAccount for a new balance check. With no media open, the label keeps
      // its text.
      if (!media.empty()) PutText(names::kLRozoziZIMyTotal2, L"?");
    }
  }
  // Without the form, its load writes the language and the movie's name.
  if (ui::fmx::Scene* const form = Form()) {
    SetDefaultLectorLanguage(form);
    ui::fmx::set_node_text(form, names::kLRozoziZIMovieName, GetFileName(media).c_str());
  }
  SyncVolumeControls();
}

void RozoziZIPresenter::HandleSettingsAction(const ui::fmx::Action& action) {
  if (state_ == nullptr || action.kind == ui::fmx::ActionKind::None) return;
  if (action.kind == ui::fmx::ActionKind::Change) {
    if (action.name != names::kSpeechAIVolume) return;
    // std::clamp lets a NaN through and std::lround has no defined result for one, so such values
    // are dropped first. After that 250 becomes 200 and 99.5 becomes 100.
    if (!std::isfinite(action.value)) return;
    SetVolume(static_cast<int>(std::lround(std::clamp(action.value, 0.0, 200.0))));
    return;
  }
  const std::string& name = action.name;
  // The sample controls get the first look; the names below are compared only when it returns
  // false.
  if (HandleVoiceSampleAction(name)) return;
  if (name == names::kBtnRozoziZIGet) {
    RozoziZIGet();
  } else if (name == names::kBtnRozoziZITest) {
    TestLectorVoice(BuildSnapshot(false));
  } else if (name == names::kBtnRozoziZICheck) {
    const Snapshot snapshot = BuildSnapshot(false);
    if (ShowAccountHintIfNeeded(snapshot, host_)) return;
    // An address without "@" starts no check: the field is emptied and the user hears a beep.
    if (snapshot.email.find(L'@') != std::wstring::npos) {
      RozoziZIUser(false);
    } else {
      PutText(names::kERozoziZIUserEmail, L"");
      host_.WarningBeep();
    }
  } else if (name == names::kChkLectorRebuild) {
    const bool ticked = TabChecked(names::kChkLectorRebuild, false);
    const Snapshot snapshot = BuildSnapshot(false);
    // Ticking the box clears the status; unticking it brings back the text that the voice is
    // already owned.
    PutText(names::kLRozoziZIStatus, ticked ? L"" : Text(snapshot, keys::kAiAlreadyOwned));
    PutTextColor(names::kLRozoziZIStatus, kStatusGreen);
  }
}

// The checks run before the button is disabled, so their early returns have nothing to undo. From
// QueueSetEnabled on, a path that starts no job has to queue the button's enabling itself.
void RozoziZIPresenter::RozoziZIGet() {
  Snapshot snapshot = BuildSnapshot(true);
  if (ShowAccountHintIfNeeded(snapshot, host_)) return;
  if (!snapshot.local_video) {
    host_.ShowMessage(Text(snapshot, keys::subtitle_keys::kPlayVideoFirst), RozoziZIMessageKind::Hint);
    return;
  }
  if (snapshot.voice_language.empty()) {
    host_.ShowMessage(Text(snapshot, keys::kChooseVoiceLanguage), RozoziZIMessageKind::Hint);
    return;
  }
  QueueSetEnabled(snapshot, names::kBtnRozoziZIGet, false);
  StartRozoziZIGetWorker(std::move(snapshot));
}

void RozoziZIPresenter::StartRozoziZIGetWorker(Snapshot snapshot) {
  // The track id is turned into a file path here, before the job starts, because it takes state_
  // and the player. No player or an empty answer counts as a subtitle that cannot be used.
  if (!snapshot.external_track_id.empty()) {
    if (state_ != nullptr && state_->player != nullptr) {
      snapshot.external_subtitle_path = vlc_lib::GetExternalSubtitleFile(state_->player, snapshot.external_track_id);
    }
    if (snapshot.external_subtitle_path.empty()) {
      host_.ShowMessage(Text(snapshot, keys::kSubtitleSelectError), RozoziZIMessageKind::Hint);
      QueueSetEnabled(snapshot, names::kBtnRozoziZIGet, true);
      return;
    }
  }
  // The directory is asked for only when the voice is to be inserted as an audio track. A false
  // answer ends the attempt with a cleared status and no message from here.
  if (snapshot.insert_audio_track && !host_.PrepareMovieExportDirectory(snapshot.export_root)) {
    PutText(names::kLRozoziZIStatus, L"");
    QueueSetEnabled(snapshot, names::kBtnRozoziZIGet, true);
    return;
  }
  // Copied after the subtitle path and the export root are settled, since later changes to
  // `snapshot` would not reach the request.
  RozoziZIRequest request = snapshot;
  RozoziZIController* controller = &main_controller_;
  // The job holds both the request, which it moves into the worker, and the snapshot, which it
  // still needs afterwards to enable the button. Because of that move it can run only once.
  auto job = [this, controller, request = std::move(request), snapshot]() mutable {
    try {
      std::unique_ptr<RozoziZIWorkerPlatform> platform = host_.CreateWorkerPlatform(*controller);
      if (!platform) {
        QueueSetEnabled(snapshot, names::kBtnRozoziZIGet, true);
        return;
      }
      RunRozoziZIGetWorker(std::move(request), *platform);
    } catch (const std::exception&) {
      QueueSetEnabled(snapshot, names::kBtnRozoziZIGet, true);
    }
  };
  if (!StartJob(main_controller_, std::move(job))) QueueSetEnabled(snapshot, names::kBtnRozoziZIGet, true);
}

// Returns without a message when the e-mail or the code is missing; the Check button shows its
// hint before it calls this.
void RozoziZIPresenter::RozoziZIUser(bool quiet) {
  Snapshot snapshot = BuildSnapshot(false);
  if (snapshot.email.empty() || snapshot.code.empty()) return;
  StartRozoziZIUserWorker(std::move(snapshot), quiet);
}

void RozoziZIPresenter::StartRozoziZIUserWorker(Snapshot snapshot, bool quiet) {
  // Disabled here rather than by the caller, so a check started from elsewhere blocks the button
  // as well. The branches below that run no worker enable it again.
  QueueSetEnabled(snapshot, names::kBtnRozoziZICheck, false);
  RozoziZIController* controller = &main_controller_;
  RozoziZIRequest request = snapshot;
  auto job = [this, controller, request = std::move(request), snapshot, quiet]() mutable {
    try {
      std::unique_ptr<RozoziZIWorkerPlatform> platform = host_.CreateWorkerPlatform(*controller);
      if (!platform) {
        QueueSetEnabled(snapshot, names::kBtnRozoziZICheck, true);
        return;
      }
      RunRozoziZIUserWorker(std::move(request), quiet, *platform);
    } catch (const std::exception&) {
      QueueSetEnabled(snapshot, names::kBtnRozoziZICheck, true);
    }
  };
  if (!StartJob(main_controller_, std::move(job))) QueueSetEnabled(snapshot, names::kBtnRozoziZICheck, true);
}

void RozoziZIPresenter::TestLectorVoice(const Snapshot& snapshot) {
  const std::wstring language = snapshot.ui_language.empty() ? std::wstring(L"Polski") : snapshot.ui_language;
  // No separator is added, so language_folder has to end with one. An empty ui_language makes the
  // file name "Polski.mp3".
  const std::wstring path = snapshot.language_folder + language + L".mp3";
  if (!host_.FileExists(path) || !PlayDemo(path)) {
    host_.ShowMessage(std::wstring(Text(snapshot, keys::kVoiceFileError)) + L" " + language + L".mp3",
                      RozoziZIMessageKind::Failure);
  }
}

// Clearing the pointer makes a second call do nothing, so PlayDemo can call this without asking
// whether a demo is playing.
void RozoziZIPresenter::ReleaseDemoPlayer() {
  if (demo_player_ == nullptr) return;
  vlc_lib::StopAsync(demo_player_);
  vlc_lib::ReleaseMediaPlayer(demo_player_);
  demo_player_ = nullptr;
}

void RozoziZIPresenter::StopDemoPlayer() { ReleaseDemoPlayer(); }

bool RozoziZIPresenter::PlayDemo(const std::wstring& path) {
  ReleaseDemoPlayer();
  libvlc_instance_t* instance = state_ != nullptr ? state_->player_instance : nullptr;
  // `made` is set only when there is no instance to borrow from the state, and marks the one that
  // this method has to release.
  libvlc_instance_t* made = nullptr;
  if (instance == nullptr) {
    made = vlc_lib::CreateInstance();
    if (made == nullptr) return false;
    instance = made;
  }
  demo_player_ = vlc_lib::CreateMediaPlayer(instance);
  // A LibVLC player keeps its own reference to its instance, so ours can go at once. Releasing it
  // before the null test also covers a player that could not be made.
  if (made != nullptr) vlc_lib::ReleaseInstance(made);
  if (demo_player_ == nullptr) return false;
  const std::string output = AudioOutputDevice();
  const bool opened = vlc_lib::OpenMediaPath(demo_player_, path, nullptr, output.empty() ? nullptr : &output, false,
                                             false, false, nullptr);
  if (!opened) {
    // Releasing the player after a failed open keeps demo_player_ null unless a file was opened in
    // it.
    ReleaseDemoPlayer();
    return false;
  }
  vlc_lib::SetAudioVolume(demo_player_, CurrentAiVolume());
  return true;
}

}  // namespace player_core
