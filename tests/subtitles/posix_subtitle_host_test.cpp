/*
 * Drives a PosixSubtitleHost through its queries, service starts, callbacks and file storage, with
 * the network replaced by a handler that answers 404. The host works on the fixture's player state
 * through a pointer, so tests change the state and ask the same host again. Most tests build a
 * host with state, callbacks and platform, then repeat a call with one of them missing to show
 * that it refuses or returns a blank value. One test lets a service run in full: start, callback,
 * then taking the update out of the host.
 */
#include "subtitles/posix_subtitle_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "platform/posix_subtitle_platform.h"
#include "tests/settings/fake_settings_services.h"
#include "tests/support/temp_dir.h"

namespace {

using player::platform::PosixSubtitleHost;
using player::platform::PosixSubtitleHostCallbacks;

// A host over a platform whose system language and network the test decides: nothing is
// ever sent anywhere.
class SubtitleHostTest : public testing::Test {
 protected:
  // The media file really exists on disk, so a refusal in a test comes from the condition under
  // test and not from a missing film.
  SubtitleHostTest() {
    settings.language_code = L"en";
    state.media_path = (dir.path() / "Film.mkv").wstring();
    dir.Write("Film.mkv", "film");
  }
  // Each call makes a new platform, but all of them log into the same fixture through the captured
  // pointer, so none may send a request after the fixture is gone.
  std::shared_ptr<const player::core::subtitle_services::SubtitlePlatformServices> Platform() {
    return std::make_shared<const player::platform::PosixSubtitlePlatform>(
        settings, [this](const player::platform::HttpRequest& request) {
          requests.emplace_back(request.url);
          player::platform::HttpResponse response;
          response.status = 404;
          // Marks the exchange as finished, so the 404 counts as the server's answer.
          response.completed = true;
          return response;
        });
  }

