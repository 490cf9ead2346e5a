// The real program, under a private X server with a window manager, shows old Polish subtitle
// files readable: a Windows-1250 or ISO-8859-2 subtitle, found beside the movie by the playback
// library or added by the program, is drawn exactly as the same text in UTF-8 is, where the
// library left to itself draws "£ódŸ" for "Łódź"; so is a UTF-16 file with CR LF line ends, as
// Windows editors save "Unicode" text, of which the library once showed nothing.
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
  // (the pointer outside the window) and stands still.
  std::optional<test::Screenshot> Cue(Way way, const std::string& file, const std::string& what) {
    const fs::path folder = media_.path() / what;
    fs::create_directories(folder / "napisy");
    const fs::path movie = folder / "film.mkv";
    fs::copy_file(GreyClip(), movie);
    std::vector<std::string> arguments = {"--media", movie.string()};
    if (way == Way::kBesideTheMovie) {
      std::ofstream(folder / "film.srt", std::ios::binary) << file;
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
      if (!away() || test::WhitePixels(shot) < 100 || std::exchange(last, shot.rgb) != shot.rgb) return false;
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

}  // namespace
