// The voice-over presenter's settings tab, actions and update handling against the
// committed settings form and a recording host; no player is made.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

#include "core/player_state.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_presenter.h"
#include "tests/assets/asset_scenes.h"
#include "tests/lector/presenter_fake_host.h"

namespace {

using player_core::RozoziZIPresenter;
using player_core::RozoziZIUpdate;

class PresenterTest : public ::testing::Test {
 protected:
  // The asserts come before Attach, so a form that failed to load stops the test here rather than
  // in some later lookup.
  void SetUp() override {
    ASSERT_NE(settings_, nullptr);
    ASSERT_NE(volume_, nullptr);
    presenter_.Attach(&state_, settings_.get(), volume_.get());
  }

  void SetText(const char* name, const wchar_t* text) { ui::fmx::set_node_text(settings_.get(), name, text); }
  std::wstring TextOf(const char* name) {
    std::wstring out;
    ui::fmx::get_node_text(settings_.get(), name, &out);
    return out;
  }
  bool Enabled(const char* name) {
    bool out = false;
    ui::fmx::get_node_enabled(settings_.get(), name, &out);
    return out;
  }
  double ValueOf(ui::fmx::Scene* scene, const char* name) {
    // Starting from -1 keeps a value that was not read apart from a slider standing at 0.
    double out = -1;
    ui::fmx::get_node_value(scene, name, &out);
    return out;
  }
  void WithAccount() {
    SetText("eRozoziZIUserEmail", L"ktos@example.com");
    SetText("eRozoziZIUserCode", L"1234");
  }
  // Changing the path alone does nothing; the presenter notices new media when SyncSetupScene
  // compares it with what the tab last showed.
  void OpenMedia(const wchar_t* path) {
    state_.media_path = path;
    presenter_.SyncSetupScene();
  }
  // The update carries a snapshot of the media open now. Opening another one between Queue and
  // ApplyPendingUiUpdates therefore makes it stale, which several tests rely on.
  void Queue(RozoziZIUpdate update) {
    const auto snapshot = presenter_.BuildSnapshot(false);
    presenter_.QueueUpdate(std::move(update), snapshot);
  }
  void Click(const char* name) {
    ui::fmx::Action action;
    action.kind = ui::fmx::ActionKind::Click;
    action.name = name;
    presenter_.HandleSettingsAction(action);
  }