  test::FakeSettingsServices settings;
  // The addresses the handler was asked for. An empty list means that no request got as far as the
  // network.
  std::vector<std::string> requests;
  player_core::PlayerState state;
  test::TempDir dir;
};

TEST_F(SubtitleHostTest, PolishModeFollowsTheSystemOrAnyOfTheThreeChosenLanguages) {
  // The interface language is given by its name, "Polski", while the other three are codes. Each
  // true row has a single Polish source, which shows that one is enough, and the false row has
  // none.
  const struct {
    const wchar_t* system;
    const wchar_t* interface_language;
    const wchar_t* subtitles;
    const wchar_t* voice_over;
    bool polish;
  } cases[] = {
      {L"en", L"English", L"pl", L"", true},
      {L"en", L"English", L"en", L"de", false},
      {L"pl", L"English", L"", L"", true},
      {L"en", L"Polski", L"", L"", true},
      {L"en", L"English", L"", L"pl", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polish);
    settings.language_code = c.system;
    state.settings.sel_lang = c.interface_language;
    state.settings.sub_lang = c.subtitles;
    state.settings.lector_lang = c.voice_over;
    EXPECT_EQ(PosixSubtitleHost(&state, {}, Platform()).IsPolishMode(), c.polish);
  }
  // The last row left the system language at "en", so with no state nothing points to Polish.
  EXPECT_FALSE(PosixSubtitleHost(nullptr, {}, Platform()).IsPolishMode());
}

TEST_F(SubtitleHostTest, TheOpenSubtitlesInputFallsBackOnTheSystemLanguageInLowerCase) {
  state.settings.sub_os_user = L"użytkownik";
  state.settings.sub_os_pass = L"hasło";
  state.settings.sub_lang = L"";
  settings.language_code = L"DE";
  // With no subtitle language chosen, the system's "DE" is used and lowered to "de".
  PosixSubtitleHost host(&state, {}, Platform());
  auto input = host.BuildOpenSubtitlesInput();
  EXPECT_EQ(input.media_path, state.media_path);
  // The Polish letters have to survive the change from wide settings to narrow text.
  EXPECT_EQ(input.user_name, "użytkownik");
  EXPECT_EQ(input.password, "hasło");
  EXPECT_EQ(input.preferred_language, "de");
  // The same host sees the new value because it reads the state on each call. The chosen language
  // now beats the system's and is lowered too.
  state.settings.sub_lang = L"PL";
  EXPECT_EQ(host.BuildOpenSubtitlesInput().preferred_language, "pl");
  // Without a platform the whole input stays blank, although the state is filled in.
  input = PosixSubtitleHost(&state, {}, nullptr).BuildOpenSubtitlesInput();
  EXPECT_TRUE(input.media_path.empty() && input.user_name.empty() && input.preferred_language.empty());
}

TEST_F(SubtitleHostTest, TheNapisy24InputTakesTheSizeOfTheSelectedTrackAndAnEarlierFrameRate) {
  state.video_size = {640, 480};
  state.media_length_ms = 5400000;
  state.external_subtitle_path = L"/f.srt";
  state.settings.sel_lang = L"Polski";
  vlc_lib::TrackInfo first;
  first.width = 1280;
  first.height = 720;
  first.frame_rate = 25.0;
  vlc_lib::TrackInfo second;
  second.selected = true;
  second.width = 1920;
  second.height = 1080;
  vlc_lib::TrackInfo third;  // after the selected track: never visited
  third.width = 100;
  third.frame_rate = 60.0;
  // The walk goes through the tracks in order and ends at the selected one. The first track
  // supplies 25.0, the second replaces the size with 1920x1080 but sets no frame rate, so the 25.0
  // seen earlier stays.
  state.video_tracks = {first, second, third};
  const auto input = PosixSubtitleHost(&state, {}, Platform()).BuildNapisy24Input();
  EXPECT_EQ(input.width, 1920);
  EXPECT_EQ(input.height, 1080);
  EXPECT_DOUBLE_EQ(input.frame_rate, 25.0);
  EXPECT_EQ(input.duration_ms, 5400000);
  EXPECT_EQ(input.subtitle_path, L"/f.srt");
  EXPECT_EQ(input.interface_language, L"Polski");
  EXPECT_EQ(input.opensubtitles_api_key, "Vq3KmZa8TnW1cRy5LpX7bUe2HsJ4dGf9") << "the setting's default";
  // With no tracks the size falls back to the state's 640x480, and the frame rate is 0 because
  // nothing else supplies one.
  state.video_tracks.clear();
  const auto plain = PosixSubtitleHost(&state, {}, Platform()).BuildNapisy24Input();
  EXPECT_EQ(plain.width, 640);
  EXPECT_DOUBLE_EQ(plain.frame_rate, 0.0);
}

TEST_F(SubtitleHostTest, NoServiceStartsForAStreamWithoutStateOrPlatformOrWithoutASubtitleToSend) {
  const auto refuses_all = [](PosixSubtitleHost& host) {
    EXPECT_FALSE(host.StartOpenSubtitlesSearch(false, false));
    EXPECT_FALSE(host.StartOpenSubtitlesDownload({}));
    EXPECT_FALSE(host.StartNapiProjektCheck());
    EXPECT_FALSE(host.StartNapisy24Download(false));
    EXPECT_FALSE(host.StartNapisy24Upload());
  };
  // Set before the refusals below, so that the upload fails for the stream, platform or state and
  // not for want of a subtitle.
  state.external_subtitle_path = L"/f.srt";
  state.media_path = L"https://127.0.0.1/film.mkv";
  PosixSubtitleHost stream(&state, {}, Platform());
  refuses_all(stream);
  // Back to a local file, which leaves the missing platform as the only reason to refuse.
  state.media_path = (dir.path() / "Film.mkv").wstring();
  PosixSubtitleHost without_platform(&state, {}, nullptr);
  refuses_all(without_platform);
  PosixSubtitleHost without_state(nullptr, {}, Platform());
  refuses_all(without_state);
  // Now state, platform and film are all present, and only the subtitle to send is missing.
  state.external_subtitle_path.clear();
  PosixSubtitleHost local(&state, {}, Platform());
  EXPECT_FALSE(local.StartNapisy24Upload());
  EXPECT_FALSE(local.IsNapiProjektInstalled());
  EXPECT_FALSE(local.LaunchNapiProjektDownload());
  EXPECT_FALSE(local.LaunchNapiProjektUpload());
  EXPECT_TRUE(requests.empty());
}

TEST_F(SubtitleHostTest, ACheckRunsOnItsServiceQueueAndTellsTheRootWhichServiceAnswered) {
  // Declared before the host, so it outlives the host and any callback still running. It can be
  // set only once: a second service_updated call would throw.
  std::promise<int> answered;
  PosixSubtitleHostCallbacks callbacks;
  callbacks.service_updated = [&](int kind) { answered.set_value(kind); };
  PosixSubtitleHost host(&state, std::move(callbacks), Platform());
  ASSERT_TRUE(host.StartNapiProjektCheck());
  // Taking the future after the start is harmless, since the promise keeps a value set earlier.
  auto kind = answered.get_future();
  // The limit turns a callback that never comes into a failed test instead of a hang.
  ASSERT_EQ(kind.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(kind.get(), 2);
  napiprojekt::Update update;
  ASSERT_TRUE(host.PopNapiProjektUpdate(&update));
  EXPECT_EQ(update.media_path, state.media_path);
  // Popping removes the update, so the second attempt finds nothing.
  EXPECT_FALSE(host.PopNapiProjektUpdate(&update));
  host.Shutdown();
  // Popping after the shutdown, even with a null target, must simply report that there is nothing.
  EXPECT_FALSE(host.PopOpenSubtitlesUpdate(nullptr));
}

TEST_F(SubtitleHostTest, TheRootsCallbacksAreUsedWhenGivenAndMissingOnesDoNothing) {
  // With no callbacks the host hands back the fallback text it was given, ignores notices and
  // refreshes, and reports an attachment as failed.
  PosixSubtitleHost bare(&state, {}, Platform());
  const wchar_t* polish = L"Najpierw otwórz film.";
  EXPECT_EQ(bare.Text("PlayVideoFirst", polish), polish);
  bare.ShowText(polish);
  bare.SetNoticeVisible(true);
  bare.RefreshMediaState();
  EXPECT_FALSE(bare.AttachSubtitle(L"/f.srt"));
  state.media_length_ms = 1234;
  EXPECT_EQ(bare.CurrentLengthMs(), 1234) << "no player: the last known length";

  // Filled by the callbacks through references, so it has to outlive the host. One shared list
  // also proves the order of the calls.
  std::vector<std::wstring> calls;
  PosixSubtitleHostCallbacks callbacks;
  callbacks.now_ms = [] { return uint64_t{42}; };
  callbacks.text = [](const char*, const wchar_t*) { return L"Play a film first"; };
  callbacks.show_text = [&](const wchar_t* text) { calls.push_back(std::wstring(L"show ") + text); };
  callbacks.set_notice_visible = [&](bool v) { calls.push_back(v ? L"notice on" : L"notice off"); };
  callbacks.attach_subtitle = [&](const std::wstring& path) {
    calls.push_back(L"attach " + path);
    return true;
  };
  callbacks.refresh_media_state = [&] { calls.push_back(L"refresh"); };
  PosixSubtitleHost host(&state, std::move(callbacks), Platform());
  EXPECT_EQ(host.NowMs(), 42u);
  // The conversion makes this a comparison of the letters and not of two pointers.
  EXPECT_EQ(std::wstring(host.Text("PlayVideoFirst", polish)), L"Play a film first");
  host.ShowText(L"x");
  host.SetNoticeVisible(false);
  EXPECT_TRUE(host.AttachSubtitle(L"/f.srt"));
  host.RefreshMediaState();
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"show x", L"notice off", L"attach /f.srt", L"refresh"}));
  // Without state there is no last known length either, so the answer is 0.
  EXPECT_FALSE(PosixSubtitleHost(nullptr, {}, nullptr).CurrentLengthMs());
}

TEST_F(SubtitleHostTest, ASubtitleIsStoredBesideTheMediaUnderItsName) {
  PosixSubtitleHost host(&state, {}, Platform());
  std::wstring stored;
  ASSERT_TRUE(host.SaveSubtitleBesideMedia(state.media_path, L".srt", {'1'}, &stored));
  EXPECT_EQ(stored, (dir.path() / "Film.srt").wstring());
  // The bytes differ from those stored first, so "Film.srt" is left alone and the next free name
  // is "Film.1.srt".
  ASSERT_TRUE(host.SaveSubtitleBesideMedia(state.media_path, L".srt", {'2'}, &stored));
  EXPECT_EQ(stored, (dir.path() / "Film.1.srt").wstring());
  EXPECT_FALSE(PosixSubtitleHost(&state, {}, nullptr).SaveSubtitleBesideMedia(state.media_path, L".srt",
                                                                             {'3'}, &stored));
}

}  // namespace
