// The real program, under a private X server with a window manager, plays a small film with
// an ASS script of extreme values (a play resolution of 0 x -1 with a default size of 100000,
// \fs999999\blur1000\be100, a drawing 100000 units wide, \fscx10000 turned by \t, 5000 line
// breaks in one event) beside it, given with "--subtitle" or inside it: while the script's
// readable cue shows, its peak
// memory stays within a bound that the same film with an ordinary script stays well within,
// and the program ends normally. The script as it came took gigabytes within seconds and went
// on climbing. The bounds judge each event once; a cue seen before shows again after a seek
// back, when the library sends it anew. So does a text cue of thousands of style marks, or of a
// screen's text many times over, beside the film or inside it: it grew by tens of megabytes a
// second for as long as it was due.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

// An ordinary script shows within about 100 MB.
constexpr long kPeakBoundMb = 300;
// How long of the film the script is shown for before the peak is read.
constexpr long long kShownMs = 3000;

fs::path Film() {
  return test::GeneratedMedia("tolvane_grey_640x360_30s.mkv",
                              {"-f", "lavfi", "-i", "color=c=0x303030:s=640x360:r=25:d=30", "-c:v", "libx264",
                               "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

std::string Script(bool extreme) {
  const auto style = [](const char* name, const char* size) {
    return std::string("Style: ") + name + ",DejaVu Sans," + size +
           ",&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n";
  };
  const auto event = [](const char* style_name, const std::string& text) {
    return std::string("Dialogue: 0,0:00:00.00,0:00:30.00,") + style_name + ",,0,0,0,," + text + "\n";
  };
  std::string script = std::string("[Script Info]\nScriptType: v4.00+\n") +
                       (extreme ? "PlayResX: 0\nPlayResY: -1\n" : "PlayResX: 384\nPlayResY: 288\n") +
                       "\n[V4+ Styles]\n"
                       "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                       "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                       "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n" +
                       style("Default", extreme ? "100000" : "20") + style("Cue", "20") +
                       "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n" +
                       event("Cue", "Napis widoczny");
  if (!extreme) return script + event("Default", "{\\pos(192,60)\\fs30\\bord3\\blur2}Zwykły {\\fscx150}znak");
  std::string breaks = "A";
  for (int i = 0; i < 5000; ++i) breaks += "\\NA";
  return script + event("Default", "Tekst ogromny") + event("Default", "{\\fs999999\\blur1000\\be100}Tekst rozmyty") +
         event("Default", "{\\p1}m 0 0 l 100000 0 100000 100 0 100{\\p0}") +
         event("Default", "{\\fscx10000\\t(\\frz360)}Tekst obracany") +
         event("Default", "{\\t(\\fscx10000)}Tekst rozciągany") + event("Default", breaks);
}

// The largest resident set the process had, in MB, from /proc; 0 when unknown.
long PeakResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) return kb / 1024;
  }
  return 0;
}

// Film() with `cues` as its default subtitle track of `codec` ("ass", "webvtt"), into `film`;
// ffmpeg's exit status.
int MuxInside(const fs::path& cues, const char* codec, const fs::path& film) {
  return test::RunProcess({"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-i", Film().string(), "-i",
                           cues.string(), "-map", "0", "-map", "1", "-c:v", "copy", "-c:s", codec,
                           "-disposition:s:0", "default", film.string()})
      .exit_code;
}

class TolvaneHostileSubtitles : public ::testing::Test {
 protected:
  // Film() alone in a folder of its own named `folder_name`, beside a file `subtitle` of `text`.
  fs::path FilmBeside(const std::string& folder_name, const std::string& subtitle, const std::string& text) const {
    return test::FilmWithFileBeside(Film(), media_.path() / folder_name, subtitle, text);
  }
  // The cues on screen and the film's time, as the window's probe tells them (-1 ms before a
  // media is known).
  static int Images(const std::string& window) { return test::SubtitleImagesOf(window).value_or(0); }
  static long long TimeMs(const std::string& window) {
    const auto media = test::MediaOf(window);
    return media ? media->timeMs : -1;
  }