  // The order of these members matters. The services must exist before the scenes are loaded
  // through them, and presenter_ comes last so that it is destroyed first, while the host, state
  // and scenes it was given still exist.
  test::AssetFormServices services_;
  test::SceneHandle settings_ = test::LoadAssetScene(services_, test::kSetupForm, "frmSetup");
  test::SceneHandle volume_ = test::LoadAssetScene(services_, test::kMainForm, "PanelSliderVolume");
  test::PresenterFakeHost host_;
  player_core::PlayerState state_;
  RozoziZIPresenter presenter_{host_};
};

TEST(ExtractInParens, TakesTheTextBetweenTheFirstPairOnly) {
  test::PresenterFakeHost host;
  // The text runs from the first opening parenthesis to the next closing one, so "a (b) (c)" gives
  // "b" and "((x))" gives "(x". A missing or reversed pair gives an empty code.
  const struct {
    const wchar_t* text;
    const char* code;
  } cases[] = {{L"Polish (pl)", "pl"}, {L"Polish", ""},  {L"()", ""},      {L"(pl", ""},
               {L")pl(", ""},          {L"", ""},        {L"a (b) (c)", "b"}, {L"((x))", "(x"}};
  for (const auto& c : cases) EXPECT_EQ(player_core::ExtractInParens(c.text, host), c.code) << c.text;
}

TEST(GetFileName, TakesThePartAfterEitherSeparator) {
  EXPECT_EQ(player_core::GetFileName(L"/a/b/film.mkv"), L"film.mkv");
  EXPECT_EQ(player_core::GetFileName(L"C:\\x\\film.avi"), L"film.avi");
  EXPECT_EQ(player_core::GetFileName(L"film"), L"film");
  EXPECT_EQ(player_core::GetFileName(L""), L"");
  // The path holds a lone surrogate, which is no character by itself, so the shown name has U+FFFD
  // in its place.
  EXPECT_EQ(player_core::GetFileName(L"/a/film\xDCFF.mkv"), L"film\uFFFD.mkv") << "the form shows no kept byte";
}

TEST(SubtitleTrackIds, OnlyASlashAtPosition32MarksAFileTrack) {
  // 32 characters put the slash of hash + "/1" at index 32. The last case moves it to 33, and the
  // id "/" is too short to have that position at all.
  const std::string hash(32, 'a');
  EXPECT_TRUE(player_core::IsExternalSubtitleTrackId(hash + "/1"));
  EXPECT_FALSE(player_core::IsExternalSubtitleTrackId(hash));
  EXPECT_FALSE(player_core::IsExternalSubtitleTrackId("12"));
  EXPECT_FALSE(player_core::IsExternalSubtitleTrackId("/"));
  EXPECT_FALSE(player_core::IsExternalSubtitleTrackId(hash + "x/"));
}

TEST_F(PresenterTest, DefaultVoiceLanguageFollowsTheSystemOrEnglish) {
  // A shown language with a code in parentheses stays, as "Dutch (nl)" does on a Polish system.
  // Otherwise the system's code picks the entry, and an unknown, empty or upper-case code falls
  // back to English.
  const struct {
    const wchar_t* shown;
    const char* system;
    const wchar_t* expected;
  } cases[] = {{L"Polish", "pl", L"Polish (pl)"}, {L"", "de", L"German (de)"},  {L"()", "xx", L"English (en)"},
               {L"(pl", "", L"English (en)"},     {L")pl(", "PL", L"English (en)"}, {L"Dutch (nl)", "pl", L"Dutch (nl)"}};
  for (const auto& c : cases) {
    SetText("cLectorLang", c.shown);
    host_.system_language = c.system;
    presenter_.SetDefaultLectorLanguage();
    EXPECT_EQ(TextOf("cLectorLang"), c.expected) << c.shown;
  }
}

TEST_F(PresenterTest, AiVolumeIsTheClampedDistanceBelowTheMainVolume) {
  // The result is volume minus div, held to 0..200: 150 - 40 is 110, 50 - 80 is -30 and becomes 0,
  // 100 + 150 is 250 and becomes 200. The INT_MAX and INT_MIN rows would overflow an int, so the
  // subtraction has to be done in a wider type.
  const struct {
    int volume;
    int div;
    int ai;
  } cases[] = {{150, 40, 110}, {150, -50, 200}, {100, -150, 200}, {50, 80, 0},
               {INT_MAX, INT_MIN, 200}, {INT_MIN, INT_MAX, 0}, {-5, -300, 200}};
  for (const auto& c : cases) {
    state_.settings.volume = c.volume;
    state_.settings.ai_track_volume_div = c.div;
    EXPECT_EQ(presenter_.CurrentAiVolume(), c.ai) << c.volume << " " << c.div;
  }
  // With no state attached there is nothing to compute from, and a fixed 80 is returned.
  RozoziZIPresenter unattached(host_);
  EXPECT_EQ(unattached.CurrentAiVolume(), 80);
}

TEST_F(PresenterTest, TheAiSliderStoresItsDistanceAndShowsItOnBothSliders) {
  state_.settings.volume = 150;
  state_.settings.ai_track_volume_div = 40;
  presenter_.SyncSetupScene();
  EXPECT_EQ(ValueOf(settings_.get(), "SpeechAIVolume"), 110);
  EXPECT_EQ(ValueOf(volume_.get(), "SliderVolumeAI"), 110);

  ui::fmx::Action move;
  move.kind = ui::fmx::ActionKind::Change;
  move.name = "SpeechAIVolume";
  // The setting stores main volume minus slider, here 150 - 200 = -50, so the AI volume keeps its
  // distance when the main volume changes.
  move.value = 200;
  presenter_.HandleSettingsAction(move);
  EXPECT_EQ(state_.settings.ai_track_volume_div, -50);
  EXPECT_EQ(presenter_.CurrentAiVolume(), 200);
  EXPECT_EQ(ValueOf(volume_.get(), "SliderVolumeAI"), 200);

  // The value is clamped to 200 and gives -50 again. Clamping has to come before the conversion to
  // int, which is undefined for a double this large.
  move.value = 1e300;  // absurd values clamp
  presenter_.HandleSettingsAction(move);
  EXPECT_EQ(state_.settings.ai_track_volume_div, -50);
  // If the unknown name were taken for the slider, a value of 0 would store 150 here.
  move.name = "SomethingElse";
  move.value = 0;
  presenter_.HandleSettingsAction(move);
  EXPECT_EQ(state_.settings.ai_track_volume_div, -50);

  // The other direction: 150 - 30 stores 120, and the slider in the settings form follows.
  presenter_.SetVolume(30);  // the volume panel's slider
  EXPECT_EQ(state_.settings.ai_track_volume_div, 120);
  EXPECT_EQ(ValueOf(settings_.get(), "SpeechAIVolume"), 30);
}

// The checks run in the order account, media, language, and each block below repairs only what the
// last message complained about. The message count shows that one click gives one message.
TEST_F(PresenterTest, GetRefusesWithoutAccountMediaOrLanguage) {
  Click("btnRozoziZIGet");
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], L"Wpisz w ustawieniach adres e-mail i kod swojego konta Rozozi ZI.");

  WithAccount();
  Click("btnRozoziZIGet");
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[1], L"Najpierw otwórz film.");

  state_.media_path = L"/filmy/film.mkv";
  // Without a code in parentheses the shown language counts as not chosen.
  SetText("cLectorLang", L"Polish");
  Click("btnRozoziZIGet");
  ASSERT_EQ(host_.messages.size(), 3u);
  EXPECT_EQ(host_.messages[2], L"Wybierz język lektora");

  // Account, path and language are all present now, so the refusal comes from the audio-only flag
  // alone.
  state_.audio_only = true;
  SetText("cLectorLang", L"Polish (pl)");
  Click("btnRozoziZIGet");
  ASSERT_EQ(host_.messages.size(), 4u);
  EXPECT_EQ(host_.messages[3], L"Najpierw otwórz film.");
  // A refused Get must not leave its button disabled once the pending updates have been applied.
  presenter_.ApplyPendingUiUpdates();
  EXPECT_TRUE(Enabled("btnRozoziZIGet"));
}

