// The voice-over from the get button to the narrator: a movie with a subtitle file plays,
// the presenter runs the voice request job against the loopback fake of the voice service
// through the Linux host, and the job's question is answered as the message box would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/player_state.h"
#include "form/node_access.h"
#include "host/posix_lector_host.h"
#include "lector/rozozi_zi_presenter.h"
#include "tests/assets/asset_scenes.h"
#include "tests/host/lector_movie_player.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lector_test::PollUntil;

constexpr char kSubRip[] = "1\r\n00:00:01,000 --> 00:00:03,000\r\nDzie\xC5\x84 dobry\r\n\r\n";

std::wstring TextOf(ui::fmx::Scene* scene, const char* name) {
  std::wstring out;
  ui::fmx::get_node_text(scene, name, &out);
  return out;
}

bool Enabled(ui::fmx::Scene* scene, const char* name) {
  bool out = false;
  ui::fmx::get_node_enabled(scene, name, &out);
  return out;
}

std::vector<std::string> Scripts(const lector_test::FakeVoiceService& fake) {
  std::vector<std::string> out;
  for (const auto& line : fake.Log()) {
    const size_t at = line.find("\"script\": \"");
    out.push_back(at == std::string::npos ? "?" : line.substr(at + 11, line.find('"', at + 11) - at - 11));
  }
  return out;
}

TEST(LectorPresenterFlow, NoSendsNothingAndYesPlaysTheVoiceBesideTheMovie) {
  lector_test::FakeVoiceService fake;
  // Read once per process, before anything asks for the base.
  setenv("TOLVANE_VOICE_SERVICE_BASE", fake.root().c_str(), 1);
  ASSERT_EQ(player_core::lectorServiceBase(), fake.base());

  test::TempDir dir;
  const fs::path movie = dir.path() / "film.mkv";
  fs::copy_file(vlc_test::Clip(60), movie);
  const fs::path subtitle = dir.Write("film.srt", kSubRip);
  player_core::PlayerState state;
  lector_test::MoviePlayer player(state, movie);
  ASSERT_TRUE(player.Start());
  ASSERT_TRUE(vlc_lib::AddSubtitleFile(player.get(), subtitle.wstring(), true));
  const auto subtitle_selected = [&] {
    std::vector<vlc_lib::TrackInfo> tracks;
    vlc_lib::GetSubtitleTracks(player.get(), &tracks);
    for (const auto& track : tracks) {
      if (track.selected && player_core::IsExternalSubtitleTrackId(track.id)) return true;
    }
    return false;
  };
  ASSERT_TRUE(PollUntil(subtitle_selected, [] {}, 10s));

  test::AssetFormServices services;
  test::SceneHandle settings = test::LoadAssetScene(services, test::kSetupForm, "frmSetup");
  ASSERT_NE(settings, nullptr);
  ui::fmx::Scene* form = settings.get();
  ui::fmx::set_node_text(form, "eRozoziZIUserEmail", L"ktos@example.com");
  ui::fmx::set_node_text(form, "eRozoziZIUserCode", L"1234");
  ui::fmx::set_node_text(form, "cLectorLang", L"Polish (pl)");

  tl::PosixLectorHost host(L"/assets/");
  std::vector<std::wstring> messages;
  host.show_message = [&](const std::wstring& text) { messages.push_back(text); };
  host.invalidate_settings = [] {};
  host.notify_worker_update = [] {};
  player_core::RozoziZIPresenter presenter(host);
  presenter.Attach(&state, form, nullptr);
  presenter.SyncSetupScene();

  // "Nie": the button comes back and nothing is uploaded.
  fake.Control(R"({"user": [{"body": "OK|10|3|0"}, {"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                   "track": [{"body": "OK-0"}, {"body": "OK-1|50"},
                   {"voice": {"seconds": 2, "text": "Dzień dobry", "prefix": "OK-2|"}}]})");
  presenter.RozoziZIGet();
  int questions = 0;
  bool answer = false;
  const auto pass = [&] {
    presenter.ApplyPendingUiUpdates();
    if (auto question = host.confirmation.TakeRequest()) {
      ++questions;
      host.confirmation.Answer(answer);
    }
  };
  ASSERT_TRUE(PollUntil([&] { return questions == 1 && !presenter.main_controller().IsWorkerRunning(); }, pass, 20s));
  pass();
  EXPECT_TRUE(Enabled(form, "btnRozoziZIGet"));
  for (const auto& script : Scripts(fake)) EXPECT_EQ(script.find("Send"), std::string::npos) << script;
  EXPECT_TRUE(messages.empty());

  // "Tak": the voice comes, the progress reaches 100 % and the narrator plays it.
  answer = true;
  presenter.RozoziZIGet();
  ASSERT_TRUE(PollUntil([&] { return presenter.narrator_player() != nullptr; }, pass, 30s))
      << std::string(TextOf(form, "LRozoziZIStatus").begin(), TextOf(form, "LRozoziZIStatus").end());
  pass();
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(TextOf(form, "LProgressAI"), L"100%");
  EXPECT_EQ(TextOf(form, "LRozoziZIStatus"), L"Plik Rozozi ZI pobrany");
  EXPECT_TRUE(state.subtitles_disabled) << "the movie's subtitle gives way to the voice";
  std::vector<std::string> voices;
  for (const auto& entry : fs::directory_iterator(host.temp_scope().path())) {
    voices.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].rfind("TolvaneAIVoice.mp3.partial-", 0), 0u) << voices[0];

  // The voice goes when playback stops.
  presenter.StopPlayback();
  EXPECT_TRUE(fs::is_empty(host.temp_scope().path()));
}

}  // namespace
