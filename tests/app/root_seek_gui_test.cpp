// Seeking with the arrow key through the application root in this process, on a private X
// server: what the main window shows is read back from the X server in every pass, on a
// clip whose every second has a colour of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/root.h"
#include "form/node_access.h"
#include "platform/sdl_compat.h"
#include "playback/metal_playback_testing.h"
#include "tests/app/root_pass_fixture.h"
#include "tests/support/generated_media.h"
#include "tests/support/picture_file.h"
#include "tests/support/process.h"

// Last: its macros clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

// The colour of each second of the clip: second N is shown from N - 0.5 s to N + 0.5 s, so
// a picture a frame either side of a whole second still has that second's colour.
constexpr std::array<uint32_t, 7> kSeconds = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                              0xFF00FF, 0x00FFFF, 0xFF8000};
constexpr uint32_t kBackground = 0x12141A;  // the main window without a picture

// The index of the second whose colour `rgb` is (each channel within 48), else nullopt.
std::optional<int> SecondOf(uint32_t rgb) {
  const auto near = [rgb](uint32_t colour) {
    for (const int shift : {16, 8, 0}) {
      if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 48) {
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0; i < kSeconds.size(); ++i) {
    if (near(kSeconds[i])) return static_cast<int>(i);
  }
  return std::nullopt;
}

fs::path SecondsClip() {
  std::vector<std::string> args;
  std::string filter;
  for (size_t i = 0; i < kSeconds.size(); ++i) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06X", kSeconds[i]);
    args.insert(args.end(), {"-f", "lavfi", "-i",
                             std::string("color=c=") + colour + ":s=320x180:r=25:d=" + (i == 0 ? "0.5" : "1")});
    filter += "[" + std::to_string(i) + "]";
  }
  filter += "concat=n=" + std::to_string(kSeconds.size()) + ":v=1:a=0";
  // One key frame only: every seek decodes from the start, and a picture decoded from
  // anywhere else would be broken.
  args.insert(args.end(), {"-filter_complex", filter, "-c:v", "libx264", "-x264-params", "keyint=300:scenecut=0",
                           "-pix_fmt", "yuv420p"});
  return test::GeneratedMedia("root_seek_seconds.mkv", args);
}

// A clip with a SubRip track inside, shown by default, of two long cues: the first from 0 to
// 11 s, the second to the end at 14 s. A key frame every second, so a seek into the first
// cue starts reading after the cue's own block.
fs::path SubtitledClip() {
  fs::create_directories(TL_TEST_MEDIA_DIR);
  const fs::path srt = fs::path(TL_TEST_MEDIA_DIR) / "root_seek_long_cues.srt";
  std::ofstream(srt) << "1\n00:00:00,000 --> 00:00:11,000\nPierwszy napis\n\n"
                        "2\n00:00:11,000 --> 00:00:14,000\nDrugi napis\n\n";
  return test::GeneratedMedia("root_seek_long_cues.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=14", "-i", srt.string(), "-c:v",
                               "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:s", "srt", "-disposition:s:0",
                               "default"});
}

// Twenty seconds with a key frame every second.
fs::path TwentySecondsClip() {
  return test::GeneratedMedia("root_seek_twenty.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20", "-c:v",
                                                       "libx264", "-g", "25", "-pix_fmt", "yuv420p"});
}

class RootSeek : public test::RootPassTest {
 protected:
  // The clip alone in a folder of its own, so that its end plays nothing after it.
  fs::path Alone(const fs::path& made, const std::string& name) const {
    const fs::path folder = home_.path() / "media";
    fs::create_directories(folder);
    fs::copy_file(made, folder / name);
    return folder / name;
  }

  void WriteSettings(const std::string& general) const {
    fs::create_directories(home_.path() / "cfg" / "Tolvane");
    std::ofstream(home_.path() / "cfg" / "Tolvane" / "SettingsX.ini") << "[General]\r\n" << general;
  }