TEST_F(PresenterTest, AGetWhoseJobHasNoPlatformEnablesTheButtonAgain) {
  WithAccount();
  OpenMedia(L"/filmy/film.mkv");
  SetText("cLectorLang", L"Polish (pl)");
  Click("btnRozoziZIGet");
  EXPECT_TRUE(host_.messages.empty());
  // Joining first makes sure the job has ended before the updates are applied; a pass run earlier
  // could find it still at work.
  presenter_.main_controller().CancelAndJoin();  // the job ended: the host gave no platform
  presenter_.ApplyPendingUiUpdates();
  EXPECT_TRUE(Enabled("btnRozoziZIGet"));
}

// An address without an @ is cleared and answered with a single beep; no message box appears.
TEST_F(PresenterTest, TheAccountCheckNeedsAnAt) {
  SetText("eRozoziZIUserEmail", L"bez-malpy");
  SetText("eRozoziZIUserCode", L"1234");
  Click("btnRozoziZICheck");
  EXPECT_EQ(TextOf("eRozoziZIUserEmail"), L"");
  EXPECT_EQ(host_.beeps, 1);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(PresenterTest, SyncResetsTheTabOnlyWhenTheMediaChanges) {
  OpenMedia(L"/filmy/a.mkv");
  EXPECT_EQ(TextOf("LRozoziZIMovieName"), L"a.mkv");
  SetText("LRozoziZIStatus", L"Gotowe!");
  // The sync runs again and again while one film is open, so with an unchanged path it must leave
  // the job's status alone.
  presenter_.SyncSetupScene();
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"Gotowe!");
  OpenMedia(L"/filmy/b.mkv");
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"");
  EXPECT_EQ(TextOf("LProgressAI"), L"0%");
  // The question mark stands for an unknown balance and is what makes a later status pass ask for
  // it again.
  EXPECT_EQ(TextOf("LRozoziZIMyTotal2"), L"?");
  EXPECT_EQ(TextOf("LRozoziZIMovieName"), L"b.mkv");
}

