// The application root driven pass by pass in this process on a private X server: the real
// frame pass, with events pushed the way the window system delivers them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "app/root.h"
#include "host/display_scale.h"
#include "form/form_names.h"
#include "form/main_form_names.h"
#include "form/node.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "core/osd_controller.h"
#include "host/url_form_names.h"
#include "platform/sdl_compat.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/app/pointer_grab.h"
#include "tests/app/root_pass_fixture.h"
#include "tests/support/x11_error.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The address dialog's window while it shows; null before.
SDL_Window* ShownUrlWindow() {
  for (uint32_t id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window != nullptr && std::string(SDL_GetWindowTitle(window)).ends_with("URL") &&
        (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
      return window;
    }
  }
  return nullptr;
}

class RootFramePass : public test::RootPassTest {
 protected:
  // A location dropped on the main window, as the window system delivers it.
  static void PushDrop(const tl::app::Root& root, const std::string& location) {
    const Uint32 window = SDL_GetWindowID(root.mainWindow());
    for (const uint32_t type : {SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPCOMPLETE}) {
      SDL_Event event{};
      event.type = type;
      event.drop.windowID = window;
      if (type == SDL_DROPFILE) event.drop.file = SDL_strdup(location.c_str());
      SDL_PushEvent(&event);
    }
  }

  static std::filesystem::path Clip() {
    return test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20", "-c:v",
                                                       "libx264", "-pix_fmt", "yuv420p"});
  }

  // Lasts longer than any wait, so that only what a test does stops it.
  static std::filesystem::path TenMinuteClip() {
    return test::GeneratedMedia("root_pass_ten_minutes.mkv", {"-f", "lavfi", "-i", "testsrc2=s=160x90:r=2:d=600",
                                                             "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  }

  static bool Playing(const tl::app::Root& root) { return vlc_lib::IsPlaying(root.state().player); }

  // The start without a media given and nothing to resume.
  tl::app::CommandLine ArgumentsWithoutMedia() const {
    const std::string assets = TL_APP_ASSETS_DIR, config = (home_.path() / "cfg").string();
    const char* argv[] = {"TolvaneX", "--assets", assets.c_str(), "--config-dir", config.c_str(), "--no-autoresume"};
    return tl::app::ParseCommandLine(6, argv);
  }

  // Passes until the start-up media shows a picture and plays.
  static bool PlayingAPicture(tl::app::Root& root) {
    return PassUntil(root, [&] {
      return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0 && Playing(root);
    });
  }

  // Passes until the start-up media shows a picture, then pauses it with the space key.
  static bool PausedOnAPicture(tl::app::Root& root) {
    if (!PlayingAPicture(root)) return false;
    PushKey(root, SDLK_SPACE);
    return PassUntil(root, [&] { return !Playing(root); });
  }

  static std::wstring NodeText(ui::fmx::Scene* scene, const char* name) {
    std::wstring text;
    ui::fmx::get_node_text(scene, name, &text);
    return text;
  }

  // Pointer motion to the centre of a node of the scene, as the window system delivers it to
  // the window (scene units are the window's at scale 1); `dy` is added to the centre.
  static void PushMotionTo(SDL_Window* window, ui::fmx::Scene* scene, const char* node, float dy = 0) {
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(ui::fmx::get_node_bounds(scene, node, &left, &top, &right, &bottom)) << node;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = static_cast<int>((left + right) / 2);
    motion.motion.y = static_cast<int>((top + bottom) / 2 + dy);
    SDL_PushEvent(&motion);
  }

  // After ten passes to settle, sixty passes a frame's time apart draw nothing.
  static bool DrawsNoMore(tl::app::Root& root) {
    for (int pass = 0; pass < 10; ++pass) root.FramePass();
    const uint64_t settled = root.drawnPasses();
    for (int pass = 0; pass < 60; ++pass) {
      root.FramePass();
      SDL_Delay(8);
    }
    return root.drawnPasses() == settled;
  }

  // Passes until `count` stays the same for forty passes in a row.
  static bool PassUntilStill(tl::app::Root& root, const std::function<uint64_t()>& count) {
    uint64_t last = count();
    int stillPasses = 0;
    return PassUntil(root, [&] { return stillPasses >= 40; }, [&] {
      stillPasses = count() == last ? stillPasses + 1 : 0;
      last = count();
    });
  }
};

TEST_F(RootFramePass, PlaysTheStartupMediaSpacePausesAndResumesAndQuitEndsTheLoop) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(root.running());
  const auto playing = [&] { return vlc_lib::IsPlaying(root.state().player); };
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0 &&
           root.state().playback_time_ms > 0 && playing();
  })) << "the start-up media never showed a frame";

  PushKey(root, SDLK_SPACE);
  EXPECT_TRUE(PassUntil(root, [&] { return !playing(); })) << "space did not pause";
  PushKey(root, SDLK_SPACE);
  EXPECT_TRUE(PassUntil(root, playing)) << "space did not resume";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  root.FramePass();
  EXPECT_FALSE(root.running());
  root.Shutdown();
  const std::string settings = test::ReadAll(home_.path() / "cfg" / "Tolvane" / "SettingsX.ini");
  EXPECT_NE(settings.find("AutoResumeFile=" + clip.string() + "\r\n"), std::string::npos) << settings;
}

