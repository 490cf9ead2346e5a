// The main-thread side of the voice-over: reads the voice-over tab of the settings form (the
// settings record and its own kept values while the form is not loaded), starts the jobs, applies what they send back, and plays the narrator beside the movie.
// Reaches the shell only through its host and the playback library only through vlc_lib.
// Made by the root after the host, which outlives it; main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "form/action.h"
#include "form/node_handle.h"
#include "lector/narrator_menu.h"
#include "lector/rozozi_zi_controller.h"
#include "lector/rozozi_zi_presenter_host.h"
#include "lector/rozozi_zi_records.h"
#include "lector/setup_tab_writes.h"
#include "playback/audio/narrator_volume.h"

struct libvlc_media_player_t;

namespace ui::fmx {
struct Scene;
}

namespace player_core {

struct PlayerState;

class RozoziZIPresenter final : public NarratorMenu {
 public:
  using Snapshot = RozoziZIPresenterSnapshot;

  explicit RozoziZIPresenter(RozoziZIPresenterHost& host);
  ~RozoziZIPresenter();
  RozoziZIPresenter(const RozoziZIPresenter&) = delete;
  RozoziZIPresenter& operator=(const RozoziZIPresenter&) = delete;

  // Ends every job and player; the presenter is unattached afterwards.
  void Shutdown();
  // The settings form or the volume popup as it is now: null until it is first shown. Asked at
  // every use; never loads it.
  using FormSource = std::function<ui::fmx::Scene*()>;
  void Attach(PlayerState* state, FormSource settings_form, FormSource volume_popup);
  // Forms loaded before, which never change.
  void Attach(PlayerState* state, ui::fmx::Scene* settings_scene, ui::fmx::Scene* volume_scene);
  // The settings form was just loaded and translated: writes the tab's values the passes kept
  // meanwhile, then what SyncSetupScene writes (voice language, movie name, voice volume).
  void SettingsFormLoaded(ui::fmx::Scene& form);
  // The volume popup was just loaded: shows the voice's volume on its slider.
  void VolumePopupLoaded(ui::fmx::Scene& popup);

  // ---- Settings tab and actions ----
  Snapshot BuildSnapshot(bool read_tracks) const;
  // clamp(clamp(Volume, 0, 200) - AITrackVolumeDiv, 0, 200); 80 unattached.
  int CurrentAiVolume() const;
  int CurrentMainVolume() const;
  void QueueUpdate(RozoziZIUpdate update, const Snapshot& snapshot);
  void QueueSetEnabled(const Snapshot& snapshot, const char* control, bool enabled);
  void SetDefaultLectorLanguage();
  // At start-up, from the media menu and after each media opened.
  void SyncSetupScene() override;
  void HandleSettingsAction(const ui::fmx::Action& action);
  void RozoziZIGet();
  void StartRozoziZIGetWorker(Snapshot snapshot);
  void TestLectorVoice(const Snapshot& snapshot);
  bool PlayDemo(const std::wstring& path);
  // The account check for what the form holds now (quiet: only the sample failure shown).
  void RozoziZIUser(bool quiet);
  void StartRozoziZIUserWorker(Snapshot snapshot, bool quiet);
  // Once per frame-loop pass, after ApplyPendingUiUpdates: while the form is visible, the
  // account check of its opening, the service status every 2000 ms and, while online, the
  // balance check; a hidden form re-arms them.
  void PollSettingsStatus(bool settingsVisible);
  // Checks the account when the balance label asks for it ("?"), unless the code is empty
  // (the label then reads "??"), being typed, or already being checked.
  void AutoCheckAccount();