  // The middle of the main window as the X server shows it: 0xRRGGBB.
  static uint32_t Centre(const tl::app::Root& root) {
    Display* display = tl::sdlcompat::X11DisplayOf(root.mainWindow());
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(root.mainWindow(), &x, &y);
    SDL_GetWindowSize(root.mainWindow(), &width, &height);
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x + width / 2, y + height / 2, 1, 1, AllPlanes,
                              ZPixmap);
    if (image == nullptr) return 0xDEADBEEF;
    const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
  }

  // The bottom panel's time label, "MM:SS/MM:SS".
  static std::string TimeLabel(const tl::app::Root& root) {
    std::wstring text;
    ui::fmx::get_node_text(root.ui().bottomMenuScene(), "LabelTime", &text);
    return std::string(text.begin(), text.end());  // digits, ':' and '/' only
  }

  // The whole seconds the bottom panel's time label shows as played.
  static int64_t LabelSeconds(const tl::app::Root& root) {
    const std::string label = TimeLabel(root);
    return label.size() >= 5 ? std::stoll(label.substr(0, 2)) * 60 + std::stoll(label.substr(3, 2)) : -1;
  }

  // After the end the media is opened again and stops, paused, on its first picture.
  static bool PausedOnTheFirstPicture(const tl::app::Root& root, const tl::platform::MetalPlayback* ended) {
    const tl::platform::MetalPlayback* playback = root.currentPlayback();
    return playback != nullptr && playback != ended && playback->imported() > 0 && playback->paused() &&
           SecondOf(Centre(root)) == 0;
  }

  // Overlay images of the subtitle set the playback draws now.
  static size_t Subtitles(const tl::app::Root& root) {
    const tl::platform::MetalPlayback* playback = root.currentPlayback();
    return playback != nullptr ? tl::platform::MetalPlaybackInspector::OverlayCount(*playback) : 0;
  }

  // With the first cue on screen a second and a half in, the right arrow goes five seconds
  // on, still inside that cue: it is drawn there.
  void SeekInsideTheFirstCue(tl::app::Root& root) {
    ASSERT_TRUE(PassUntil(root, [&] { return root.state().playback_time_ms >= 1500 && Subtitles(root) > 0; }))
        << "the first cue never showed";
    // Looked at from a little after the landing, once the seek's flush has passed, to the
    // cue's end.
    const int64_t settled = root.state().playback_time_ms + 5300;
    PushKey(root, SDLK_RIGHT);
    ASSERT_TRUE(PassUntil(root, [&] {
      const int64_t now = root.state().playback_time_ms;
      return now >= 11000 || (now >= settled && Subtitles(root) > 0);
    }));
    EXPECT_LT(root.state().playback_time_ms, 11000) << "the cue was gone after the seek";
  }

};

// A seek past the end goes to the end: the pictures on the way are the clip's own, never
// the broken ones of a decoder started between key frames, until the media stops on its
// first picture.
TEST_F(RootSeek, PastTheEndShowsOnlyTheClipsOwnPicturesUntilTheFirstOne) {
  tl::app::Root root(Arguments(Alone(SecondsClip(), "seconds.mkv")));
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.currentPlayback() != nullptr && root.state().playback_time_ms >= 2000 && SecondOf(Centre(root)) == 2;
  }));
  const tl::platform::MetalPlayback* const ended = root.currentPlayback();
  std::vector<uint32_t> foreign;
  PushKey(root, SDLK_RIGHT);  // five seconds on: past the end
  ASSERT_TRUE(PassUntil(root, [&] { return PausedOnTheFirstPicture(root, ended); }, [&] {
    const uint32_t shown = Centre(root);
    if (shown != kBackground && !SecondOf(shown)) foreign.push_back(shown);
  }));
  EXPECT_TRUE(foreign.empty()) << "a picture not of the clip, e.g. 0x" << std::hex << foreign.front();
  root.Shutdown();
}