// Normally a new path resets the tab. A film opened through an update is remembered in
// opening_media_path, and when it arrives the tab keeps the status and only the film's name
// changes.
TEST_F(PresenterTest, AMovieThePresenterOpensKeepsTheJobsStatusUntilItHasOpened) {
  OpenMedia(L"/filmy/a.mkv");
  RozoziZIUpdate ready;
  ready.kind = player_core::kRozoziZISetText;
  ready.control = "LRozoziZIStatus";
  ready.text = L"Gotowe!";
  Queue(ready);
  RozoziZIUpdate open;
  open.kind = player_core::kRozoziZIOpenMediaAtTime;
  open.text = L"/filmy/a_TTS.mkv";
  open.time_ms = 61000;
  Queue(open);
  presenter_.ApplyPendingUiUpdates();
  ASSERT_EQ(host_.opened.size(), 1u);
  EXPECT_EQ(host_.opened[0].second, 61000);
  // The open finishes passes later; the tab is refreshed in between and after.
  presenter_.SyncSetupScene();
  // Neither the extra sync nor the player change may forget the remembered path, because the film
  // itself has not arrived yet.
  presenter_.BeforeMainPlayerChange();
  // The path differs from the requested one only in letter case and is still taken as the same
  // film.
  OpenMedia(L"/FILMY/A_tts.MKV");
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"Gotowe!");
  EXPECT_EQ(TextOf("LRozoziZIMovieName"), L"A_tts.MKV");
  EXPECT_TRUE(presenter_.opening_media_path().empty());
}

TEST_F(PresenterTest, AnOpenThatFailsOrBecomesAnotherMediaLeavesNothingRemembered) {
  OpenMedia(L"/filmy/a.mkv");
  RozoziZIUpdate open;
  open.kind = player_core::kRozoziZIOpenMediaAtTime;
  open.text = L"/filmy/a_TTS.mkv";
  // When the host refuses the open at once, nothing may stay remembered, or a later film with that
  // path would wrongly keep the old status.
  host_.open_result = false;
  Queue(open);
  presenter_.ApplyPendingUiUpdates();
  EXPECT_TRUE(presenter_.opening_media_path().empty());

  host_.open_result = true;
  Queue(open);
  presenter_.ApplyPendingUiUpdates();
  EXPECT_EQ(presenter_.opening_media_path(), L"/filmy/a_TTS.mkv");
  SetText("LRozoziZIStatus", L"Gotowe!");
  // Any other film ends the wait and resets the tab in the usual way.
  OpenMedia(L"/filmy/other.mkv");  // the user opened something else meanwhile
  EXPECT_TRUE(presenter_.opening_media_path().empty());
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"");

  // Queue takes a fresh snapshot, so this update belongs to other.mkv and is not dropped as stale.
  Queue(open);
  presenter_.ApplyPendingUiUpdates();
  presenter_.OpeningMediaFailed();  // the probe or the password refused it
  EXPECT_TRUE(presenter_.opening_media_path().empty());
}

// Both updates are stamped with a.mkv, and b.mkv is opened before they are applied. The progress
// of 40 must not reach the new film's tab, and the voice file is deleted because a dropped update
// leaves nobody else to remove it. The user gets no message.
TEST_F(PresenterTest, UpdatesOfAnotherMediaOrGenerationAreDroppedAndTheirVoiceFilesRemoved) {
  OpenMedia(L"/filmy/a.mkv");
  RozoziZIUpdate progress;
  progress.kind = player_core::kRozoziZISetValue;
  progress.control = "ProgressBarRozoziZI";
  progress.value = 40;
  Queue(progress);
  RozoziZIUpdate voice;
  voice.kind = player_core::kRozoziZIAddAiVoice;
  voice.text = L"/tmp/voice.partial";
  voice.flag = true;
  host_.files.insert(voice.text);
  Queue(voice);
  OpenMedia(L"/filmy/b.mkv");
  presenter_.ApplyPendingUiUpdates();
  EXPECT_EQ(ValueOf(settings_.get(), "ProgressBarRozoziZI"), 0);
  EXPECT_EQ(host_.files.count(L"/tmp/voice.partial"), 0u);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(PresenterTest, AVoiceForATrackBeyondTheListIsRefusedAndRemoved) {
  OpenMedia(L"/filmy/a.mkv");
  state_.audio_tracks.resize(2);
  RozoziZIUpdate voice;
  voice.kind = player_core::kRozoziZIAddAiVoice;
  voice.text = L"/tmp/voice.partial";
  voice.flag = true;
  // With two tracks the valid indexes are 0 and 1, so 2 is the first one out of range. The voice
  // is refused before a narrator player is made, and its file is removed.
  voice.track_index = 2;
  host_.files.insert(voice.text);
  Queue(voice);
  presenter_.ApplyPendingUiUpdates();
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], L"Nie można przywrócić ścieżki audio zapisanej z lektorem.");
  EXPECT_TRUE(host_.files.empty());
  EXPECT_EQ(presenter_.narrator_player(), nullptr);
}

