// The real program, under a private X server with a window manager, plays a small film with a
// subtitle file beside it of each kind a user brings: SubRip in UTF-16 without its byte-order
// mark (either byte order, any line ends) and in UTF-32 with it or without, MicroDVD, MPL2 and
// TMPlayer in UTF-16 with its mark, MPL2 in a ".txt" file, which the playback library never
// looks for, ASS and WebVTT in Windows-1250.
// Each cue shows, drawn exactly as the same text in UTF-8 is. A file the library cannot read
// (binary bytes) or would take and show nothing of (a line of many megabytes) is told in the
// program's words instead, and the subtitle menu then ticks no file: subtitles are off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wide_text.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

constexpr char kLoadError[] = "The subtitles cannot be opened.";

fs::path Film() {
  return test::GeneratedMedia("tolvane_grey_30s.mkv", {"-f", "lavfi", "-i", "color=c=0x303030:s=320x180:r=25:d=30",
                                                       "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                       "yuv420p"});
}

// Cues over the whole clip from its start, in each format, with CR LF line ends.
std::string SubRip(const std::string& end = "\r\n") {
  return "1" + end + "00:00:00,000 --> 00:00:30,000" + end + "Zażółć gęślą jaźń" + end + end;
}
constexpr char kMicroDvd[] = "{0}{750}Zażółć gęślą jaźń\r\n{750}{760}Koniec\r\n";
constexpr char kMpl2[] = "[0][300]Zażółć gęślą jaźń\r\n[300][301]Koniec\r\n[301][302]Koniec\r\n[302][303]Koniec\r\n";
constexpr char kTmPlayer[] = "00:00:00:Zażółć gęślą jaźń\r\n00:00:30:Koniec\r\n";

constexpr char kAss[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 320\r\nPlayResY: 180\r\n\r\n[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
    "MarginV, Encoding\r\nStyle: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,"
    "0,0,1,1,0,2,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
    "Effect, Text\r\nDialogue: 0,0:00:00.00,0:00:30.00,Default,,0,0,0,,Zażółć gęślą jaźń\r\n";
constexpr char kWebVtt[] = "WEBVTT\r\n\r\n00:00:00.000 --> 00:00:30.000\r\nZażółć gęślą jaźń\r\n";

// The text in Windows-1250, as old Polish subtitle files are: the letters of the cue above.
std::string Windows1250(std::string text) {
  const std::pair<const char*, char> letters[] = {{"ż", '\xBF'}, {"ó", '\xF3'}, {"ł", '\xB3'},
                                                  {"ć", '\xE6'}, {"ę", '\xEA'}, {"ś", '\x9C'},
                                                  {"ą", '\xB9'}, {"ź", '\x9F'}, {"ń", '\xF1'}};
  for (const auto& [utf8, byte] : letters) {
    for (size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at + 1))
      text.replace(at, std::string_view(utf8).size(), 1, byte);
  }
  return text;
}

// Bytes that are no text in any encoding, named as a subtitle.
std::string Binary() {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 97 + i / 7) & 0xFF);
  return bytes;
}

// A SubRip cue whose text is one line of that many bytes.
std::string LongLine(size_t bytes) {
  return "1\r\n00:00:00,000 --> 00:00:30,000\r\n" + std::string(bytes, 'a') + "\r\n\r\n";
}

// How a subtitle file beside the film came out: told, or the lower part of the picture once its
// cue showed there and stood still (nullopt when neither came), and the rows the subtitle menu
// then ticks.
struct Result {
  std::string waitedFor;  // what the look at the picture last waited for
  bool told = false;
  std::optional<test::Screenshot> cue;
  std::vector<std::string> ticked;
};

// A cue drawn as its reference is (two thousandths of its pixels may differ); where not,
// both are saved as tolvane_kind_<name>.png in the temporary folder to be looked at.
void ExpectSameCue(const test::Screenshot& cue, const std::string& name, const test::Screenshot& reference,
                   const std::string& reference_name) {
  const int difference = test::DifferingThousandths(cue, reference);
  if (difference <= 2) return;
  const fs::path folder = fs::temp_directory_path();
  cue.SavePng(folder / ("tolvane_kind_" + name + ".png"));
  reference.SavePng(folder / ("tolvane_kind_" + reference_name + ".png"));
  ADD_FAILURE() << "the cue differs from its UTF-8 text in " << difference
                << "/1000 of its pixels; see tolvane_kind_*.png in " << folder;
}

// The rows themselves, not the parts inside them ("<row>.text").
std::vector<std::string> Rows(const std::string& window, const std::string& prefix) {
  std::vector<std::string> rows;
  for (std::string& name : test::ShownNodesNamed(window, prefix)) {
    if (name.find('.') == std::string::npos) rows.push_back(std::move(name));
  }
  return rows;
}

// The rows of the subtitle button's menu that show a tick: the subtitle switch ("switch"), the
// files beside the film ("file:" and the row's text) and, in its stream submenu, the tracks
// ("track:" and the track's id, "none" for subtitles off). A track row has a check part of its own; a plain row's text begins with
// the tick. Read once a told file's message was answered.
std::vector<std::string> TickedSubtitleRows(const std::string& window) {
  constexpr char kTick[] = "\u2713";
  const auto text = [&](const std::string& row) { return test::NodeText(window, row + ".text").value_or(""); };
  const auto ticked = [&](const std::string& row) { return test::NodeText(window, row + ".check") == kTick; };
  std::vector<std::string> out;
  // A told file's message box holds the input until it is answered.
  if (test::NodeShown(window, "MessageText") &&
      (!test::ClickNode(window, "ConfirmAccept") || !WaitUntil([&] { return !test::NodeShown(window, "MessageText"); }))) {
    return {"the message stays"};
  }
  if (!test::ClickNode(window, "BtOpenTXT") || !test::WaitForNode(window, "MTXTOn")) return {"no subtitle menu"};
  if (text("MTXTOn").starts_with(kTick)) out.push_back("switch");
  for (const std::string& row : Rows(window, "__local_sub:")) {
    if (ticked(row)) out.push_back("file:" + text(row));
  }
  if (!test::PointAtNode(window, "MTXTStream") || !test::WaitForNode(window, "__track:text:none")) {
    out.push_back("no stream submenu");
    return out;
  }
  constexpr std::string_view kTrackPrefix = "__track:text:";
  for (const std::string& row : Rows(window, std::string(kTrackPrefix))) {
    if (ticked(row)) out.push_back("track:" + row.substr(kTrackPrefix.size()));
  }
  return out;
}

class TolvaneSubtitleKinds : public ::testing::Test {
 protected:
  TolvaneSubtitleKinds() {
    fs::create_directories(home_.settings_folder());
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=english\r\n";
  }

  Result Play(const std::string& what, const char* name, const std::string& bytes) {
    const fs::path film = test::FilmWithFileBeside(Film(), media_.path() / what, name, bytes);
    Result result;
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    if (window.empty()) return result;
    // The pointer outside the window, so that the panels go away from the picture: again while
    // they stay, as a busy window system may still place the window after it was first seen.
    const auto pointerOutside = [&] {
      const test::WindowGeometry g = test::GeometryOf(window);
      const bool roomAbove = g.x >= 5 && g.y >= 5;
      test::RunProcess({"xdotool", "mousemove", std::to_string(roomAbove ? g.x - 5 : g.x + g.width + 5),
                        std::to_string(roomAbove ? g.y - 5 : g.y + g.height + 5)});
    };
    pointerOutside();
    const auto told = [&] { return test::NodeText(window, "MessageText").value_or("") == kLoadError; };
    const auto away = [&] {
      return test::PanelAway(window, "PanelBottomMenu") && test::PanelAway(window, "PanelTopMenu");
    };
    std::string last;
    auto stayedSince = std::chrono::steady_clock::now();
    WaitUntil([&] {
      if (told()) return result.told = true;
      if (!away()) {
        result.waitedFor = "the panels to go";
        if (std::chrono::steady_clock::now() - stayedSince > std::chrono::seconds(5)) {
          pointerOutside();
          stayedSince = std::chrono::steady_clock::now();
        }
        return false;
      }
      const test::WindowGeometry client = test::ClientArea(window);
      const test::Screenshot shot = test::Shoot({client.x, client.y + client.height / 2, client.width, client.height / 2});
      // Away before the picture and after it: the panels were not drawn in it.
      // The grey film has no white pixel; the cue's letters have some.
      result.waitedFor = "the cue's letters";
      if (!away() || test::WhitePixels(shot) < 10) return false;
      result.waitedFor = "the picture to stand still";
      if (std::exchange(last, shot.rgb) != shot.rgb) return false;
      result.cue = shot;
      return true;
    });
    // A shown cue is never told as unread, also once the program has looked at the tracks; a
    // told file is no longer the chosen subtitle by then.
    if ((result.cue || result.told) && test::WaitForPlayedOn(window, 1500)) {
      if (result.cue) result.told = told();
      result.ticked = TickedSubtitleRows(window);
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << what;
    fs::remove_all(film.parent_path());
    return result;
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
};

TEST_F(TolvaneSubtitleKinds, EachSubtitleBesideTheFilmShowsItsTextOrIsTold) {
  enum class Outcome { kShown, kTold };
  const struct {
    const char* what;
    const char* name;  // beside film.mkv
    std::string bytes;
    Outcome outcome;
  } rows[] = {
      {"srt-utf-16le-no-mark-crlf", "film.srt", test::EncodeWide(SubRip(), 2, true, false), Outcome::kShown},
      {"srt-utf-16le-no-mark-lf", "film.srt", test::EncodeWide(SubRip("\n"), 2, true, false), Outcome::kShown},
      {"srt-utf-16le-no-mark-cr", "film.srt", test::EncodeWide(SubRip("\r"), 2, true, false), Outcome::kShown},
      {"srt-utf-16be-no-mark-crlf", "film.srt", test::EncodeWide(SubRip(), 2, false, false), Outcome::kShown},
      {"srt-utf-16be-no-mark-lf", "film.srt", test::EncodeWide(SubRip("\n"), 2, false, false), Outcome::kShown},
      {"srt-utf-32le-mark", "film.srt", test::EncodeWide(SubRip(), 4, true, true), Outcome::kShown},
      {"srt-utf-32be-mark", "film.srt", test::EncodeWide(SubRip(), 4, false, true), Outcome::kShown},
      {"srt-utf-32le-no-mark", "film.srt", test::EncodeWide(SubRip(), 4, true, false), Outcome::kShown},
      {"srt-utf-32be-no-mark", "film.srt", test::EncodeWide(SubRip("\n"), 4, false, false), Outcome::kShown},
      {"microdvd-utf-16le-mark", "film.sub", test::EncodeWide(kMicroDvd, 2, true, true), Outcome::kShown},
      {"mpl2-utf-16le-mark", "film.txt", test::EncodeWide(kMpl2, 2, true, true), Outcome::kShown},
      {"tmplayer-utf-16le-mark", "film.sub", test::EncodeWide(kTmPlayer, 2, true, true), Outcome::kShown},
      {"mpl2-utf-8-txt", "film.txt", kMpl2, Outcome::kShown},
      {"srt-binary", "film.srt", Binary(), Outcome::kTold},
      {"srt-one-line-50mb", "film.srt", std::string(50u << 20, 'a'), Outcome::kTold},
      {"srt-cue-of-one-50mb-line", "film.srt", LongLine(50u << 20), Outcome::kTold},
  };
  const Result reference = Play("srt-utf-8", "film.srt", SubRip());
  ASSERT_TRUE(reference.cue.has_value()) << "the UTF-8 cue shows; waited for " << reference.waitedFor;
  EXPECT_FALSE(reference.told) << "the UTF-8 cue is told as unread";
  EXPECT_EQ(reference.ticked, (std::vector<std::string>{"switch", "file:film.srt"})) << "the UTF-8 file is chosen";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Result result = Play(row.what, row.name, row.bytes);
    if (row.outcome == Outcome::kTold) {
      EXPECT_TRUE(result.told) << (result.cue ? "a cue shows" : "neither shown nor told; waited for " + result.waitedFor);
      EXPECT_EQ(result.ticked, (std::vector<std::string>{"track:none"})) << "the told file is not the chosen subtitle";
      continue;
    }
    EXPECT_FALSE(result.told) << "told as unread";
    EXPECT_EQ(result.ticked, (std::vector<std::string>{"switch", "file:" + std::string(row.name)}))
        << "the shown file is the chosen subtitle";
    if (!result.cue) {
      ADD_FAILURE() << "neither shown nor told; waited for " << result.waitedFor;
      continue;
    }
    ExpectSameCue(*result.cue, row.what, *reference.cue, "srt-utf-8");
  }
}

// A subtitle the user gives on the command line is the one chosen, also when a subtitle file
// named as the film lies beside it, which the program would otherwise add by itself once its
// look beside the film is done.
TEST_F(TolvaneSubtitleKinds, ASubtitleGivenAtStartIsChosenOverOneBesideTheFilm) {
  const fs::path folder = media_.path() / "given";
  fs::create_directories(folder / "other");
  const fs::path film = folder / "film.mkv";
  fs::copy_file(Film(), film);
  std::ofstream(folder / "film.txt", std::ios::binary) << kMpl2;
  const fs::path chosen = folder / "other" / "chosen.srt";
  std::ofstream(chosen, std::ios::binary) << SubRip();
  std::string window;
  auto run = test::StartWithMainWindow(home_, {"--media", film.string(), "--subtitle", chosen.string()}, window);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(WaitUntil([&] { return test::SubtitleImagesOf(window).value_or(0) > 0; })) << "a cue shows";
  ASSERT_TRUE(test::WaitForPlayedOn(window, 1500));
  EXPECT_EQ(TickedSubtitleRows(window), (std::vector<std::string>{"switch", "file:chosen.srt"}))
      << "the given file is the chosen subtitle";
  // The file beside the film was found all the same: offered, not chosen.
  std::vector<std::string> offered;
  for (const std::string& row : Rows(window, "__local_sub:")) offered.push_back(test::NodeText(window, row + ".text").value_or(""));
  EXPECT_TRUE(std::find(offered.begin(), offered.end(), "film.txt") != offered.end())
      << "offered: " << testing::PrintToString(offered);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A subtitle the playback library used to find by itself, named with more after the film's
// name or lying in the film's "Subs" folder, shows at once, as one named as the film does.
TEST_F(TolvaneSubtitleKinds, ASubtitleTheLibraryWouldFindShowsAtOnce) {
  for (const char* name : {"film.pl.srt", "Subs/film.srt"}) {
    SCOPED_TRACE(name);
    const fs::path folder = media_.path() / "found";
    fs::create_directories((folder / name).parent_path());
    const fs::path film = folder / "film.mkv";
    fs::copy_file(Film(), film);
    std::ofstream(folder / name, std::ios::binary) << SubRip();
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitUntil([&] { return test::SubtitleImagesOf(window).value_or(0) > 0; })) << "a cue shows";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
    fs::remove_all(folder);
  }
}

// ASS and WebVTT files written in Windows-1250 show their Polish letters as the same cue in
// UTF-8 does, as SubRip in that code page does.
TEST_F(TolvaneSubtitleKinds, AssAndWebVttInWindows1250ShowAsTheirUtf8Text) {
  const struct {
    const char* what;
    const char* name;  // beside film.mkv
    const char* utf8;
  } rows[] = {
      {"ass", "film.ass", kAss},
      {"webvtt", "film.vtt", kWebVtt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Result reference = Play(std::string(row.what) + "-utf-8", row.name, row.utf8);
    ASSERT_TRUE(reference.cue.has_value()) << "the UTF-8 cue shows; waited for " << reference.waitedFor;
    const std::string bytes = Windows1250(row.utf8);
    ASSERT_EQ(bytes.find("\xC5"), std::string::npos) << "no UTF-8 letter is left";
    const Result result = Play(std::string(row.what) + "-windows-1250", row.name, bytes);
    EXPECT_FALSE(result.told) << "told as unread";
    if (!result.cue) {
      ADD_FAILURE() << "neither shown nor told; waited for " << result.waitedFor;
      continue;
    }
    ExpectSameCue(*result.cue, std::string(row.what) + "-windows-1250", *reference.cue,
                  std::string(row.what) + "-utf-8");
  }
}

}  // namespace
