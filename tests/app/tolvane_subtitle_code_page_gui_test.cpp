// The real program, under a private X server with a window manager, shows old Polish subtitle
// files readable: a Windows-1250 or ISO-8859-2 subtitle, found beside the movie by the playback
// library or added by the program, is drawn exactly as the same text in UTF-8 is, where the
// library left to itself draws "£ódŸ" for "Łódź"; so is a UTF-16 file with CR LF line ends, as
// Windows editors save "Unicode" text, of which the library once showed nothing. A UTF-8 ASS or
// WebVTT file with one byte of an older page in a comment keeps its UTF-8 letters, and files in
// DOS or Mac Central European show theirs in every format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8_codec.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

// One cue over the whole clip, in each encoding.
constexpr char kUtf8Text[] = "Łódź, Kraków, Gdańsk, Świętość";
constexpr char kWindows1250Text[] = "\xA3\xF3" "d\x9F, Krak\xF3w, Gda\xF1sk, \x8Cwi\xEAto\x9C\xE6";
constexpr char kIso88592Text[] = "\xA3\xF3" "d\xBC, Krak\xF3w, Gda\xF1sk, \xA6wi\xEAto\xB6\xE6";

std::string SubRip(const std::string& text) { return "1\r\n00:00:00,000 --> 00:00:30,000\r\n" + text + "\r\n\r\n"; }