  // ---- Owned-voice notice and voice sample ----
  // Once per frame-loop pass, before ApplyPendingUiUpdates; the root then shows the notice
  // panel as notice_visible() says.
  void PollMovieNotice(bool subtitleNoticeVisible);
  bool HasOwnedMovie(const Snapshot& snapshot) const;
  // The notice's button: fetches an owned voice for the narrator; true when none is known
  // (the caller then opens the voice-over settings).
  bool ActivateMovieNotice();
  // The media menu's voice-over entry: mutes or unmutes a playing narrator, else fetches an
  // owned voice; true when the caller is to open the voice-over settings.
  bool ActivateNarratorMenu() override;
  // False when the notice controller refused: a job runs, or no thread could be made.
  bool StartMovieNoticeWorker(RozoziZIRequest request, bool download);
  // The voice-over tab's sample button and box; false for any other control.
  bool HandleVoiceSampleAction(const std::string& name);
  void RequestVoiceSample(bool fromCheckbox);
  // The host's file choice, on the main thread; an empty path when it was closed without one.
  void CompleteVoiceSample(const std::wstring& path);
  bool notice_visible() const { return notice_visible_; }

  // ---- Applying the jobs' updates, once per frame-loop pass ----
  void ApplyPendingUiUpdates();
  // The root's open of a movie the presenter asked for failed after OpenMediaAtTime
  // returned (probe or password): the next refresh treats any media as a change.
  void OpeningMediaFailed() { opening_media_path_.clear(); }

  // ---- Narrator ----
  bool AddAiVoiceToCurrentMedia(const std::wstring& voice_path, int volume, bool remove_on_stop,
                                bool level_matching, double voice_level_db);
  void SyncPlayback();
  void SeekToTime(int64_t ms);
  void SetPaused(bool paused);
  void ApplyVolume();
  // The volume panel's AI slider.
  void SetVolume(int ai_volume);
  void StopPlayback();
  void BeforeMainPlayerChange();
  bool SetAudioOutputDevice(const std::string& device_id);
  std::string AudioOutputDevice() const;
  void UpdateNarratorMovieReference();
  static void RunNarratorMovieLevelWorker(RozoziZIController& controller, uint64_t generation,
                                          const std::wstring& movie_path, int track);

  bool IsNarratorActive() const;
  bool ShouldRunSyncTimer() const;
  bool IsNarratorMuted() const;
  void SetNarratorMuted(bool muted);
  struct PlaybackState {
    bool active = false;
    bool paused = false;
    bool muted = false;
    int64_t time_ms = 0;
    int volume = 0;
  };
  PlaybackState GetPlaybackState() const;
  void SyncVolumeControls();
  void SyncAiVolumeControls(int value);
  void StopDemoPlayer();
  void StopAiVoicePlayer();
  void StopAuxiliaryPlayers() { StopPlayback(); }
  void ResetMovieVolumeMeter();

  // ---- Read by tests and the root ----
  libvlc_media_player_t* narrator_player() const { return narrator_player_; }
  libvlc_media_player_t* demo_player() const { return demo_player_; }
  const std::wstring& opening_media_path() const { return opening_media_path_; }
  RozoziZIController& main_controller() { return main_controller_; }
  RozoziZIController& notice_controller() { return notice_controller_; }

 private:
  // The movie and the account as the settings form holds them: what the notice watches at
  // every pass, and the part of a snapshot that says which movie and account it is for.
  struct MovieAndAccount {
    std::wstring media_path;
    std::wstring email;
    std::wstring code;
    bool local_video = false;
    int64_t length_ms = 0;
  };
  // Needs an attached state.
  MovieAndAccount ReadMovieAndAccount() const;
  ui::fmx::Scene* Form() const { return settings_form_ ? settings_form_() : nullptr; }
  ui::fmx::Scene* VolumePopup() const { return volume_popup_ ? volume_popup_() : nullptr; }
  // A control write into the form when it is loaded, else kept for it.
  void PutText(const char* control, const std::wstring& text);
  void PutValue(const char* control, double value);
  void PutFlag(int32_t kind, const char* control, bool flag);
  void PutTextColor(const char* control, uint32_t color);
  // A check box as the form shows it, or as it will once loaded.
  bool TabChecked(const char* control, bool unloaded_default) const;
  void SetDefaultLectorLanguage(ui::fmx::Scene* form);
  void ForceSeekAiVoiceToTime(int64_t ms);
  void SyncAiVoicePauseState();
  void ResetNoticeMembers();
  void ApplyUpdate(const RozoziZIUpdate& update);
  void ApplyAddAiVoice(const RozoziZIUpdate& update);
  void RemoveVoiceFileOf(const RozoziZIUpdate& update);
  // Starts a job; a controller that cannot make its thread counts as a refusal.
  static bool StartJob(RozoziZIController& controller, std::function<void()> job);
  void ReleaseDemoPlayer();
  // The host's monotonic clock, never below 0.
  uint64_t NowMs() const;
  void StartReachabilityCheck();