  // While the cue shows and the film plays on for `playMs` past it, the peak memory read from
  // the process stays within kPeakBoundMb, and the program ends normally when asked to. Each
  // wait also ends once the peak has gone beyond the bound: a cue drawn unbounded would
  // otherwise climb on through the machine's memory until the wait gave up.
  void ExpectShownWithinPeak(test::TolvaneRun& run, const std::string& window, const std::string& what,
                             long long playMs) {
    const auto beyond = [&] { return PeakResidentMb(run.pid()) > kPeakBoundMb; };
    EXPECT_TRUE(WaitUntil([&] { return Images(window) > 0 || beyond(); })) << "the cue never showed";
    const long long shownAt = TimeMs(window);
    EXPECT_TRUE(WaitUntil([&] { return TimeMs(window) > shownAt + playMs || beyond(); })) << "the film never played on";
    // Read again until it shows: a pass may come between one subpicture and the next.
    EXPECT_TRUE(WaitUntil([&] { return Images(window) > 0 || beyond(); })) << "the cue still shows";
    const long peak_mb = PeakResidentMb(run.pid());
    std::printf("%s: peak resident memory %ld MB\n", what.c_str(), peak_mb);
    RecordProperty("peak_resident_mb_" + what, std::to_string(peak_mb));
    EXPECT_GT(peak_mb, 0);
    EXPECT_LE(peak_mb, kPeakBoundMb);
    run.Terminate();
    EXPECT_EQ(run.WaitExit(), 0) << "the program lived until it was asked to end";
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
};

TEST_F(TolvaneHostileSubtitles, AnAssScriptOfExtremeValuesTakesTheMemoryOfAnOrdinaryOne) {
  enum class Way { kBeside, kGiven, kInside };
  const struct {
    const char* what;
    bool extreme;
    Way way;
  } rows[] = {
      {"ordinary-beside", false, Way::kBeside},
      {"extreme-beside", true, Way::kBeside},
      {"extreme-given", true, Way::kGiven},
      {"extreme-inside", true, Way::kInside},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path folder = media_.path() / row.what;
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    // Made apart, so that no file beside the film is a subtitle the library could find.
    const fs::path script = media_.path() / (std::string(row.what) + ".ass");
    std::vector<std::string> arguments = {"--media", film.string()};
    if (row.way == Way::kInside) {
      std::ofstream(script, std::ios::binary) << Script(row.extreme);
      ASSERT_EQ(MuxInside(script, "ass", film), 0);
    } else if (row.way == Way::kGiven) {
      fs::copy_file(Film(), film);
      std::ofstream(script, std::ios::binary) << Script(row.extreme);
      arguments.insert(arguments.end(), {"--subtitle", script.string()});
    } else {
      fs::copy_file(Film(), film);
      std::ofstream(folder / "film.ass", std::ios::binary) << Script(row.extreme);
    }

    std::string window;
    auto run = test::StartWithMainWindow(home_, arguments, window);
    ASSERT_FALSE(window.empty());
    ExpectShownWithinPeak(*run, window, row.what, kShownMs);
  }
}

// One cue over the whole film, beside it as MicroDVD or SubRip or inside it as a WebVTT track,
// whose text is thousands of style marks or 240 KB of words. The library's text renderer took
// more memory with every picture while such a cue was due (1.5 GB within a minute), and the
// WebVTT cue never showed. Held to the bounds, each shows and the peak stays within the
// bound an ordinary script stays well within.
TEST_F(TolvaneHostileSubtitles, ALongStyledTextCueShowsWithinTheMemoryOfAnOrdinaryOne) {
  const auto repeat = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const std::string marks = repeat("<i><b><u><font color=\"#zzzzzz\" size=999999999>żółw <i", 2000);
  const std::string words = repeat("<i>żółw</i> ", 10000);
  const struct {
    const char* what;
    const char* name;  // beside the film, or muxed into it
    std::string text;
    bool inside;
  } rows[] = {
      {"microdvd-marks", "film.sub", "{25}{740}" + marks + "\n", false},
      {"subrip-italic-words", "film.srt", "1\n00:00:01,000 --> 00:00:29,600\n" + words + "\n", false},
      {"webvtt-words-inside", "inside.vtt",
       "WEBVTT\n\n00:00:01.000 --> 00:00:29.600\n" + repeat("żółw ", 40000) + "\n", true},
  };
  home_.WritePolishSettings();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path folder = media_.path() / row.what;
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    if (row.inside) {
      const fs::path cues = media_.path() / row.name;
      std::ofstream(cues, std::ios::binary) << row.text;
      ASSERT_EQ(MuxInside(cues, "webvtt", film), 0);
    } else {
      fs::copy_file(Film(), film);
      std::ofstream(folder / row.name, std::ios::binary) << row.text;
    }
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    ExpectShownWithinPeak(*run, window, row.what, 3 * kShownMs);
  }
}