// Once the media has ended and stopped on its first picture, the right arrow moves the
// picture with the time label, and the snapshot is the picture on the screen.
TEST_F(RootSeek, AfterTheEndTheArrowMovesThePictureWithTheLabelAndTheSnapshotIsThePictureShown) {
  WriteSettings("SnapShotDest=true\r\n");
  const fs::path clip = Alone(SecondsClip(), "seconds.mkv");
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0; }));
  const tl::platform::MetalPlayback* const first = root.currentPlayback();
  ASSERT_TRUE(PassUntil(root, [&] { return PausedOnTheFirstPicture(root, first); })) << "the clip never ended";

  PushKey(root, SDLK_RIGHT);
  EXPECT_TRUE(PassUntil(root, [&] { return TimeLabel(root).rfind("00:05/", 0) == 0 && SecondOf(Centre(root)) == 5; }))
      << "the label says " << TimeLabel(root) << ", the picture is 0x" << std::hex << Centre(root);

  const uint32_t shown = Centre(root);
  PushKey(root, SDLK_F12);
  const fs::path snapshot = clip.parent_path() / "seconds.mkv_snapshot1.jpg";
  std::optional<uint32_t> pixel;
  ASSERT_TRUE(PassUntil(root, [&] { return (pixel = test::CentrePixelOfPicture(snapshot)).has_value(); }))
      << "no snapshot was saved";
  const uint32_t saved = *pixel;
  EXPECT_EQ(SecondOf(saved), SecondOf(shown)) << std::hex << "saved 0x" << saved << ", shown 0x" << shown;
  root.Shutdown();
}

// An embedded cue on screen stays through a seek that lands inside it, and so again once the
// media has ended and plays from its start once more.
TEST_F(RootSeek, AnEmbeddedCueStaysThroughASeekInsideItAlsoAfterTheEnd) {
  tl::app::Root root(Arguments(Alone(SubtitledClip(), "subtitled.mkv")));
  SeekInsideTheFirstCue(root);

  const tl::platform::MetalPlayback* const ended = root.currentPlayback();
  ASSERT_TRUE(PassUntil(root, [&] {
    const tl::platform::MetalPlayback* playback = root.currentPlayback();
    return playback != nullptr && playback != ended && playback->imported() > 0 && playback->paused();
  })) << "the clip never stopped on its first picture";
  PushKey(root, SDLK_SPACE);
  SeekInsideTheFirstCue(root);
  root.Shutdown();
}

// Seeks back and then forward, by the arrow keys and by the media keys, mostly while paused,
// the second press at once or once the first one's picture is there: once it plays again the
// label runs on with the playback from where the seeks left it.
TEST_F(RootSeek, AfterSeeksWhilePausedTheLabelRunsOnWithThePlayback) {
  struct Case {
    const char* what;
    SDL_Keycode back, forward;
    bool paused;
    bool landed_between;
  };
  const Case cases[] = {
      {"arrows at once", SDLK_LEFT, SDLK_RIGHT, true, false},
      {"media keys at once", SDLK_AUDIOREWIND, SDLK_AUDIOFASTFORWARD, true, false},
      {"media keys, the first landed", SDLK_AUDIOREWIND, SDLK_AUDIOFASTFORWARD, true, true},
      {"media keys while playing", SDLK_AUDIOREWIND, SDLK_AUDIOFASTFORWARD, false, false},
  };
  tl::app::Root root(Arguments(Alone(TwentySecondsClip(), "twenty.mkv")));
  int64_t from_ms = 5500;  // past the five-second step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PassUntil(root, [&] { return root.state().playback_time_ms >= from_ms; }));
    if (c.paused) {
      PushKey(root, SDLK_SPACE);
      ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback()->paused(); }));
    }
    const uint64_t pictures = root.currentPlayback()->imported();
    PushKey(root, c.back);
    if (c.landed_between) {
      ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback()->imported() > pictures; }))
          << "the paused player never showed the picture at the seek";
    }
    PushKey(root, c.forward);
    if (c.paused) {
      PushKey(root, SDLK_SPACE);
      ASSERT_TRUE(PassUntil(root, [&] { return !root.currentPlayback()->paused(); }));
    }
    // Back and forth by the same step: the playback goes on from about where the keys found it.
    const int64_t goal_s = from_ms / 1000 + 2;
    ASSERT_TRUE(PassUntil(root, [&] {
      return LabelSeconds(root) >= goal_s || root.state().playback_time_ms >= (goal_s + 3) * 1000;
    }));
    EXPECT_GE(LabelSeconds(root), goal_s) << "the label says " << TimeLabel(root) << " with the playback at "
                                          << root.state().playback_time_ms << " ms";
    from_ms = root.state().playback_time_ms + 500;
  }
  root.Shutdown();
}

}  // namespace