// Minimising the main window pauses a playing media, as the settings ask by default. The clip
// lasts longer than any wait, so that only the minimising stops it.
TEST_F(RootFramePass, MinimisingTheMainWindowPausesThePlayingMedia) {
  tl::app::Root root(Arguments(TenMinuteClip()));
  ASSERT_TRUE(PlayingAPicture(root)) << "the start-up media never played";
  SDL_Event minimised{};
  minimised.type = SDL_WINDOWEVENT;
  minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
  minimised.window.windowID = SDL_GetWindowID(root.mainWindow());
  SDL_PushEvent(&minimised);
  EXPECT_TRUE(PassUntil(root, [&] { return !Playing(root); })) << "still playing";
  root.Shutdown();
}

// A paused picture is drawn again only when what the window shows changes: the pass that
// takes the status text away draws, and then nothing does, however long the window waits.
TEST_F(RootFramePass, APausedPictureIsRedrawnOnlyWhenWhatItShowsChanges) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PausedOnAPicture(root));
  const auto statusShown = [&] { return root.ui().visible(tl::SharedUiPanel::PanelOSDText); };
  PushKey(root, SDLK_i);
  ASSERT_TRUE(PassUntil(root, statusShown));
  uint64_t drawnWhileShown = root.drawnPasses();
  ASSERT_TRUE(PassUntil(root, [&] { return !statusShown(); }, [&] {
    if (statusShown()) drawnWhileShown = root.drawnPasses();
  }));
  EXPECT_GT(root.drawnPasses(), drawnWhileShown) << "the status text went without a drawing";

  EXPECT_TRUE(DrawsNoMore(root)) << "a still window was drawn again";
  root.Shutdown();
}

// A sound file's visualization is drawn at every pass while the sound plays; paused, it is a
// still picture and no pass draws it again.
TEST_F(RootFramePass, APausedSoundsVisualizationIsNotRedrawn) {
  const fs::path sound = test::GeneratedMedia("root_pass_tone_60s.mka", {"-f", "lavfi", "-i", "sine=frequency=440:duration=60",
                                                                         "-c:a", "pcm_s16le"});
  tl::app::Root root(Arguments(sound));
  ASSERT_TRUE(PassUntil(root, [&] { return Playing(root) && root.currentPlayback()->timeMs() > 500; }))
      << "the sound never played";
  ASSERT_TRUE(root.state().audio_only);
  const uint64_t playing = root.drawnPasses();
  for (int pass = 0; pass < 10; ++pass) root.FramePass();
  EXPECT_GE(root.drawnPasses(), playing + 10) << "a pass of the playing sound went undrawn";

  PushKey(root, SDLK_SPACE);
  ASSERT_TRUE(PassUntil(root, [&] { return !Playing(root); }));
  EXPECT_TRUE(DrawsNoMore(root)) << "the paused visualization was drawn again";
  root.Shutdown();
}

// The settings window over a paused picture costs nothing while nothing in it changes: no
// pass draws it or the main window. A hover in it, and the message box shown over it, are
// drawn by the passes that follow them.
TEST_F(RootFramePass, AShownSettingsWindowIsDrawnOnlyForWhatChangesInIt) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PausedOnAPicture(root));
  const auto frames = [&] { return root.formFramesDrawn(tl::SharedUiPanel::SettingsForm); };
  PushKey(root, SDLK_F2);
  ASSERT_TRUE(PassUntil(root, [&] { return frames() > 0; })) << "the settings window was never drawn";
  // Its first exposures and the panels the key woke are drawn; then the two windows rest.
  ASSERT_TRUE(PassUntilStill(root, [&] { return frames() + root.drawnPasses(); })) << "the windows never came to rest";
  const uint64_t settledFrames = frames(), settledDrawn = root.drawnPasses();
  for (int pass = 0; pass < 60; ++pass) {
    root.FramePass();
    SDL_Delay(8);
  }
  EXPECT_EQ(frames(), settledFrames) << "a still settings window was drawn again";
  EXPECT_EQ(root.drawnPasses(), settledDrawn) << "the main window was drawn for the settings window";
  EXPECT_FALSE(root.due().moving);

  ui::fmx::Scene* settings = root.ui().settingsScene();
  ASSERT_NE(settings, nullptr);
  PushMotionTo(root.ui().windowForPanel(tl::SharedUiPanel::SettingsForm), settings, "btnGoRemote");
  ASSERT_TRUE(PassUntil(root, [&] { return frames() > settledFrames; })) << "a hover was not drawn";
  ASSERT_NE(settings->hovered, nullptr);
  EXPECT_EQ(settings->hovered->name, "btnGoRemote");

  const uint64_t hovered = frames();
  root.ui().showMessage(L"Komunikat nad ustawieniami", false);
  ASSERT_EQ(root.ui().messageWindow(), root.ui().windowForPanel(tl::SharedUiPanel::SettingsForm));
  EXPECT_TRUE(PassUntil(root, [&] { return frames() > hovered; })) << "the message box was not drawn over the form";
  root.Shutdown();
}

