// The real program's voice-over tab as the user sees it, under a private X server with every
// service on the loopback fake of the voice and link services: the service status button
// follows the link service, and the account's figures come with the form and again after a
// media change once the code field has lost the focus; an empty code shows "??" and asks
// nothing; a movie the account cannot own a voice for is never asked about; a voice
// sample chosen through the desktop's file chooser is taken up to 1,500,000 bytes; the
// voice-over notice comes with the subtitle notice and opens the voice-over tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/tolvane_voice_over_fixture.h"
#include "tests/support/fake_server.h"

namespace {

using namespace std::chrono_literals;
using namespace voice_over_test;
using test::WaitUntil;

// The controls of the settings form's voice-over tab, and the message box over the form.
constexpr char kVoiceOverTab[] = "TabRozoziZI";
constexpr char kVoiceOverPage[] = "PageRozoziZI";
constexpr char kOnlineButton[] = "btnOnline";
// The account's figures: the total, and the row of them up to the available count.
constexpr char kTotalLabel[] = "LRozoziZIMyTotal2";
constexpr char kAvailableLabel[] = "LRozoziZIMyAvailable2";
constexpr char kCheckButton[] = "btnRozoziZICheck";
constexpr char kEmailField[] = "eRozoziZIUserEmail";
constexpr char kCodeField[] = "eRozoziZIUserCode";
constexpr char kSampleBox[] = "chkLectorVoiceSample";
constexpr char kSampleName[] = "eLectorVoiceSample";
constexpr char kSampleButton[] = "btnRozoziZIMyVoice";
constexpr char kMessageText[] = "MessageText";
constexpr char kMessageOk[] = "ConfirmAccept";

// The two states of the status button differ in the image of its list: a green lamp when
// online, a red one when offline; its text colour is the same in both.
struct Lamp {
  int green = 0;
  int red = 0;
};
Lamp LampOf(const test::Screenshot& shot) {
  Lamp lamp;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t rgb = shot.at(x, y);
      const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
      lamp.green += g >= r + 70 && b >= r;
      lamp.red += r >= g + 70 && r >= b + 70;
    }
  }
  return lamp;
}
// Enough lamp pixels to tell it from the edges of a blended glyph.
constexpr int kLampPixels = 40;

// A field of the n-th account check in the fake's log; empty when the check lacks it.
std::string CheckField(const std::vector<std::string>& log, size_t n, const std::string& name) {
  for (const auto& line : log) {
    if (line.find(kAccountCheck.script) == std::string::npos || line.find(kAccountCheck.field) == std::string::npos) {
      continue;
    }
    if (n-- != 0) continue;
    const std::string key = "\"" + name + "\": \"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const size_t begin = at + key.size();
    return line.substr(begin, line.find('"', begin) - begin);
  }
  return {};
}

class TolvaneVoiceOverTab : public Fixture {
 protected:
  // Opens the settings form (F2) on the voice-over tab; false when no settings window came.
  bool OpenVoiceOverTab() {
    Key("F2");
    const auto windows = test::FindWindows("Ustawienia");
    if (windows.empty()) return false;
    settings_ = windows.front();
    test::RunProcess({"xdotool", "windowactivate", "--sync", settings_});
    // A click before the window takes input is lost: clicked until the tab is selected.
    return WaitUntil([&] {
      if (OnVoiceOverTab()) return true;
      Click(kVoiceOverTab);
      return false;
    });
  }
  // The text the form's node holds now; empty when it is not listed.
  std::string TextOf(const char* node) const { return test::NodeText(settings_, node).value_or(""); }
  // The form's check box is ticked.
  bool Checked(const char* node) const {
    const auto found = test::FindNode(settings_, node);
    return found && found->checked;
  }
  // An unknown total reads "?".
  bool TotalUnknown() const { return TextOf(kTotalLabel) == "?"; }
  // The account's figures as the form shows them: the total and the available count.
  std::string Figures() const { return TextOf(kTotalLabel) + " " + TextOf(kAvailableLabel); }
  // The form shows the page of the chosen tab only.
  bool OnVoiceOverTab() const { return test::NodeShown(settings_, kVoiceOverPage); }
  // The node as the form shows it now (empty when it is not shown).
  test::Screenshot ShootOf(const char* node) const {
    return test::ShootNode(settings_, node).value_or(test::Screenshot{});
  }
  bool Click(const char* node) const { return test::ClickNode(settings_, node); }
  // The message box is up over the form.
  bool MessageShown() const { return test::FindNode(settings_, kMessageText).has_value(); }
  // The button says so and its lamp is drawn in the colour that goes with it.
  bool ShowsOnline() const {
    const Lamp lamp = LampOf(ShootOf(kOnlineButton));
    return TextOf(kOnlineButton) == "ONLINE" && lamp.green >= kLampPixels && lamp.red == 0;
  }
  bool ShowsOffline() const {
    const Lamp lamp = LampOf(ShootOf(kOnlineButton));
    return TextOf(kOnlineButton) == "OFFLINE" && lamp.red >= kLampPixels && lamp.green == 0;
  }

