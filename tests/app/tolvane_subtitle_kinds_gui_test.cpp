// The real program, under a private X server with a window manager, plays a small film with a
// subtitle file beside it of each kind a user brings: SubRip in UTF-16 without its byte-order
// mark (either byte order, any line ends) and in UTF-32 with it, MicroDVD, MPL2 and TMPlayer
// in UTF-16 with its mark, MPL2 in a ".txt" file, which the playback library never looks for.
// Each cue shows. A file the library would take and show nothing of (a line of many
// megabytes) is told in the program's words instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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

// UTF-8 text in UTF-16 or UTF-32 of either byte order, with or without its byte-order mark.
std::string Encode(const std::string& utf8, int width, bool little, bool mark) {
  std::string out;
  const auto put = [&](char32_t unit) {
    for (int i = 0; i < width; ++i) out += static_cast<char>((unit >> (8 * (little ? i : width - 1 - i))) & 0xFF);
  };
  if (mark) put(U'\uFEFF');
  if (width == 2) {
    for (const char16_t unit : tl::platform::Utf8ToUtf16(utf8, tl::platform::Utf8Policy::Replace())) put(unit);
  } else {
    for (const wchar_t unit : tl::platform::Utf8ToWide(utf8, tl::platform::Utf8Policy::Replace())) put(unit);
  }
  return out;
}

// A SubRip cue whose text is one line of that many bytes.
std::string LongLine(size_t bytes) {
  return "1\r\n00:00:00,000 --> 00:00:30,000\r\n" + std::string(bytes, 'a') + "\r\n\r\n";
}

class TolvaneSubtitleKinds : public ::testing::Test {
 protected:
  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
};

TEST_F(TolvaneSubtitleKinds, EachSubtitleBesideTheFilmShowsOrIsTold) {
  enum class Outcome { kShown, kTold };
  const struct {
    const char* what;
    const char* name;  // beside film.mkv
    std::string bytes;
    Outcome outcome;
  } rows[] = {
      {"srt-utf-16le-no-mark-crlf", "film.srt", Encode(SubRip(), 2, true, false), Outcome::kShown},
      {"srt-utf-16le-no-mark-lf", "film.srt", Encode(SubRip("\n"), 2, true, false), Outcome::kShown},
      {"srt-utf-16le-no-mark-cr", "film.srt", Encode(SubRip("\r"), 2, true, false), Outcome::kShown},
      {"srt-utf-16be-no-mark-crlf", "film.srt", Encode(SubRip(), 2, false, false), Outcome::kShown},
      {"srt-utf-16be-no-mark-lf", "film.srt", Encode(SubRip("\n"), 2, false, false), Outcome::kShown},
      {"srt-utf-32le-mark", "film.srt", Encode(SubRip(), 4, true, true), Outcome::kShown},
      {"microdvd-utf-16le-mark", "film.sub", Encode(kMicroDvd, 2, true, true), Outcome::kShown},
      {"mpl2-utf-16le-mark", "film.txt", Encode(kMpl2, 2, true, true), Outcome::kShown},
      {"tmplayer-utf-16le-mark", "film.sub", Encode(kTmPlayer, 2, true, true), Outcome::kShown},
      {"mpl2-utf-8-txt", "film.txt", kMpl2, Outcome::kShown},
      {"srt-one-line-50mb", "film.srt", std::string(50u << 20, 'a'), Outcome::kTold},
      {"srt-cue-of-one-50mb-line", "film.srt", LongLine(50u << 20), Outcome::kTold},
  };
  fs::create_directories(home_.settings_folder());
  std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=english\r\n";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path folder = media_.path() / row.what;
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    fs::copy_file(Film(), film);
    std::ofstream(folder / row.name, std::ios::binary) << row.bytes;

    std::string window;
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    const auto shown = [&] { return test::SubtitleImagesOf(window).value_or(0) > 0; };
    const auto told = [&] { return test::NodeText(window, "MessageText").value_or("") == kLoadError; };
    if (!WaitUntil([&] { return shown() || told(); })) {
      ADD_FAILURE() << "neither shown nor told";
    } else if (row.outcome == Outcome::kShown) {
      EXPECT_TRUE(shown()) << "told: " << test::NodeText(window, "MessageText").value_or("");
    } else {
      EXPECT_TRUE(told()) << "a cue shows";
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
    fs::remove_all(folder);
  }
}

}  // namespace