// A pointer that rests on the timeline once its preview picture came costs nothing: no pass
// draws the window again, and the loop rests between passes rather than passing every 8 ms.
TEST_F(RootFramePass, APointerRestingOnTheTimelineAfterItsPreviewLetsTheWindowRest) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PausedOnAPicture(root));
  // Where the slider is once the bar has come up under the pointer.
  PushMotionTo(root.mainWindow(), root.ui().bottomMenuScene(), ui::fmx::form_names::kPositionSlider);
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.ui().visible(tl::SharedUiPanel::SliderPosHint) && root.preview().Imported() > 0;
  })) << "the seek hint never showed its preview picture";
  ASSERT_TRUE(PassUntilStill(root, [&] { return root.drawnPasses(); })) << "the window never came to rest";
  const uint64_t settled = root.drawnPasses();
  for (int pass = 0; pass < 60; ++pass) {
    root.FramePass();
    EXPECT_FALSE(root.due().moving) << "pass " << pass;
    SDL_Delay(8);
  }
  EXPECT_TRUE(root.ui().visible(tl::SharedUiPanel::SliderPosHint)) << "the hint went away";
  EXPECT_EQ(root.drawnPasses(), settled) << "the window was drawn again for a pointer that did not move";
  root.Shutdown();
}

// With the bars shown over a playing clip the window is drawn for what changes on it: a new
// picture, the time label's second, the slider's knob on another pixel; not at every pass.
// A pass with nothing new to draw finds no control by its name: the per-pass writers keep theirs.
TEST_F(RootFramePass, WithTheBarsShownAPlayingClipIsDrawnForWhatChangesAndNoPassSearchesANode) {
  tl::app::Root root(Arguments(TenMinuteClip()));
  ASSERT_TRUE(PlayingAPicture(root)) << "the clip never played";
  // The pointer rests on the bottom bar: the bar stays shown without further events, and the
  // top bar, woken with it, slides away before the count begins.
  const auto bottomShown = [&] { return root.ui().visible(tl::SharedUiPanel::PanelBottomMenu); };
  int width = 0, height = 0;
  SDL_GetWindowSize(root.mainWindow(), &width, &height);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(root.mainWindow());
  motion.motion.x = width / 2;
  motion.motion.y = height - 20;
  SDL_PushEvent(&motion);
  ASSERT_TRUE(PassUntil(root, [&] {
    return bottomShown() && player_core::OsdController::GetBottomPanelDrawOffsetY(root.state().osd) == 0 &&
           !root.ui().visible(tl::SharedUiPanel::PanelTopMenu);
  })) << "the bars never came to rest";
  for (int pass = 0; pass < 5; ++pass) root.FramePass();

  const uint64_t drawnBefore = root.drawnPasses();
  const uint64_t picturesBefore = root.currentPlayback()->imported();
  const auto started = std::chrono::steady_clock::now();
  constexpr int kPasses = 150;
  int stillPasses = 0;
  uint64_t stillSearches = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    const uint64_t drawn = root.drawnPasses(), searches = ui::fmx::detail::name_searches();
    root.FramePass();
    if (root.drawnPasses() == drawn) {
      ++stillPasses;
      stillSearches += ui::fmx::detail::name_searches() - searches;
    }
    SDL_Delay(8);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(bottomShown()) << "the bar went away";
  ASSERT_TRUE(Playing(root));
  ASSERT_GT(stillPasses, 0);
  EXPECT_EQ(stillSearches, 0u) << stillPasses << " passes that changed nothing searched nodes by name";
  const uint64_t drawn = root.drawnPasses() - drawnBefore;
  const uint64_t pictures = root.currentPlayback()->imported() - picturesBefore;
  // Each second at most a new time, a few knob pixels and the clock's edge; pictures besides.
  const auto allowed = pictures + static_cast<uint64_t>(4 * (seconds + 1));
  EXPECT_LE(drawn, allowed) << drawn << " of " << kPasses << " passes drawn, " << pictures << " pictures in "
                            << seconds << " s";
  root.Shutdown();
}