  // The program plays its media: its time has moved on.
  bool Plays() const { return test::WaitForPlayedPast(window_, 0); }

  // Starts on the first of two clips in `media`, which the second follows by itself (a media
  // change), and opens the voice-over tab once it plays; false when a step fails. The first
  // lasts a minute: the steps a test takes before the change must come before it even when a
  // busy machine makes each of them slow.
  bool StartOnTwoClips(const test::TempDir& media, std::unique_ptr<test::TolvaneRun>& run) {
    fs::copy_file(LongClip("tolvane_voice_over_60s.mkv", 60), media.path() / "A.mkv");
    fs::copy_file(LongClip("tolvane_voice_over_40s.mkv", 40), media.path() / "B.mkv");
    run = Start({"--media", (media.path() / "A.mkv").string()});
    return !window_.empty() && Plays() && OpenVoiceOverTab();
  }

  std::string settings_;
};

TEST_F(TolvaneVoiceOverTab, TheStatusButtonFollowsTheLinkService) {
  fake_.Control(R"({"links": [{"status": 503}], "user": [{"body": "OK|10|3|0"}]})");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(WaitUntil([&] { return ShowsOffline(); })) << "a service that does not answer OK is offline";

  // Once a link check is answered with OK.
  fake_.Control(R"({"links": [{"body": "OK\r\n"}]})");
  const size_t before = Logged(kLinks);
  ASSERT_TRUE(WaitUntil([&] { return Logged(kLinks) > before; })) << "the status is asked again";
  EXPECT_TRUE(WaitUntil([&] { return ShowsOnline(); })) << "ONLINE after the OK";

  // Once the service stops answering OK.
  fake_.Control(R"({"links": [{"status": 503}]})");
  const size_t asked = Logged(kLinks);
  EXPECT_TRUE(WaitUntil([&] { return ShowsOffline(); })) << "OFFLINE after the service stops";
  EXPECT_GT(Logged(kLinks), asked) << "a link check told it";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverTab, TheAccountsFiguresComeWithTheFormAndAgainAfterAMediaChange) {
  // Each answer waits a moment.
  fake_.Control(R"({"user": [{"body": "OK|10|3|0", "delay_ms": 3000}, {"body": "OK|25|4|0", "delay_ms": 1500}]})");
  test::TempDir media;
  std::unique_ptr<test::TolvaneRun> run;
  ASSERT_TRUE(StartOnTwoClips(media, run)) << "the first clip plays with the voice-over tab open";
  ASSERT_TRUE(Logs(kAccountCheck)) << "the account check starts as the form opens";
  ASSERT_EQ(Logged(kAccountCheck), 1u);
  EXPECT_TRUE(WaitUntil([&] { return !TotalUnknown(); })) << "the fake's figures show";
  const std::string figures = Figures();
  ASSERT_EQ(Logged(kAccountCheck), 1u);

  // The media change makes the total "?" again: the open form asks again.
  ASSERT_TRUE(WaitUntil([&] { return Logged(kAccountCheck) > 1 || TotalUnknown(); }))
      << "the total is unknown after the media change";
  EXPECT_TRUE(WaitUntil([&] { return Logged(kAccountCheck) > 1; })) << "a new check after the \"?\"";
  EXPECT_TRUE(WaitUntil([&] { return !TotalUnknown() && Figures() != figures; }))
      << "the new figures show, not " << figures;
  EXPECT_EQ(Logged(kAccountCheck), 2u);
  const auto log = fake_.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(CheckField(log, 0, "hm"), CheckField(log, 1, "hm")) << "the new check is for the new file";
  EXPECT_FALSE(CheckField(log, 1, "hm").empty());
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverTab, WhileTheCodeFieldHasTheFocusTheUnknownTotalWaitsForItToLeave) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0", "delay_ms": 2000}, {"body": "OK|25|4|0"}]})");
  test::TempDir media;
  std::unique_ptr<test::TolvaneRun> run;
  ASSERT_TRUE(StartOnTwoClips(media, run)) << "the first clip plays with the voice-over tab open";
  ASSERT_TRUE(Logs(kAccountCheck)) << "the account check starts as the form opens";
  ASSERT_TRUE(Click(kCodeField));
  ASSERT_TRUE(WaitUntil([&] { return !TotalUnknown(); })) << "the first figures show";

  ASSERT_TRUE(WaitUntil([&] { return Logged(kAccountCheck) > 1 || TotalUnknown(); }))
      << "the total is unknown after the media change";
  // The service status is asked every 2 s while online, as often as the total is looked at:
  // three more status checks leave time for two looks.
  const size_t links = Logged(kLinks);
  ASSERT_TRUE(WaitUntil([&] { return Logged(kLinks) >= links + 3; }));
  EXPECT_EQ(Logged(kAccountCheck), 1u) << "nothing is asked while the code is being typed";
  EXPECT_TRUE(TotalUnknown()) << "the total stays unknown";

  // The 2-second look, and the request's way to the fake.
  ASSERT_TRUE(Click(kEmailField));
  EXPECT_TRUE(WaitUntil([&] { return Logged(kAccountCheck) > 1; })) << "asked once the focus leaves the code";
  EXPECT_TRUE(WaitUntil([&] { return !TotalUnknown(); })) << "the new figures show";
  EXPECT_EQ(Logged(kAccountCheck), 2u);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverTab, AnEmptyCodeShowsTwoQuestionMarksAndAsksNothing) {
  std::ofstream(home_.settings_folder() / "SettingsX.ini")
      << "[General]\r\nSelLang=Polski\r\n[Lector]\r\neRozoziZIUserEmail=konto@tolvane.pl\r\n"
         "cLectorLang=Polish (pl)\r\n";
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}]})");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(OpenVoiceOverTab());
  EXPECT_TRUE(WaitUntil([&] { return TextOf(kTotalLabel) == "??"; })) << "the total reads \"??\"";
  const size_t links = Logged(kLinks);
  ASSERT_TRUE(WaitUntil([&] { return Logged(kLinks) >= links + 3; })) << "the service stays online meanwhile";
  EXPECT_EQ(Logged(kAccountCheck), 0u) << "no check without a code";
  EXPECT_EQ(TextOf(kTotalLabel), "??");
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// Media that never gets an owned-voice check, each started with the program, and whether the
// settings hold an account.
enum class Media { kMovie, kCameraMovie, kAudio, kStream };
struct Unasked {
  const char* name;
  Media media;
  bool account;
};