// UTF-8 text as little-endian UTF-16 behind its byte order mark.
std::string Utf16Le(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (const char16_t unit : tl::platform::Utf8ToUtf16(utf8, tl::platform::Utf8Policy::Replace())) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

fs::path GreyClip() {
  return test::GeneratedMedia("tolvane_grey_30s.mkv", {"-f", "lavfi", "-i", "color=c=0x303030:s=320x180:r=25:d=30",
                                                       "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                       "yuv420p"});
}

// How the subtitle reaches the playback.
enum class Way { kBesideTheMovie, kAdded };

class TolvaneSubtitleCodePage : public ::testing::Test {
 protected:
  // The lower part of the picture, where the cue is drawn, once it shows with the panels away
  // (the pointer outside the window) and stands still: the grey film has no white pixel, the
  // cue's letters have some.
  std::optional<test::Screenshot> Cue(Way way, const std::string& file, const std::string& what,
                                      const std::string& name = "film.srt") {
    const fs::path folder = media_.path() / what;
    fs::create_directories(folder / "napisy");
    const fs::path movie = folder / "film.mkv";
    fs::copy_file(GreyClip(), movie);
    std::vector<std::string> arguments = {"--media", movie.string()};
    if (way == Way::kBesideTheMovie) {
      std::ofstream(folder / name, std::ios::binary) << file;
    } else {
      const fs::path subtitle = folder / "napisy" / "napisy.srt";
      std::ofstream(subtitle, std::ios::binary) << file;
      arguments.insert(arguments.end(), {"--subtitle", subtitle.string()});
    }
    fs::create_directories(home_.settings_folder());
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=Polski\r\n";
    std::string window;
    auto run = test::StartWithMainWindow(home_, arguments, window);
    if (window.empty()) return std::nullopt;
    const test::WindowGeometry g = test::GeometryOf(window);
    const bool roomAbove = g.x >= 5 && g.y >= 5;
    test::RunProcess({"xdotool", "mousemove", std::to_string(roomAbove ? g.x - 5 : g.x + g.width + 5),
                      std::to_string(roomAbove ? g.y - 5 : g.y + g.height + 5)});
    const auto away = [&] {
      return test::PanelAway(window, "PanelBottomMenu") && test::PanelAway(window, "PanelTopMenu");
    };
    std::optional<test::Screenshot> steady;
    std::string last;
    WaitUntil([&] {
      const test::WindowGeometry client = test::ClientArea(window);
      const test::WindowGeometry lower{client.x, client.y + client.height / 2, client.width, client.height / 2};
      if (!away()) return false;
      const test::Screenshot shot = test::Shoot(lower);
      // Away before the picture and after it: the panels were not drawn in it.
      if (!away() || test::WhitePixels(shot) < 10 || std::exchange(last, shot.rgb) != shot.rgb) return false;
      steady = shot;
      return true;
    });
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << what;
    return steady;
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;

 public:
  std::optional<test::Screenshot> CueBeside(const std::string& file, const std::string& what, const std::string& name) {
    return Cue(Way::kBesideTheMovie, file, what, name);
  }
};

TEST_F(TolvaneSubtitleCodePage, OldPolishSubtitlesAreDrawnAsTheirUtf8Text) {
  const struct {
    Way way;
    const char* what;
  } ways[] = {{Way::kBesideTheMovie, "beside"}, {Way::kAdded, "added"}};
  const struct {
    const char* what;
    std::string file;
  } encodings[] = {{"windows-1250", SubRip(kWindows1250Text)},
                   {"iso-8859-2", SubRip(kIso88592Text)},
                   {"utf-16-crlf", Utf16Le(SubRip(kUtf8Text))}};
  for (const auto& way : ways) {
    const auto reference = Cue(way.way, SubRip(kUtf8Text), std::string(way.what) + "-utf-8");
    ASSERT_TRUE(reference.has_value()) << way.what << ": the UTF-8 cue shows";
    for (const auto& encoding : encodings) {
      const std::string what = std::string(way.what) + "-" + encoding.what;
      const auto shown = Cue(way.way, encoding.file, what);
      ASSERT_TRUE(shown.has_value()) << what << ": a cue shows";
      const int difference = test::DifferingThousandths(*shown, *reference);
      if (difference > 2) {
        const fs::path folder = fs::temp_directory_path();
        shown->SavePng(folder / ("tolvane_cue_" + what + ".png"));
        reference->SavePng(folder / ("tolvane_cue_" + std::string(way.what) + "-utf-8.png"));
        ADD_FAILURE() << what << ": the cue differs from its UTF-8 text in " << difference
                      << "/1000 of its pixels; see tolvane_cue_*.png in " << folder;
      }
    }
  }
}

// "Zażółć gęślą jaźń" in UTF-8, DOS Latin 2 (CP852) and Mac Central European.
constexpr char kPolishUtf8[] = "Zażółć gęślą jaźń";
constexpr char kPolishDos[] = "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4";
constexpr char kPolishMac[] = "Za\xFD\x97\xB8\x8D g\xAB\xE6l\x88 ja\x90\xC4";

std::string MicroDvd(const std::string& text) { return "{0}{750}" + text + "\r\n{750}{760}.\r\n"; }
std::string Mpl2(const std::string& text) { return "[0][300]" + text + "\r\n[300][301].\r\n[301][302].\r\n[302][303].\r\n"; }
std::string Ass(const std::string& comment, const std::string& text) {
  return "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 320\r\nPlayResY: 180\r\n\r\n[V4+ Styles]\r\n"
         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
         "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
         "MarginR, MarginV, Encoding\r\nStyle: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,"
         "0,0,100,100,0,0,1,1,0,2,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, "
         "MarginR, MarginV, Effect, Text\r\nComment: 0,0:00:00.00,0:00:30.00,Default,,0,0,0,," + comment +
         "\r\nDialogue: 0,0:00:00.00,0:00:30.00,Default,,0,0,0,," + text + "\r\n";
}
std::string WebVtt(const std::string& note, const std::string& text) {
  return "WEBVTT\r\n\r\nNOTE " + note + "\r\n\r\n00:00:00.000 --> 00:00:30.000\r\n" + text + "\r\n";
}

// A file beside the film and the same in UTF-8.
struct Beside {
  const char* what;
  const char* name;
  std::string file;
  std::string reference;
};

// Each file beside the film is drawn as the same format in UTF-8 is.
void ExpectDrawnAsUtf8(TolvaneSubtitleCodePage& program, const std::vector<Beside>& cases) {
  for (const auto& c : cases) {
    const auto reference = program.CueBeside(c.reference, std::string(c.what) + "-reference", c.name);
    ASSERT_TRUE(reference.has_value()) << c.what << ": the UTF-8 cue shows";
    const auto shown = program.CueBeside(c.file, c.what, c.name);
    ASSERT_TRUE(shown.has_value()) << c.what << ": a cue shows";
    const int difference = test::DifferingThousandths(*shown, *reference);
    if (difference > 2) {
      const fs::path folder = fs::temp_directory_path();
      shown->SavePng(folder / ("tolvane_cue_" + std::string(c.what) + ".png"));
      reference->SavePng(folder / ("tolvane_cue_" + std::string(c.what) + "-reference.png"));
      ADD_FAILURE() << c.what << ": the cue differs from its UTF-8 text in " << difference
                    << "/1000 of its pixels; see tolvane_cue_*.png in " << folder;
    }
  }
}

// One byte of an older page in a comment leaves the UTF-8 letters as they are.
TEST_F(TolvaneSubtitleCodePage, AUtf8AssOrWebVttFileWithAStrayByteShowsItsLetters) {
  ExpectDrawnAsUtf8(*this, {{"ass-utf-8-stray-byte", "film.ass", Ass("uwaga \xB9", kPolishUtf8), Ass("uwaga", kPolishUtf8)},
                            {"webvtt-utf-8-stray-byte", "film.vtt", WebVtt("uwaga \xB9", kPolishUtf8),
                             WebVtt("uwaga", kPolishUtf8)}});
}

TEST_F(TolvaneSubtitleCodePage, DosAndMacCentralEuropeanFilesShowTheirLettersInEveryFormat) {
  ExpectDrawnAsUtf8(*this, {{"subrip-cp852", "film.srt", SubRip(kPolishDos), SubRip(kPolishUtf8)},
                            {"microdvd-cp852", "film.sub", MicroDvd(kPolishDos), MicroDvd(kPolishUtf8)},
                            {"mpl2-cp852", "film.txt", Mpl2(kPolishDos), Mpl2(kPolishUtf8)},
                            {"ass-cp852", "film.ass", Ass("", kPolishDos), Ass("", kPolishUtf8)},
                            {"subrip-mac", "film.srt", SubRip(kPolishMac), SubRip(kPolishUtf8)},
                            {"webvtt-mac", "film.vtt", WebVtt("", kPolishMac), WebVtt("", kPolishUtf8)}});
}

}  // namespace
