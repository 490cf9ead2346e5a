// tolvane-video-demo: one window that plays one media file through the playback object and
// the window host, as the player's frame loop does: correct colour, subtitles, snapshots,
// and the audio visualization for files without video. Until the whole player exists it is
// the way to see the video path at work; its report lines let tests and benchmarks follow it.
//
//   tolvane-video-demo [MEDIA] [--size WxH] [--position X,Y] [--sdr] [--framed]
//       [--aspect TEXT] [--rotate] [--flip-h] [--flip-v] [--subtitle-percent P]
//       [--subtitles FILE] [--first-subtitle-track] [--brightness B] [--contrast C]
//       [--saturation S] [--effect NAME] [--snapshot PATH] [--snapshot-after-ms MS]
//       [--window-controls] [--exit-at-end] [--quit-after-ms MS] [--report] [--timing]
//       [--aout MODULES]
//
// Without MEDIA it plays a sample clip that ffmpeg makes in a temporary folder (colour bars,
// a tone and one subtitle).
//
// Keys: space pause, Left/Right seek 5 s, S snapshot, R turn, H and V mirror, A aspect
// cycle, F full screen, Q or Escape quit.
#include <SDL.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/aspect_ratios.h"
#include "core/player_state.h"
#include "core/video_placement.h"
#include "playback/metal_playback.h"
#include "playback/video/video_placement.h"
#include "playback/vlc_lib/plugin_warm_up.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/window/metal_host.h"
#include "platform/strict_utf8.h"
#include "render/gpu_backend.h"
#include "tools/video_demo/video_demo_audio_output.h"

namespace {

struct Options {
  std::string media;
  int width = 704;
  int height = 396;
  int x = -1;
  int y = -1;
  bool sdr = false;
  bool framed = false;
  std::string aspect;
  bool rotate = false;
  bool flipH = false;
  bool flipV = false;
  int subtitlePercent = 98;
  std::string subtitles;
  bool firstSubtitleTrack = false;
  double brightness = 0.0;
  double contrast = 0.0;
  double saturation = 1.0;
  std::string effect = "spectrum";
  std::string snapshot;
  int snapshotAfterMs = 0;
  bool windowControls = false;
  bool exitAtEnd = false;
  int quitAfterMs = 0;
  bool report = false;
  bool timing = false;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "tolvane-video-demo: %s\nusage: tolvane-video-demo MEDIA [options] (see the source)\n",
               problem.c_str());
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--size") {
        const std::string v = value();
        if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2) Usage("bad --size " + v);
      } else if (a == "--position") {
        const std::string v = value();
        if (std::sscanf(v.c_str(), "%d,%d", &o.x, &o.y) != 2) Usage("bad --position " + v);
      } else if (a == "--sdr") {
        o.sdr = true;
      } else if (a == "--framed") {
        o.framed = true;
      } else if (a == "--aspect") {
        o.aspect = value();
      } else if (a == "--rotate") {
        o.rotate = true;
      } else if (a == "--flip-h") {
        o.flipH = true;
      } else if (a == "--flip-v") {
        o.flipV = true;
      } else if (a == "--subtitle-percent") {
        o.subtitlePercent = std::stoi(value());
      } else if (a == "--subtitles") {
        o.subtitles = value();
      } else if (a == "--first-subtitle-track") {
        o.firstSubtitleTrack = true;
      } else if (a == "--brightness") {
        o.brightness = std::stod(value());
      } else if (a == "--contrast") {
        o.contrast = std::stod(value());
      } else if (a == "--saturation") {
        o.saturation = std::stod(value());
      } else if (a == "--effect") {
        o.effect = value();
      } else if (a == "--snapshot") {
        o.snapshot = value();
      } else if (a == "--snapshot-after-ms") {
        o.snapshotAfterMs = std::stoi(value());
      } else if (a == "--window-controls") {
        o.windowControls = true;
      } else if (a == "--exit-at-end") {
        o.exitAtEnd = true;
      } else if (a == "--quit-after-ms") {
        o.quitAfterMs = std::stoi(value());
      } else if (a == "--report") {
        o.report = true;
      } else if (a == "--timing") {
        o.timing = true;
      } else if (a == "--aout") {
        tl::demo::SetAudioOutputModules(value());
      } else if (!a.empty() && a[0] == '-') {
        Usage("unknown option " + a);
      } else if (o.media.empty()) {
        o.media = a;
      } else {
        Usage("one media file only");
      }
    } catch (const std::logic_error&) {
      Usage("bad number after " + a);
    }
  }
  if (o.width <= 0 || o.height <= 0) Usage("the size must be positive");
  return o;
}