// A drawn field that a worker's result changes comes with no event and may move nothing
// laying out places (a label's font size within its fixed size): the pass after it draws
// it all the same, and the window is still again after that one drawing.
TEST_F(RootFramePass, AFieldChangedWithoutAnEventIsDrawnByTheNextPass) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PausedOnAPicture(root));
  // Still: a picture the library shows just after the pause, or a panel still sliding, has
  // been drawn; forty passes in a row draw nothing.
  uint64_t drawnBefore = root.drawnPasses();
  int stillPasses = 0;
  ASSERT_TRUE(PassUntil(root, [&] { return stillPasses >= 40; }, [&] {
    stillPasses = root.drawnPasses() == drawnBefore ? stillPasses + 1 : 0;
    drawnBefore = root.drawnPasses();
  })) << "the paused window never came to rest";
  // A visible text of fixed size in a shown layer.
  ui::fmx::Scene* layerOfText = nullptr;
  const ui::fmx::detail::Node* text = nullptr;
  std::function<void(ui::fmx::Scene&, const ui::fmx::detail::Node&)> find = [&](ui::fmx::Scene& layer,
                                                                               const ui::fmx::detail::Node& node) {
    if (text != nullptr || !node.visible) return;
    if ((node.kind == ui::fmx::detail::NodeKind::Label || node.kind == ui::fmx::detail::NodeKind::Text) &&
        !node.auto_size && !node.name.empty() && !node.text.empty() && node.rect.right > node.rect.left) {
      layerOfText = &layer;
      text = &node;
      return;
    }
    for (const auto& child : node.children) find(layer, *child);
  };
  root.ui().forEachMainLayer([&](ui::fmx::Scene& layer, float, float) {
    if (layer.root) find(layer, *layer.root);
  });
  ASSERT_NE(text, nullptr) << "no visible text of fixed size in the paused window";
  const uint64_t settled = root.drawnPasses();
  root.FramePass();
  ASSERT_EQ(root.drawnPasses(), settled) << "a still window was drawn again";

  float size = 0;
  ASSERT_TRUE(ui::fmx::get_node_font_size(layerOfText, text->name.c_str(), &size));
  ui::fmx::set_node_font_size(layerOfText, text->name.c_str(), size + 3);
  root.FramePass();
  EXPECT_EQ(root.drawnPasses(), settled + 1) << text->name << ": a new font size was not drawn";
  for (int pass = 0; pass < 10; ++pass) root.FramePass();
  EXPECT_EQ(root.drawnPasses(), settled + 1) << "drawn again after the change was drawn";
  root.Shutdown();
}

// A still window is not laid out at every pass, so a paused window must still follow what
// its layout reads: a new window size (which comes with events) and a text a worker changed
// (which comes with none).
TEST_F(RootFramePass, APausedWindowIsLaidOutAnewForANewSizeAndForATextChangedWithoutAnEvent) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PausedOnAPicture(root));
  for (int pass = 0; pass < 10; ++pass) root.FramePass();

  const auto bounds = [](ui::fmx::Scene* scene, const char* node) {
    std::array<float, 4> r{};
    EXPECT_TRUE(ui::fmx::get_node_bounds(scene, node, &r[0], &r[1], &r[2], &r[3])) << node;
    return r;
  };
  const float scale = tl::DisplayScale::ForWindow(root.mainWindow()).windowScale;
  SDL_SetWindowSize(root.mainWindow(), 900, 506);
  EXPECT_TRUE(PassUntil(root, [&] {
    const std::array<float, 4> bar = bounds(root.ui().bottomMenuScene(), ui::fmx::main_form::kBottomPanel);
    return root.ui().layoutWidth() == 900 / scale && bar[2] - bar[0] == root.ui().layoutWidth();
  })) << "the control bar did not follow the new width";

  ui::fmx::Scene* notice = root.ui().loadedScene(tl::SharedUiPanel::PanelJestNapi);
  const std::wstring text = L"Znaleziono napisy w języku polskim do tego filmu i do dwóch innych — kliknij, aby je pobrać";
  ui::fmx::set_node_text(notice, ui::fmx::main_form::kBtnSubDown, text.c_str());
  float textWidth = 0;
  ASSERT_TRUE(ui::fmx::get_node_natural_text_size(notice, ui::fmx::main_form::kBtnSubDown, &textWidth, nullptr));
  root.FramePass();
  const std::array<float, 4> panel = bounds(notice, ui::fmx::main_form::kSubtitleNotice);
  EXPECT_GE(panel[2] - panel[0], textWidth) << "the notice was not sized for its new text";
  root.Shutdown();
}