TEST_F(PresenterTest, AVoiceWithoutAPlayerFailsAsAnUnknownError) {
  OpenMedia(L"/filmy/a.mkv");
  RozoziZIUpdate voice;
  voice.kind = player_core::kRozoziZIAddAiVoice;
  voice.text = L"/tmp/voice.partial";
  voice.flag = true;
  host_.files.insert(voice.text);
  // The button is disabled by hand, as a running job would have it, so that the expectation below
  // proves the failure path enables it again.
  ui::fmx::set_node_enabled(settings_.get(), "btnRozoziZIGet", false);
  Queue(voice);
  presenter_.ApplyPendingUiUpdates();
  // The error goes to both the message box and the status label, and the voice file is deleted
  // here too.
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], L"Nieokreślony błąd...");
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"Nieokreślony błąd...");
  EXPECT_TRUE(Enabled("btnRozoziZIGet"));
  EXPECT_TRUE(host_.files.empty());
}

TEST_F(PresenterTest, NoticeKindsInTheMainListAndUnknownControlsChangeNothing) {
  OpenMedia(L"/filmy/a.mkv");
  SetText("LRozoziZIStatus", L"x");
  // Control, text and flag are all filled in, so acting on one of these kinds would show up as a
  // changed label, a message or an opened film.
  for (int kind : {8, 9, 10, 11, -1}) {
    RozoziZIUpdate update;
    update.kind = kind;
    update.control = "LRozoziZIStatus";
    update.text = L"changed";
    update.flag = true;
    Queue(update);
  }
  // A text for a control the form doesn't have is ignored, and the rest of the pass is unaffected.
  RozoziZIUpdate missing;
  missing.kind = player_core::kRozoziZISetText;
  missing.control = "NoSuchControl";
  Queue(missing);
  presenter_.ApplyPendingUiUpdates();
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"x");
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_TRUE(host_.opened.empty());
}

// Without an attached state, a pass empties the main list but leaves the notice list as it is, so
// a notice queued early is still there later.
TEST(PresenterUnattached, DiscardsMainUpdatesAndLeavesNoticeUpdatesWaiting) {
  test::PresenterFakeHost host;
  RozoziZIPresenter presenter(host);
  presenter.main_controller().QueueUpdate(L"", 0, RozoziZIUpdate{}, {});
  presenter.notice_controller().QueueUpdate(L"", 0, RozoziZIUpdate{}, {});
  presenter.ApplyPendingUiUpdates();
  EXPECT_TRUE(presenter.main_controller().TakePendingUpdates().empty());
  EXPECT_EQ(presenter.notice_controller().TakePendingUpdates().size(), 1u);
  // These calls must return without touching the state or the scenes, neither of which was ever
  // given.
  ui::fmx::Action click;
  click.kind = ui::fmx::ActionKind::Click;
  click.name = "btnRozoziZIGet";
  presenter.HandleSettingsAction(click);
  presenter.SyncSetupScene();
  presenter.SyncPlayback();
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PresenterTest, MissingFormControlsLeaveDefaults) {
  // Replaces the scenes attached by SetUp with null ones while the state stays, so the volume is
  // still computed, 100 - 10 = 90.
  presenter_.Attach(&state_, nullptr, nullptr);
  state_.settings.volume = 100;
  state_.settings.ai_track_volume_div = 10;
  const auto snapshot = presenter_.BuildSnapshot(true);
  EXPECT_EQ(snapshot.ai_volume, 90);
  EXPECT_TRUE(snapshot.email.empty());
  // Nothing is compared here; the two calls only have to get through without a form to write to.
  presenter_.SyncSetupScene();
  presenter_.SetDefaultLectorLanguage();
}