// Our plug-ins sit in the application folder beside this program.
void UseBundlePlugins() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  const auto plugins = exe.parent_path() / "TolvaneX.app" / "Contents" / "Frameworks" / "plugins";
  if (std::filesystem::is_directory(plugins, ec)) setenv("VLC_PLUGIN_PATH", plugins.c_str(), 1);
}

// Ten seconds of colour bars with a tone and one subtitle, made by ffmpeg (no shell).
std::string SampleClip() {
  char folder[] = "/tmp/tolvane-video-demo-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a folder for the sample clip");
  const std::string srt = std::string(folder) + "/sample.srt";
  const std::string clip = std::string(folder) + "/sample.mkv";
  std::ofstream(srt) << "1\n00:00:00,500 --> 00:00:09,500\nTolvane: the video path at work\n";
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                   "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=10",
                                   "-f", "lavfi", "-i", "sine=f=440:d=10", "-i", srt,
                                   "-map", "0:v", "-map", "1:a", "-map", "2:s", "-c:v", "libx264",
                                   "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                   "-c:s", "srt", "-disposition:s:0", "default", clip};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("no media file given, and ffmpeg is not there to make a sample");
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("ffmpeg could not make a sample clip");
  std::fprintf(stderr, "tolvane-video-demo: playing a sample clip, %s\n", clip.c_str());
  return clip;
}

void Say(const Options& o, const std::string& line) {
  if (!o.report) return;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Main-thread cost of the passes that brought a new frame: import, convert and compose,
// present.
struct Timing {
  std::vector<double> passMs;
  void print(double cpuSeconds, double mediaSeconds) const {
    std::vector<double> sorted = passMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted) sum += v;
    const auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * (sorted.size() - 1))]; };
    std::printf("timing frames=%zu mean_ms=%.3f median_ms=%.3f p95_ms=%.3f max_ms=%.3f cpu_s=%.3f media_s=%.3f\n",
                sorted.size(), sorted.empty() ? 0.0 : sum / sorted.size(), at(0.5), at(0.95),
                sorted.empty() ? 0.0 : sorted.back(), cpuSeconds, mediaSeconds);
    std::fflush(stdout);
  }
};

using Clock = std::chrono::steady_clock;

// Milliseconds from the start of main to each step on the way to the first picture.
struct Startup {
  Clock::time_point main = Clock::now();
  double sdl = 0, window = 0, playback = 0, frameReceived = 0, frameShown = 0;
  double since() const { return std::chrono::duration<double, std::milli>(Clock::now() - main).count(); }
  void print() const {
    std::printf("startup_ms sdl=%.1f window=%.1f playback=%.1f frame_received=%.1f frame_shown=%.1f\n", sdl,
                window, playback, frameReceived, frameShown);
    std::fflush(stdout);
  }
};

using PlaybackStart = std::future<std::unique_ptr<tl::platform::MetalPlayback>>;

// Opens the media on its own thread, beside SDL's start and the window's opening: SDL alone
// takes 35 to 55 ms in a UTF-8 locale, where the X input method reads its compose table.
// The instance waits for the plug-in list the warm-up loads, not for the rest of the
// warm-up; the playback does not read the window host's device token.
PlaybackStart StartPlayback(const Options& o, std::shared_ptr<player_core::PcmLevelMeter> meter) {
  return std::async(std::launch::async, [&o, meter = std::move(meter)] {
    return std::make_unique<tl::platform::MetalPlayback>(nullptr, o.media.empty() ? SampleClip() : o.media,
                                                         !o.sdr, "", true, false, meter);
  });
}