void PrintTo(const Unasked& c, std::ostream* os) { *os << c.name; }

class TolvaneVoiceOverUnasked : public TolvaneVoiceOverTab, public ::testing::WithParamInterface<Unasked> {};

TEST_P(TolvaneVoiceOverUnasked, NoOwnedVoiceCheck) {
  const Unasked& c = GetParam();
  fake_.Control(R"({"owned": [{"body": "OWNED|7|-1"}], "user": [{"body": "OK|10|3|0"}]})");
  if (!c.account) std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=Polski\r\n";
  const fs::path long_movie = LongClip("tolvane_voice_over_21min.mkv", 21 * 60);
  test::TempDir media;
  std::unique_ptr<test::FakeServer> stream;
  std::string address;
  switch (c.media) {
    case Media::kMovie:
      address = (media.path() / "Film.Dlugi.mkv").string();
      fs::copy_file(long_movie, address);
      break;
    case Media::kCameraMovie:
      address = (media.path() / "GOPR0001.mp4").string();
      fs::copy_file(LongClip("tolvane_voice_over_21min.mp4", 21 * 60), address);
      break;
    case Media::kAudio:
      address = (media.path() / "Sluchowisko.mp3").string();
      fs::copy_file(test::GeneratedMedia("tolvane_voice_over_21min.mp3", {"-f", "lavfi", "-i", "sine=f=440:r=8000:d=1260",
                                                                           "-ac", "1", "-c:a", "libmp3lame", "-b:a", "8k"}),
                    address);
      break;
    case Media::kStream:
      stream = std::make_unique<test::FakeServer>("tests/playback/stalling_media_service.py",
                                                  std::vector<std::string>{"--file", long_movie.string()});
      address = stream->base_url() + "/whole/Film.Dlugi.mkv";
      break;
  }
  auto run = Start({"--media", address});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(Plays()) << "the media plays";
  if (c.media == Media::kMovie) {
    // The subtitle services' automatic search, 3 s after the opening once the tracks are
    // known, asks the link service.
    EXPECT_TRUE(Logs(kLinks)) << "the tracks were read";
  }
  // An owned-voice check would start in the pass after the tracks are known: two seconds of
  // play leave the passes that read them (every 500 ms) and the one after behind.
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 2000));
  Key("F2");
  ASSERT_FALSE(test::FindWindows("Ustawienia").empty());
  if (c.account) {
    EXPECT_TRUE(Logs(kAccountCheck));
  }
  EXPECT_EQ(Logged(kOwnedCheck), 0u);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Media, TolvaneVoiceOverUnasked,
                         ::testing::Values(Unasked{"WithoutAnAccount", Media::kMovie, false},
                                           Unasked{"CameraNamed", Media::kCameraMovie, true},
                                           Unasked{"AudioOnly", Media::kAudio, true},
                                           Unasked{"LoopbackStream", Media::kStream, true}),
                         [](const ::testing::TestParamInfo<Unasked>& info) { return std::string(info.param.name); });