  RozoziZIPresenterHost& host_;
  PlayerState* state_ = nullptr;
  FormSource settings_form_;
  // What the passes wrote into the tab while the form was not loaded.
  SetupTabWrites form_writes_;
  // The account's fields, read at every pass for the owned-voice notice.
  mutable ui::fmx::NodeSlot email_node_, code_node_;
  FormSource volume_popup_;
  RozoziZIController main_controller_;
  RozoziZIController reachability_controller_;
  RozoziZIController notice_controller_;
  RozoziZIController narrator_level_controller_;
  std::wstring synced_media_path_;
  std::wstring opening_media_path_;
  libvlc_media_player_t* demo_player_ = nullptr;

  // Owned-voice notice and voice sample, reset here on a media change.
  std::wstring notice_media_path_;
  std::wstring notice_email_;
  std::wstring notice_code_;
  std::string owned_voice_id_;
  int32_t owned_track_index_ = -1;
  bool notice_check_started_ = false;
  bool notice_visible_ = false;
  bool owned_download_running_ = false;
  bool notice_armed_ = false;
  bool subtitle_notice_seen_ = false;
  uint64_t notice_deadline_ms_ = 0;
  std::wstring voice_sample_path_;
  bool sample_from_checkbox_ = false;

  // Service status and account checks of the open settings form.
  std::atomic<int32_t> reachability_result_{-1};  // written by the reachability job: -1 none new, 0 offline, 1 online
  bool online_ = false;
  uint64_t next_reachability_ms_ = 0;
  uint64_t next_account_check_ms_ = 0;
  bool settings_shown_ = false;
  bool first_check_pending_ = false;

  // Narrator.
  libvlc_media_player_t* narrator_player_ = nullptr;
  NarratorVolume narrator_volume_;
  bool narrator_level_matching_ = false;
  bool meter_on_ = false;
  int64_t settle_until_ms_ = 0;
  int64_t last_main_time_ms_ = 0;
  bool has_last_main_time_ = false;
  bool force_resync_ = false;
  std::wstring voice_file_to_remove_;
  std::string reference_track_id_;
  bool reference_job_started_ = false;
};

// "Polish (pl)" gives "pl"; no parentheses or nothing between them give "".
std::string ExtractInParens(const std::wstring& text, const RozoziZIPresenterHost& host);
// The part after the last "\" or "/", to be shown: a unit that is no scalar (a kept byte of
// a name) becomes U+FFFD.
std::wstring GetFileName(const std::wstring& path);
// The voice-language entry of a code ("pl" gives "Polish (pl)"); "English (en)" otherwise.
std::wstring VoiceLanguageEntry(const std::string& code);
// A track of a subtitle file the library loaded beside the movie has "/" at position 32.
bool IsExternalSubtitleTrackId(const std::string& id);
// Shows the request's account hint (kind 0) when e-mail or code is missing.
bool ShowAccountHintIfNeeded(const RozoziZIRequest& request, RozoziZIPresenterHost& host);

}  // namespace player_core