// The desktop's scale is asked of the window system when a window event may have changed it,
// not in every pass: a scale changed meanwhile is taken once the window has moved.
TEST_F(RootFramePass, ANewDesktopScaleIsTakenWhenTheWindowMovesNotInAStillPass) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PausedOnAPicture(root));
  for (int pass = 0; pass < 10; ++pass) root.FramePass();
  const float width = root.ui().layoutWidth();
  ASSERT_GT(width, 0);
  struct ScaleTwo {
    ScaleTwo() { setenv("TOLVANE_DISPLAY_SCALE", "2", 1); }
    ~ScaleTwo() { unsetenv("TOLVANE_DISPLAY_SCALE"); }
  } scaleTwo;
  for (int pass = 0; pass < 10; ++pass) root.FramePass();
  EXPECT_EQ(root.ui().layoutWidth(), width) << "a still pass asked the desktop's scale";

  // Moved by the user through the window manager: SDL reports no move the program asks for.
  SDL_Event moved{};
  moved.type = SDL_WINDOWEVENT;
  moved.window.windowID = SDL_GetWindowID(root.mainWindow());
  moved.window.event = SDL_WINDOWEVENT_MOVED;
  SDL_GetWindowPosition(root.mainWindow(), &moved.window.data1, &moved.window.data2);
  SDL_PushEvent(&moved);
  EXPECT_TRUE(PassUntil(root, [&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(root.mainWindow(), &w, &h);
    return root.ui().layoutWidth() == static_cast<float>(w) / 2;
  })) << "the moved window was not laid out at the new scale";
  root.Shutdown();
}

// The loop rests until something happens: a picture the video output brings is such a thing.
TEST_F(RootFramePass, ANewPictureEndsTheLoopsRest) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0 &&
           vlc_lib::IsPlaying(root.state().player);
  }));
  root.FramePass();  // takes what is queued
  EXPECT_EQ(SDL_WaitEventTimeout(nullptr, static_cast<int>(test::kHangBound.count())), 1);
  root.Shutdown();
}

// The start-up media's player is made by the start itself, before the first pass draws the
// window: the picture then comes while the window is drawn, not after.
TEST_F(RootFramePass, TheStartUpMediaBeginsToOpenBeforeTheFirstPass) {
  tl::app::Root root(Arguments(Clip()));
  EXPECT_NE(root.currentPlayback(), nullptr);
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0; }));
  root.Shutdown();
}