// The desktop's file chooser as zenity: logs that it ran and prints the path the test put
// in its answer file.
class FakeChooser {
 public:
  FakeChooser() {
    const fs::path script = folder_.Write("zenity", "#!/bin/sh\necho ran >> '" + (folder_.path() / "runs").string() +
                                                        "'\ncat '" + (folder_.path() / "answer").string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  void Answer(const fs::path& path) const { std::ofstream(folder_.path() / "answer") << path.string() << "\n"; }
  size_t Runs() const {
    const std::string runs = test::ReadAll(folder_.path() / "runs");
    return static_cast<size_t>(std::count(runs.begin(), runs.end(), '\n'));
  }
  fs::path folder() const { return folder_.path(); }

 private:
  test::TempDir folder_;
};

TEST_F(TolvaneVoiceOverTab, AVoiceSampleIsTakenUpTo1500000Bytes) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}]})");
  FakeChooser chooser;
  // No desktop portal: the chooser is the zenity first on the path.
  ScopedVariable path{"PATH", chooser.folder().string() + ":" + std::getenv("PATH")};
  ScopedVariable bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (temp_.path() / "no-bus").string()};
  test::TempDir samples;
  const fs::path too_big = samples.path() / "glos-duzy.mp3";
  const fs::path fits = samples.path() / "glos.mp3";
  std::ofstream(too_big, std::ios::binary) << std::string(1'500'001, 'v');
  std::ofstream(fits, std::ios::binary) << std::string(1'500'000, 'v');

  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(Logs(kAccountCheck));
  ASSERT_TRUE(test::NodeShown(settings_, kSampleName));
  ASSERT_EQ(TextOf(kSampleName), "") << "no sample is named at first";
  ASSERT_FALSE(Checked(kSampleBox)) << "no sample is used at first";

  // 1,500,001 bytes, chosen by ticking the box: refused with a message, the box cleared.
  chooser.Answer(too_big);
  ASSERT_TRUE(Click(kSampleBox));
  ASSERT_TRUE(WaitUntil([&] { return chooser.Runs() == 1; })) << "ticking the box with no sample opens the chooser";
  ASSERT_TRUE(WaitUntil([&] { return MessageShown(); })) << "the refusal shows";
  ASSERT_TRUE(Click(kMessageOk));
  ASSERT_TRUE(WaitUntil([&] { return !MessageShown(); })) << "the message closes";
  EXPECT_FALSE(Checked(kSampleBox)) << "the box is cleared";
  EXPECT_EQ(TextOf(kSampleName), "") << "no file name is shown";
  ASSERT_TRUE(Click(kCheckButton));
  ASSERT_TRUE(WaitUntil([&] { return Logged(kAccountCheck) == 2; }));
  EXPECT_EQ(CheckField(fake_.Log(), 1, "hashVoice"), "") << "the refused sample is not used";

  // 1,500,000 bytes through the button: its name shows, the box is ticked, the check carries it.
  chooser.Answer(fits);
  ASSERT_TRUE(Click(kSampleButton));
  ASSERT_TRUE(WaitUntil([&] { return chooser.Runs() == 2; }));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(kSampleName).find(fits.filename().string()) != std::string::npos; }))
      << "the file name shows: " << TextOf(kSampleName);
  EXPECT_TRUE(WaitUntil([&] { return Checked(kSampleBox); })) << "the box is ticked";
  EXPECT_FALSE(MessageShown()) << "no refusal";
  ASSERT_TRUE(Click(kCheckButton));
  ASSERT_TRUE(WaitUntil([&] { return Logged(kAccountCheck) == 3; }));
  EXPECT_FALSE(CheckField(fake_.Log(), 2, "hashVoice").empty()) << "the accepted sample is used";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverTab, TheSubtitleNoticeBringsTheVoiceOverNoticeWhoseButtonOpensItsTab) {
  std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=Polski\r\n";  // no account
  test::TempDir media;
  const fs::path subtitle = media.path() / "napisy.srt";
  std::ofstream(subtitle) << "1\n00:00:01,000 --> 00:00:04,000\nDzień dobry\n";
  // The subtitle search finds subtitles at the NapiProjekt fake, which knows only files over
  // 10 MiB: the movie carries padding after its last frame.
  test::FakeServer napiprojekt("tests/subtitles/napiprojekt_fake.py", {"--subtitle", subtitle.string()});
  ScopedVariable napi{"TOLVANE_NAPIPROJEKT_BASE", napiprojekt.base_url() + "/found"};
  const fs::path movie = media.path() / "Film.Dlugi.mkv";
  fs::copy_file(LongClip("tolvane_voice_over_21min.mkv", 21 * 60), movie);
  std::ofstream(movie, std::ios::binary | std::ios::app) << std::string(11u << 20, '\0');

  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "PanelJestNapi"); })) << "the subtitle notice comes up";
  EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "PanelJestLektor"); }))
      << "the voice-over notice shows with it, without an account";

  ASSERT_TRUE(test::ClickNode(window_, "btnNarratorDown"));
  const auto windows = test::FindWindows("Ustawienia");
  ASSERT_FALSE(windows.empty()) << "the notice's button opens the settings";
  settings_ = windows.front();
  EXPECT_NE(test::RunProcess({"xwininfo", "-id", settings_}).output.find("IsViewable"), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return OnVoiceOverTab(); })) << "on the voice-over tab";
  EXPECT_EQ(Logged(kOwnedCheck), 0u) << "nothing is asked without an account";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