TEST_F(PresenterTest, TheSnapshotFindsTheSelectedSubtitleAndAudioTrack) {
  const std::string hash(32, 'f');
  // The ordinal counts embedded tracks only. The track with id "5" is third in the list, but the
  // file track before it is skipped, so its ordinal is 1.
  state_.subtitle_tracks = {{.id = "3"}, {.id = hash + "/1"}, {.id = "5", .selected = true, .codec = 7}};
  state_.audio_tracks = {{.id = "1"}, {.id = "2", .selected = true, .channels = 6}};
  auto snapshot = presenter_.BuildSnapshot(false);
  EXPECT_EQ(snapshot.subtitle_ordinal, 1);
  EXPECT_EQ(snapshot.subtitle_codec, 7u);
  EXPECT_EQ(snapshot.audio_track_index, 1);
  EXPECT_EQ(snapshot.audio_channels, 6);
  // Two tracks are marked as selected now. The file track is the one reported, by its id, and the
  // ordinal becomes -1 because no embedded track applies.
  state_.subtitle_tracks[1].selected = true;
  snapshot = presenter_.BuildSnapshot(false);
  EXPECT_EQ(snapshot.external_track_id, hash + "/1");
  EXPECT_EQ(snapshot.subtitle_ordinal, -1);
  // The track's own selected mark is still set, but switching subtitles off overrides it.
  state_.subtitles_disabled = true;
  snapshot = presenter_.BuildSnapshot(false);
  EXPECT_TRUE(snapshot.external_track_id.empty());
}

// The settings form and the volume popup are loaded only when first shown: until then the
// presenter reads the record and keeps what it writes into the tab, and they show it all once
// loaded.
class PresenterBeforeTheFormTest : public PresenterTest {
 protected:
  // The base SetUp is not called, since it would attach the scenes themselves. The presenter gets
  // functions that return null until the flags are set. The scenes exist all along, so a test can
  // look at them and see that nothing was written early.
  void SetUp() override {
    ASSERT_NE(settings_, nullptr);
    presenter_.Attach(&state_, [this] { return loaded_ ? settings_.get() : nullptr; },
                      [this] { return popup_loaded_ ? volume_.get() : nullptr; });
  }
  void LoadForm() {
    // The flag is set before the presenter is told, so a lookup made during that call already
    // finds the form.
    loaded_ = true;
    presenter_.SettingsFormLoaded(*settings_);
  }
  void LoadPopup() {
    popup_loaded_ = true;
    presenter_.VolumePopupLoaded(*volume_);
  }
  bool loaded_ = false;
  bool popup_loaded_ = false;
};

TEST_F(PresenterBeforeTheFormTest, TheSnapshotReadsTheRecordsAccountAndVoiceLanguage) {
  state_.settings.lector_user_email = L"ktos@example.com";
  state_.settings.lector_user_code = L"1234";
  state_.settings.lector_insert_audio_track = true;
  // The stored language may be a bare code or a shown name with its code in parentheses. Failing a
  // known one, the system's language is used, as "xx" with "it" gives "it", and failing that
  // English.
  const struct {
    const wchar_t* stored;
    const char* system;
    const char* language;
  } cases[] = {{L"de", "pl", "de"},        {L"", "fr", "fr"},         {L"Dutch (nl)", "pl", "nl"},
               {L"xx", "it", "it"},        {L"", "xx", "en"},         {L"Polish (pl)", "", "pl"}};
  for (const auto& c : cases) {
    state_.settings.lector_lang = c.stored;
    host_.system_language = c.system;
    const auto snapshot = presenter_.BuildSnapshot(false);
    EXPECT_EQ(snapshot.voice_language, c.language) << c.stored << " " << c.system;
    EXPECT_EQ(snapshot.email, L"ktos@example.com");
    EXPECT_EQ(snapshot.code, L"1234");
    EXPECT_TRUE(snapshot.insert_audio_track);
    EXPECT_FALSE(snapshot.use_voice_sample);
  }
}