// The information key names the file; a name with Polish letters must not end the program.
TEST_F(RootFramePass, TheInformationKeyShowsAFileWithPolishLettersInItsName) {
  const auto made = test::GeneratedMedia("root_pass_info.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path clip = home_.path() / "Zażółć gęślą (2h).mkv";
  fs::copy_file(made, clip);
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.state().playback_time_ms > 0; }));
  PushKey(root, SDLK_i);
  EXPECT_NO_THROW(for (int pass = 0; pass < 20; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

// A "--media" name with a byte that is no UTF-8 starts the program all the same.
TEST_F(RootFramePass, AMediaNameThatIsNoUtf8DoesNotEndTheStart) {
  const auto made = test::GeneratedMedia("root_pass_info.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path clip = home_.path() / "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xff g\xc4\x99\xc5\x9bl\xc4\x85.mkv";
  fs::copy_file(made, clip);
  std::unique_ptr<tl::app::Root> root;
  ASSERT_NO_THROW(root = std::make_unique<tl::app::Root>(Arguments(clip)));
  PushKey(*root, SDLK_i);
  EXPECT_NO_THROW(for (int pass = 0; pass < 50; ++pass) root->FramePass());
  EXPECT_TRUE(root->running());
  root->Shutdown();
}

// An address that fails before the root looks at its player again: the panels show the
// address's name and its own empty time, not the file's before, and the failure is said; once
// the failure's text is gone the window shows no media.
TEST_F(RootFramePass, AnAddressThatFailsAtOnceShowsItsOwnTitleAndTimeAndSaysSo) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  test::FakeServer server("tests/app/failing_media_service.py");
  const std::string address = server.base_url() + "/missing/film.mp4";
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(PassUntil(root, [&] { return root.state().playback_time_ms >= 1000; }));
  ui::fmx::Scene* const bottom = root.ui().bottomMenuScene();
  const std::wstring fileTime = NodeText(bottom, ui::fmx::main_form::kLabelTime);
  ASSERT_NE(fileTime.find(L"00:20"), std::wstring::npos) << "the file's length";

  PushDrop(root, address);
  root.FramePass();
  ASSERT_EQ(root.state().media_path, std::wstring(address.begin(), address.end()));
  ASSERT_TRUE(test::WaitUntil([&] { return vlc_lib::GetState(root.state().player) == 6; }))
      << "the library reports the failure";
  root.FramePass();
  EXPECT_EQ(NodeText(root.ui().topMenuScene(), ui::fmx::main_form::kLabelFileName), L"film.mp4");
  const std::wstring addressTime = NodeText(bottom, ui::fmx::main_form::kLabelTime);
  EXPECT_NE(addressTime, fileTime);
  EXPECT_EQ(addressTime.find(L"00:20"), std::wstring::npos) << "the file's length stayed";
  EXPECT_FALSE(root.ui().statusText().empty()) << "the failure is said";
  EXPECT_TRUE(root.currentPlayback() != nullptr) << "closed while the failure is said";

  EXPECT_TRUE(PassUntil(root, [&] { return root.ui().statusText().empty(); }));
  EXPECT_TRUE(PassUntil(root, [&] { return root.currentPlayback() == nullptr; })) << "the failed address stays open";
  EXPECT_TRUE(root.state().media_path.empty());
  EXPECT_EQ(NodeText(root.ui().topMenuScene(), ui::fmx::main_form::kLabelFileName), L"");
  root.Shutdown();
}

// The window system takes a press on a draggable part of the window and SDL reports only
// that it happened; two such presses close together are a double click by when they
// happened, however late a busy pass handles the second.
TEST_F(RootFramePass, TwoTakenPressesCloseInTimeSwitchFullScreenWhenHandledLate) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  tl::app::Root root(Arguments(clip));
  SDL_Window* window = root.mainWindow();
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr; }));
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window);
  motion.motion.x = width / 2;
  motion.motion.y = height / 2;
  SDL_PushEvent(&motion);
  root.FramePass();
  // Added as the window system's events come, with the stamp SDL gave them on arrival.
  const auto taken = [&](uint32_t stamp) {
    SDL_Event press{};
    press.type = SDL_WINDOWEVENT;
    press.window.event = SDL_WINDOWEVENT_HIT_TEST;
    press.window.windowID = SDL_GetWindowID(window);
    press.window.timestamp = stamp;
    ASSERT_EQ(SDL_PeepEvents(&press, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
  };
  const uint64_t first = tl::sdlcompat::TicksMs();
  taken(static_cast<uint32_t>(first));
  root.FramePass();
  // The second press came 100 ms after the first, but its pass runs much later.
  ASSERT_TRUE(test::WaitUntil([&] { return tl::sdlcompat::TicksMs() > first + 800; }));
  taken(static_cast<uint32_t>(first + 100));
  EXPECT_TRUE(PassUntil(root, [&] { return tl::sdlcompat::IsFullscreen(window); }));
  root.Shutdown();
}

// The test home has no sound server: the media plays through the silent output, which takes
// no volume and no mute. The slider and the mute command still show what the keys set, and
// the settings keep it for an output that can play it.
TEST_F(RootFramePass, WithoutASoundDeviceTheVolumeSliderAndMuteFollowTheKeys) {
  const auto clip = test::GeneratedMedia("root_pass_tone.mkv",
                                         {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=60", "-f", "lavfi", "-i",
                                          "sine=frequency=440:sample_rate=48000:duration=60", "-af", "volume=0.1",
                                          "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  const fs::path settings = home_.path() / "cfg" / "Tolvane" / "SettingsX.ini";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "[General]\r\nSelLang=Polski\r\nVolume=150\r\n";
  tl::app::Root root(Arguments(clip));
  const auto slider = [&] {
    double value = -1;
    // The popup is read at its first use: asked for here, as showing it would.
    ui::fmx::get_node_value(root.ui().loadedScene(tl::SharedUiPanel::PanelSliderVolume),
                            ui::fmx::main_form::kSliderVolume, &value);
    return value;
  };
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.state().playback_time_ms > 0; }));
  EXPECT_TRUE(PassUntil(root, [&] { return slider() == 150; })) << "the slider shows " << slider();

  const struct {
    SDL_Keycode key;
    int volume;
  } presses[] = {{SDLK_DOWN, 142}, {SDLK_UP, 150}, {SDLK_UP, 158}};
  for (const auto& press : presses) {
    PushKey(root, press.key);
    EXPECT_TRUE(PassUntil(root, [&] { return root.state().settings.volume == press.volume; })) << press.volume;
    EXPECT_TRUE(PassUntil(root, [&] { return slider() == press.volume; })) << "the slider shows " << slider();
  }

  for (const bool muted : {true, false, true}) {
    PushKey(root, SDLK_m);
    const std::wstring said = muted ? L"Wyciszono" : L"Dźwięk włączony";
    EXPECT_TRUE(PassUntil(root, [&] { return root.ui().statusText() == said; })) << muted;
    EXPECT_EQ(vlc_lib::IsAudioMuted(root.state().player), muted);
  }
  PushKey(root, SDLK_UP);  // raising the volume unmutes
  EXPECT_TRUE(PassUntil(root, [&] { return root.state().settings.volume == 166; }));
  EXPECT_FALSE(vlc_lib::IsAudioMuted(root.state().player));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  root.FramePass();
  root.Shutdown();
  const std::string saved = test::ReadAll(settings);
  EXPECT_NE(saved.find("Volume=166\r\n"), std::string::npos) << saved;
}