// 2,000 WebVTT cues, each begun a millisecond after the one before and all due to the film's
// end, inside the film as beside it show no more subtitle images at once than the library's
// subtitle queue holds (100): inside, each cue was drawn again with all those before it and
// still due, hundreds of images at once.
TEST_F(TolvaneHostileSubtitles, ThousandsOfOverlappingWebVttCuesShowNoMoreImagesThanTheSubtitleQueueHolds) {
  constexpr int kMostImages = 100;
  std::string cues = "WEBVTT\n\n";
  for (int i = 0; i < 2000; ++i) {
    char cue[96];
    std::snprintf(cue, sizeof cue, "00:00:%02d.%03d --> 00:00:29.000\nNapis %d\n\n", 1 + i / 1000, i % 1000, i);
    cues += cue;
  }
  home_.WritePolishSettings();
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside the film" : "beside the film");
    const fs::path folder = media_.path() / (inside ? "overlap-inside" : "overlap-beside");
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    if (inside) {
      const fs::path vtt = media_.path() / "overlap.vtt";
      std::ofstream(vtt, std::ios::binary) << cues;
      ASSERT_EQ(MuxInside(vtt, "webvtt", film), 0);
    } else {
      fs::copy_file(Film(), film);
      std::ofstream(folder / "film.vtt", std::ios::binary) << cues;
    }
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    int most = 0;
    EXPECT_TRUE(WaitUntil([&] {
      most = std::max(most, Images(window));
      return TimeMs(window) > 5000 || most > kMostImages;
    })) << "the film never played past its cues' starts";
    std::printf("%s: at most %d subtitle images at once\n", inside ? "inside" : "beside", most);
    EXPECT_GT(most, 0) << "no cue showed";
    EXPECT_LE(most, kMostImages);
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A cue from 1 s to 20 s: seen, then passed by a seek forward, then met again by a seek back
// into it. The library sends the cue anew after the seek back, beside the film or inside it;
// the bounds had judged it and dropped it as already given, and nothing showed.
TEST_F(TolvaneHostileSubtitles, AnAssCueSeenBeforeShowsAgainAfterASeekBackIntoIt) {
  const std::string script =
      "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
      "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
      "MarginR, MarginV, Encoding\n"
      "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,"
      "10,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
      "Dialogue: 0,0:00:01.00,0:00:20.00,Default,,0,0,0,,Napis sprzed przewinięcia\n";
  constexpr long long kCueEndMs = 20000;
  // Each arrow seeks 15 s: from the cue past its end, and back from there into it.
  home_.WritePolishSettings("SkipBackTime=15\r\n");
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside the film" : "beside the film");
    const fs::path folder = media_.path() / (inside ? "inside" : "beside");
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    const fs::path ass = (inside ? media_.path() / "inside.ass" : folder / "film.ass");
    std::ofstream(ass, std::ios::binary) << script;
    if (inside) {
      ASSERT_EQ(MuxInside(ass, "ass", film), 0);
    } else {
      fs::copy_file(Film(), film);
    }
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    const auto images = [&] { return Images(window); };
    const auto time = [&] { return TimeMs(window); };
    ASSERT_TRUE(WaitUntil([&] { return images() > 0; })) << "the cue never showed";
    test::RunProcess({"xdotool", "windowactivate", "--sync", window});
    test::RunProcess({"xdotool", "key", "Right"});
    ASSERT_TRUE(WaitUntil([&] { return time() > kCueEndMs && images() == 0; })) << "the cue never ended";
    test::RunProcess({"xdotool", "key", "Left"});
    ASSERT_TRUE(WaitUntil([&] { return time() >= 0 && time() < kCueEndMs; }))
        << "the seek back never came";
    EXPECT_TRUE(WaitUntil([&] { return images() > 0 || time() > kCueEndMs; }));
    EXPECT_GT(images(), 0) << "the cue did not show again; at " << time() << " ms";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A cue whose text holds one byte that is no UTF-8 (a Windows-1250 letter) keeps its text, that
// byte shown as '?', in WebVTT as in SubRip: the WebVTT cue was lost whole.
TEST_F(TolvaneHostileSubtitles, ACueWithAByteThatIsNoUtf8ShowsInEveryTextFormat) {
  constexpr long long kCueEndMs = 20000;
  const struct {
    const char* what;
    const char* name;
    std::string text;
  } cases[] = {
      {"SubRip", "film.srt", "1\n00:00:00,000 --> 00:00:20,000\nZwyk\xb3y napis\n"},
      {"WebVTT", "film.vtt", "WEBVTT\n\n00:00:00.000 --> 00:00:20.000\nZwyk\xb3y napis\n"},
      {"WebVTT with times inside the cue", "film.vtt",
       "WEBVTT\n\n00:00:00.000 --> 00:00:20.000\nZwyk\xb3y <00:00:05.000>napis <00:00:10.000>dalej\n"},
  };
  home_.WritePolishSettings();
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path film = FilmBeside("film" + std::to_string(++made), c.name, c.text);
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    const auto images = [&] { return Images(window); };
    const auto time = [&] { return TimeMs(window); };
    EXPECT_TRUE(WaitUntil([&] { return images() > 0 || time() > kCueEndMs; }));
    EXPECT_GT(images(), 0) << "the cue did not show; at " << time() << " ms";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A SubRip cue placed at the file's end out of time order shows at its time, as the others do:
// it was read when the film's time had passed it, and never shown. So it does in a file of
// some megabytes of cues, larger than any film's subtitles but not than a series' season, and
// in WebVTT, MicroDVD and MPL2 files in reverse order, of which nothing showed.
TEST_F(TolvaneHostileSubtitles, ASubtitleCuePlacedOutOfTimeOrderShowsAtItsTime) {
  constexpr long long kEarlyCueEndMs = 5000;
  // Cues long after the film's end, in order, as many as make the file that large.
  const auto laterCues = [](size_t bytes) {
    std::string cues;
    for (int n = 0; cues.size() < bytes; ++n) {
      char cue[96];
      std::snprintf(cue, sizeof cue, "%d\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\nPóźniej\n\n", n + 3,
                    1 + n / 3600, n / 60 % 60, n % 60, 1 + n / 3600, n / 60 % 60, n % 60);
      cues += cue;
    }
    return cues;
  };
  const struct {
    const char* what;
    const char* name;
    std::string text;
  } cases[] = {
      {"two SubRip cues", "film.srt", "1\n00:00:08,000 --> 00:00:10,000\nDrugi\n\n2\n00:00:00,500 --> 00:00:05,000\nPierwszy\n"},
      {"a SubRip file of 9.5 MB", "film.srt",
       "1\n00:00:08,000 --> 00:00:10,000\nDrugi\n\n" + laterCues(9500000) + "2\n00:00:00,500 --> 00:00:05,000\nPierwszy\n"},
      {"WebVTT", "film.vtt", "WEBVTT\n\n00:08.000 --> 00:10.000\nDrugi\n\n00:00.500 --> 00:05.000\nPierwszy\n"},
      {"MicroDVD", "film.sub", "{200}{250}Drugi\n{12}{125}Pierwszy\n"},
      // Of four lines at least: a ".txt" file of fewer is no subtitle to the program.
      {"MPL2", "film.txt", "[120][130]Czwarty\n[100][110]Trzeci\n[80][90]Drugi\n[5][50]Pierwszy\n"},
  };
  home_.WritePolishSettings();
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path film = FilmBeside("order" + std::to_string(++made), c.name, c.text);
    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    const auto images = [&] { return Images(window); };
    const auto time = [&] { return TimeMs(window); };
    EXPECT_TRUE(WaitUntil([&] { return images() > 0 || time() > kEarlyCueEndMs; }));
    const long long shownAt = time();
    EXPECT_GT(images(), 0) << "the cue did not show; at " << shownAt << " ms";
    EXPECT_LE(shownAt, kEarlyCueEndMs) << "the first cue to show was the later one";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

}  // namespace