int Run(const Options& o, Startup& startup, PlaybackStart& playbackStart,
        std::shared_ptr<player_core::PcmLevelMeter> meter) {
  tl::platform::MetalHost::Options window;
  window.title = "Tolvane";
  window.width = o.width;
  window.height = o.height;
  window.borderless = !o.framed;
  window.resizable = true;
  window.edr = !o.sdr;
  tl::platform::MetalHost host(window);
  if (o.x >= 0 && o.y >= 0) SDL_SetWindowPosition(host.window(), o.x, o.y);
  startup.window = startup.since();

  player_core::PlayerState state;
  state.level_meter = std::move(meter);
  state.settings.vertical_percent = o.subtitlePercent;
  state.settings.brightness = o.brightness;
  state.settings.contrast = o.contrast;
  state.settings.saturation = o.saturation;
  state.settings.visualization_effect = vlc_lib::platform::Utf8ToWide(o.effect.c_str());
  state.rotate_90 = o.rotate;
  state.flip_horizontal = o.flipH;
  state.flip_vertical = o.flipV;
  // The aspect cycle's own texts; anything else means the source aspect.
  for (const char* a = player_core::NextAspectRatio(nullptr); a != nullptr; a = player_core::NextAspectRatio(a)) {
    if (o.aspect == a) state.aspect_ratio = a;
  }

  const std::unique_ptr<tl::platform::MetalPlayback> opened = playbackStart.get();
  tl::platform::MetalPlayback& playback = *opened;
  startup.playback = startup.since();
  // Any event wakes the loop; this one only does that.
  const uint32_t wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent != static_cast<uint32_t>(-1)) {
    playback.setWakeup([wakeEvent] {
      SDL_Event e{};
      e.type = wakeEvent;
      SDL_PushEvent(&e);
    });
  }
  state.player = playback.player();
  state.player_instance = playback.instance();
  if (!o.subtitles.empty()) {
    vlc_lib::AddSubtitleFile(playback.player(), vlc_lib::platform::Utf8ToWide(o.subtitles.c_str()), true);
  }

  const auto started = Clock::now();
  auto nextTrackPoll = started;
  bool firstFrameSaid = false, subtitlesSaid = false, visualizationSaid = false, subtitleChosen = false;
  bool snapshotTaken = o.snapshot.empty();
  int snapshotCount = 0;
  int visualizationFrames = 0;
  Timing timing;
  int exitCode = 0;

  // Unlike the player's loop, the demo presents only when something may have changed: a
  // new frame or subtitle, an event, a visualization, and at least every 100 ms (which
  // also shows overlays going away).
  auto lastDraw = started;
  uint64_t subtitlesDrawn = 0;
  SDL_Event e;
  bool waited = false;  // e holds the event that ended the last wait
  for (bool running = true; running;) {
    bool snapshotRequested = false;
    bool changed = false;
    for (bool have = waited || SDL_PollEvent(&e); have; have = SDL_PollEvent(&e)) {
      changed = true;
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        Say(o, "close");
        running = false;
      }
      if (e.type != SDL_KEYDOWN) continue;
      switch (e.key.keysym.sym) {
        case SDLK_q:
        case SDLK_ESCAPE: running = false; break;
        case SDLK_SPACE: playback.togglePause(); break;
        case SDLK_LEFT: playback.seek(-5000); break;
        case SDLK_RIGHT: playback.seek(5000); break;
        case SDLK_s: snapshotRequested = true; break;
        case SDLK_r: state.rotate_90 = !state.rotate_90; break;
        case SDLK_h: state.flip_horizontal = !state.flip_horizontal; break;
        case SDLK_v: state.flip_vertical = !state.flip_vertical; break;
        case SDLK_a: state.aspect_ratio = player_core::NextAspectRatio(state.aspect_ratio); break;
        case SDLK_f: {
          const bool full = (SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(host.window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          break;
        }
        default: break;
      }
    }
    if (!running) break;

    const auto now = Clock::now();
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
    if (now >= nextTrackPoll) {
      nextTrackPoll = now + std::chrono::milliseconds(250);
      if (vlc_lib::GetState(playback.player()) >= 2) {
        vlc_lib::GetVideoTracks(playback.player(), &state.video_tracks);
        vlc_lib::GetAudioTracks(playback.player(), &state.audio_tracks);
        vlc_lib::GetSubtitleTracks(playback.player(), &state.subtitle_tracks);
        state.audio_only = state.video_tracks.empty() && !state.audio_tracks.empty();
        if (o.firstSubtitleTrack && !subtitleChosen && !state.subtitle_tracks.empty()) {
          subtitleChosen = vlc_lib::SelectSubtitleTrack(playback.player(), state.subtitle_tracks.front().id);
        }
      }
    }
    if (playback.takeEndOfStream()) {
      state.playback_ended = true;
      Say(o, "end=1");
      if (o.exitAtEnd) running = false;
    }

    const uint32_t flags = SDL_GetWindowFlags(host.window());
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(host.window(), &pointsW, &pointsH);
    state.video_composition.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    state.video_composition.window_width = static_cast<float>(pointsW);
    state.video_composition.window_height = static_cast<float>(pointsH);
    if (o.windowControls) host.setWindowControls(true, {20, 14}, {40, 14});

    if (startup.frameReceived == 0 && playback.received() > 0) startup.frameReceived = startup.since();
    const uint64_t importedBefore = playback.imported();
    const auto passStart = Clock::now();
    if (!playback.prepare(host.backend())) {
      const std::string why = playback.failureText();
      Say(o, why.empty() ? "error" : "failure: " + why);
      if (o.exitAtEnd) {
        exitCode = 1;
        running = false;
      }
    }
    host.setVideoDisplayMetadata(playback.displayMetadata());
    const bool newFrame = playback.imported() != importedBefore;
    const bool visualizing = state.audio_only && !state.playback_ended;
    bool drawn = false;
    if (newFrame || changed || visualizing || playback.subtitleUpdates() != subtitlesDrawn ||
        Clock::now() - lastDraw >= std::chrono::milliseconds(100)) {
      subtitlesDrawn = playback.subtitleUpdates();
      lastDraw = Clock::now();
      const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state);
      drawn = host.drawFrame(
          [&](tl::skia::GpuBackend& backend, int w, int h) { playback.draw(backend, w, h, &placement); }, 0xFF000000,
          [&](tl::skia::GpuBackend& backend, int, int) { playback.drawSubtitles(backend, &placement); });
    }
    const double passMs = std::chrono::duration<double, std::milli>(Clock::now() - passStart).count();
    if (newFrame && drawn) timing.passMs.push_back(passMs);

    if (drawn && playback.imported() > 0 && !firstFrameSaid) {
      firstFrameSaid = true;
      startup.frameShown = startup.since();
      Say(o, "first-frame " + std::to_string(static_cast<int>(playback.sourceAspect() * 1000)) + "/1000");
    }
    if (drawn && playback.subtitleUpdates() > 0 && playback.imported() > 0 && !subtitlesSaid) {
      subtitlesSaid = true;
      Say(o, "subtitles");
    }
    if (drawn && state.audio_only && !state.playback_ended && ++visualizationFrames == 30 && !visualizationSaid) {
      visualizationSaid = true;
      Say(o, "visualization");
    }
    if ((!snapshotTaken && playback.imported() > 0 && elapsedMs >= o.snapshotAfterMs) || snapshotRequested) {
      const std::string path = snapshotRequested
                                   ? "tolvane-snapshot-" + std::to_string(++snapshotCount) + ".jpg"
                                   : o.snapshot;
      const bool ok = playback.saveSnapshotJpeg(host.backend(), path);
      Say(o, std::string("snapshot ") + (ok ? "ok " : "failed ") + path);
      if (!snapshotRequested) snapshotTaken = true;
    }
    if (o.quitAfterMs > 0 && elapsedMs >= o.quitAfterMs) running = false;
    // Woken by the next frame, subtitle change, end of media or input; otherwise soon
    // enough for the timers above, and at the visualization's pace while it shows.
    waited = SDL_WaitEventTimeout(&e, visualizing ? 16 : 40) != 0;
  }
  if (o.timing) {
    startup.print();
    const double mediaSeconds = std::max<int64_t>(0, playback.timeMs()) / 1000.0;
    timing.print(CpuSeconds(), state.playback_ended ? std::max(mediaSeconds, playback.durationMs() / 1000.0)
                                                    : mediaSeconds);
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Startup startup;
  const Options options = Parse(argc, argv);
  UseBundlePlugins();
  // The plug-ins load, and then the media opens, while SDL starts and the window opens.
  const vlc_lib::PluginWarmUp warmUp;
  auto meter = std::make_shared<player_core::PcmLevelMeter>();
  PlaybackStart playback;
  try {
    playback = StartPlayback(options, meter);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "tolvane-video-demo: %s\n", e.what());
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tolvane-video-demo: SDL: %s\n", SDL_GetError());
    return 1;
  }
  startup.sdl = startup.since();
  int code = 1;
  try {
    code = Run(options, startup, playback, meter);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvane-video-demo: %s\n", e.what());
    code = 1;
  }
  SDL_Quit();
  return code;
}