// With nothing open, the volume popup shows the stored volume, the one the next media opens
// with; the playback library has none to give.
TEST_F(RootFramePass, WithNothingOpenTheVolumePopupShowsTheStoredVolume) {
  const fs::path settings = home_.path() / "cfg" / "Tolvane" / "SettingsX.ini";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "[General]\r\nSelLang=Polski\r\nVolume=150\r\n";
  tl::app::Root root(ArgumentsWithoutMedia());
  // Nothing plays: the bottom bar comes to rest shown, and its volume button takes a click.
  float left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.ui().visible(tl::SharedUiPanel::PanelBottomMenu) &&
           player_core::OsdController::GetBottomPanelDrawOffsetY(root.state().osd) == 0 &&
           ui::fmx::get_node_bounds(root.ui().bottomMenuScene(), ui::fmx::main_form::kBtVolume, &left, &top, &right,
                                    &bottom) &&
           right > left;  // laid out
  }));
  ASSERT_EQ(root.currentPlayback(), nullptr);
  const float scale = tl::DisplayScale::ForWindow(root.mainWindow()).windowScale;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(root.mainWindow());
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.clicks = 1;
  press.button.x = static_cast<int>((left + right) / 2 * scale);
  press.button.y = static_cast<int>((top + bottom) / 2 * scale);
  SDL_PushEvent(&press);
  SDL_Event release = press;
  release.type = SDL_MOUSEBUTTONUP;
  release.button.state = SDL_RELEASED;
  SDL_PushEvent(&release);
  const auto slider = [&] {
    double value = -1;
    ui::fmx::get_node_value(root.ui().volumeScene(), ui::fmx::main_form::kSliderVolume, &value);
    return value;
  };
  ASSERT_TRUE(PassUntil(root, [&] { return root.ui().visible(tl::SharedUiPanel::PanelSliderVolume); }))
      << "the click shows the popup";
  EXPECT_TRUE(PassUntil(root, [&] { return slider() == 150; })) << "the slider shows " << slider();
  root.Shutdown();
}