TEST_F(PresenterBeforeTheFormTest, WhatThePassesWroteShowsInTheFormOnceLoaded) {
  state_.settings.volume = 150;
  // This makes the AI volume 150 - 60 = 90, the value both sliders must show after loading.
  state_.settings.ai_track_volume_div = 60;
  host_.system_language = "de";
  OpenMedia(L"/filmy/a.mkv");
  // A job's status and progress, and a later status over the first.
  for (const auto& [kind, control, text, value] :
       {std::tuple{player_core::kRozoziZISetText, "LRozoziZIStatus", L"Pobieranie", 0.0},
        std::tuple{player_core::kRozoziZISetValue, "ProgressBarRozoziZI", L"", 40.0},
        std::tuple{player_core::kRozoziZISetText, "LProgressAI", L"40%", 0.0},
        std::tuple{player_core::kRozoziZISetEnabled, "btnRozoziZIGet", L"", 0.0},
        std::tuple{player_core::kRozoziZISetText, "LRozoziZIStatus", L"Gotowe!", 0.0}}) {
    // The updates are applied in queue order, so of the two status texts "Gotowe!" is the one that
    // must be kept for the form.
    RozoziZIUpdate update;
    update.kind = kind;
    update.control = control;
    update.text = text;
    update.value = value;
    Queue(update);
  }
  presenter_.ApplyPendingUiUpdates();
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"") << "the form is not written before it is loaded";
  EXPECT_NE(ValueOf(volume_.get(), "SliderVolumeAI"), 90) << "nor the volume popup";
  // The popup and the form load independently; each catches up on its own when it appears.
  LoadPopup();
  EXPECT_EQ(ValueOf(volume_.get(), "SliderVolumeAI"), 90);

  LoadForm();
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"Gotowe!");
  EXPECT_EQ(ValueOf(settings_.get(), "ProgressBarRozoziZI"), 40);
  EXPECT_EQ(TextOf("LProgressAI"), L"40%");
  EXPECT_FALSE(Enabled("btnRozoziZIGet"));
  EXPECT_EQ(TextOf("LRozoziZIMyTotal2"), L"?");
  EXPECT_EQ(TextOf("LRozoziZIMovieName"), L"a.mkv");
  EXPECT_EQ(ValueOf(settings_.get(), "SpeechAIVolume"), 90);
  EXPECT_EQ(TextOf("cLectorLang"), L"German (de)");

  // Once loaded, the form is written at once, and the user's edits are what is read.
  OpenMedia(L"/filmy/b.mkv");
  // The reset now goes straight into the form, including the Get button that the job had left
  // disabled.
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"");
  EXPECT_TRUE(Enabled("btnRozoziZIGet"));
  // The typed address is not in the record, so finding it in the snapshot shows that the form has
  // become the source.
  SetText("eRozoziZIUserEmail", L"inny@example.com");
  EXPECT_EQ(presenter_.BuildSnapshot(false).email, L"inny@example.com");
}

TEST_F(PresenterBeforeTheFormTest, AMediaChangeBeforeTheFormResetsWhatAnEarlierJobLeft) {
  OpenMedia(L"/filmy/a.mkv");
  RozoziZIUpdate failed;
  failed.kind = player_core::kRozoziZISetText;
  failed.control = "LRozoziZIStatus";
  failed.text = L"Błąd";
  Queue(failed);
  presenter_.ApplyPendingUiUpdates();
  // Texts kept for the unloaded form belong to the film they were written for. The change of media
  // must drop them, or b.mkv would open with the error of a.mkv.
  OpenMedia(L"/filmy/b.mkv");
  LoadForm();
  EXPECT_EQ(TextOf("LRozoziZIStatus"), L"");
  EXPECT_EQ(TextOf("LRozoziZIMovieName"), L"b.mkv");
}

}  // namespace