// A clip that ends hands over to the next file of its folder; when the player refuses that
// file, the rest of the pass must not use the playback object the open replaced.
TEST_F(RootFramePass, ARefusedNextFileShowsItsFailureAndTheProgramLives) {
  using namespace test::ebml;
  const auto made = test::GeneratedMedia("root_pass_short.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=1",
                                                                "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path folder = home_.path() / "films";
  fs::create_directories(folder);
  fs::copy_file(made, folder / "a.mkv");
  // Chapters nested thousands deep: the player refuses the file before the library reads it.
  std::string chapters = Uint(kChapterUid, 7);
  for (int depth = 0; depth < 5000; ++depth) chapters = Element(kChapterAtom, chapters);
  std::ofstream(folder / "b.mkv", std::ios::binary)
      << Header() + Master(kSegment, {Info(), Element(kChapters, Element(kEditionEntry, chapters))});
  fs::create_directories(home_.path() / "cfg" / "Tolvane");
  std::ofstream(home_.path() / "cfg" / "Tolvane" / "SettingsX.ini") << "[General]\r\nAutoStartNextFile=true\r\n";

  tl::app::Root root(Arguments(folder / "a.mkv"));
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.state().playback_time_ms > 0; }));
  const auto failureShown = [&] { return root.ui().messageVisible() || !root.ui().statusText().empty(); };
  ASSERT_NO_THROW(EXPECT_TRUE(PassUntil(root, failureShown)) << "the refused file said nothing");
  EXPECT_NO_THROW(for (int pass = 0; pass < 50; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

// A clip too short for the clock to move has played once its sound came out: its end is
// the media's end, not a file that cannot be read.
TEST_F(RootFramePass, AFiftyMillisecondSoundPlaysToItsEndWithoutAFailure) {
  const auto clip = test::GeneratedMedia("root_pass_50ms.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.05",
                                                               "-c:a", "libmp3lame"});
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(PassUntil(root, [&] { return root.state().playback_ended; })) << "the clip never ended";
  EXPECT_NO_THROW(for (int pass = 0; pass < 30; ++pass) root.FramePass());
  EXPECT_FALSE(root.ui().messageVisible());
  EXPECT_EQ(root.ui().statusText(), L"") << "reported as unreadable";
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

// Another program's clipboard text need not be UTF-8 (a copied file name): pasted into the
// address field it reads U+FFFD for such bytes, and the program goes on.
TEST_F(RootFramePass, PastingTextThatIsNoUtf8IntoTheAddressFieldDoesNotEndTheProgram) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  tl::app::Root root(Arguments(clip));
  PushKey(root, SDLK_F3);
  ASSERT_TRUE(PassUntil(root, [&] { return ShownUrlWindow() != nullptr; })) << "the address dialog opens";
  ASSERT_EQ(SDL_SetClipboardText("/m/film\xff.mkv"), 0);
  SDL_Event paste{};
  paste.type = SDL_KEYDOWN;
  paste.key.windowID = SDL_GetWindowID(ShownUrlWindow());
  paste.key.state = SDL_PRESSED;
  paste.key.keysym.sym = SDLK_v;
  paste.key.keysym.scancode = SDL_SCANCODE_V;
  paste.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&paste);
  EXPECT_NO_THROW(for (int pass = 0; pass < 20; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

// An exception that ends the frame loop (here typed text that is no UTF-8, which no window
// system sends) leaves the loop only after the settings, with the resume point, and the
// playlist were saved; the program then exits with status 1.
TEST_F(RootFramePass, AnExceptionThatEndsTheFrameLoopStillSavesTheSettingsAndThePlaylist) {
  const fs::path settings = home_.path() / "cfg" / "Tolvane";
  fs::create_directories(settings);
  std::ofstream(settings / "SettingsX.ini") << "[General]\nVolume=77\n";
  const fs::path clip = Clip();
  {
    tl::app::Root root(Arguments(clip));
    ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.state().playback_time_ms > 0; }));
    SDL_Window* url = nullptr;
    PushKey(root, SDLK_F3);
    ASSERT_TRUE(PassUntil(root, [&] {
      url = ShownUrlWindow();
      return url != nullptr && root.ui().focusedEditScene() != nullptr;
    })) << "the address dialog opens with its field";
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(url);
    std::strcpy(text.text.text, "\xff");
    SDL_PushEvent(&text);
    // Should the text pass, the loop ends here instead of running on.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(root.RunLoop(), std::runtime_error);
  }
  const std::string ini = test::ReadAll(settings / "SettingsX.ini");
  EXPECT_NE(ini.find("Volume=77\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("AutoResumeFile=" + clip.string() + "\r\n"), std::string::npos) << "written on the way out";
  EXPECT_TRUE(fs::is_regular_file(settings / "PlayList.pls")) << "the playlist too";
}

// An error the X server sends back for a window that went meanwhile (a drop's source, a menu
// just closed) used to reach Xlib's own handler, which ends the process.
TEST_F(RootFramePass, AnErrorFromTheXServerDoesNotEndTheProgram) {
  tl::app::Root root(Arguments(Clip()));
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0; }))
      << "the first picture";
  test::MeetAnX11Error(root.mainWindow());
  const uint64_t shown = root.currentPlayback()->imported();
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback()->imported() > shown; })) << "the pictures go on";
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

// While another program holds the pointer (the window manager moving a window, a screen grab)
// the X server refuses the capture a pressed control asks for: the press goes on without it
// and the program lives.
TEST_F(RootFramePass, APressWhileAnotherProgramHoldsThePointerDoesNotEndTheProgram) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  tl::app::Root root(Arguments(clip));
  SDL_Window* url = nullptr;
  PushKey(root, SDLK_F3);
  ASSERT_TRUE(PassUntil(root, [&] { return (url = ShownUrlWindow()) != nullptr; })) << "the address dialog opens";
  float left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(root.ui().scene(tl::SharedUiPanel::OpenUrlDialog), tl::url_form::kBtClearHistory, &left, &top, &right,
                                       &bottom));
  auto grab = std::make_unique<test::PointerGrab>();
  ASSERT_TRUE(grab->held());
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(url);
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.clicks = 1;
  press.button.x = static_cast<int>((left + right) / 2);
  press.button.y = static_cast<int>((top + bottom) / 2);
  SDL_PushEvent(&press);
  EXPECT_NO_THROW(for (int pass = 0; pass < 20; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  grab.reset();
  SDL_Event release = press;
  release.type = SDL_MOUSEBUTTONUP;
  release.button.state = SDL_RELEASED;
  SDL_PushEvent(&release);
  EXPECT_NO_THROW(for (int pass = 0; pass < 5; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

}  // namespace
