// Hostile scripts drawn by libass itself, once held to the bounds: every moment of them is
// drawn within some tens of megabytes, where the same scripts as they came took gigabytes,
// and the cue a viewer was meant to read still shows. libass is set up as the playback
// core's decoder sets it up (a frame size, no storage size), at a small film's size and at
// a 1080-line one: which sizes libass refuses and which it draws at any cost changes with
// the frame. Each script is drawn in a child process of its own, whose peak memory is its
// alone; the child has an address limit and an alarm, so a bound that failed cannot take
// the machine with it.
#include <gtest/gtest.h>

#include <ass/ass.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_bounds.h"

namespace tl::vlc_plugins::ass {
namespace {

constexpr long kPeakBoundKb = 200 * 1024;

struct Frame {
  int width = 0;
  int height = 0;
};
constexpr Frame kFrames[] = {{640, 360}, {1920, 1080}};

struct Event {
  std::string chunk;  // read order, layer, style, name, margins, effect, text
  long long start_ms = 0;
  long long duration_ms = 0;
};

struct Drawn {
  long peak_kb = -1;  // above what libass held before the first moment was drawn
  int images = 0;     // of the readable cue, at its moment
};

long ResidentPeakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) return kb;
  }
  return 0;
}

// In the child: libass draws the bounded script every 100 ms for `until_ms`.
Drawn DrawBounded(Frame frame, const std::string& header, const std::vector<Event>& events, long long cue_ms,
                  long long until_ms) {
  Bounds bounds(header);
  ASS_Library* library = ass_library_init();
  ASS_Renderer* renderer = ass_renderer_init(library);
  ass_set_frame_size(renderer, frame.width, frame.height);
  ass_set_fonts(renderer, nullptr, "DejaVu Sans", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
  ASS_Track* track = ass_new_track(library);
  std::string bounded_header = bounds.header();
  ass_process_codec_private(track, bounded_header.data(), static_cast<int>(bounded_header.size()));
  for (const Event& event : events) {
    if (auto chunk = bounds.Event(event.chunk, event.start_ms, event.duration_ms)) {
      ass_process_chunk(track, chunk->data(), static_cast<int>(chunk->size()), event.start_ms, event.duration_ms);
    }
  }
  Drawn drawn;
  const long before = ResidentPeakKb();
  for (long long ms = 0; ms <= until_ms; ms += 100) {
    int changed = 0;
    for (ASS_Image* image = ass_render_frame(renderer, track, ms, &changed); image != nullptr; image = image->next) {
      if (ms == cue_ms) ++drawn.images;
    }
  }
  drawn.peak_kb = ResidentPeakKb() - before;
  ass_free_track(track);
  ass_renderer_done(renderer);
  ass_library_done(library);
  return drawn;
}

Drawn DrawInChild(Frame frame, const std::string& header, const std::vector<Event>& events, long long cue_ms,
                  long long until_ms) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    const rlimit address{rlim_t{3} << 30, rlim_t{3} << 30};
    setrlimit(RLIMIT_AS, &address);
    alarm(300);  // only a hang comes near
    const Drawn drawn = DrawBounded(frame, header, events, cue_ms, until_ms);
    const ssize_t written = write(pipe_ends[1], &drawn, sizeof drawn);
    _exit(written == sizeof drawn ? 0 : 1);
  }
  close(pipe_ends[1]);
  Drawn drawn;
  const ssize_t read_bytes = child > 0 ? read(pipe_ends[0], &drawn, sizeof drawn) : 0;
  close(pipe_ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (read_bytes != sizeof drawn || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return drawn;
}

std::string Header(const std::string& play_res, const std::string& default_size) {
  return "[Script Info]\nScriptType: v4.00+\n" + play_res +
         "\n[V4+ Styles]\n"
         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
         "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
         "MarginL, MarginR, MarginV, Encoding\n"
         "Style: Default,DejaVu Sans," +
         default_size +
         ",&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
         "Style: Cue,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,"
         "10,1\n"
         "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
}

// `count` events with the same text and time, read orders from `first`.
std::vector<Event> Many(int first, int count, const std::string& text, long long start_ms = 0) {
  std::vector<Event> events;
  for (int i = 0; i < count; ++i) {
    events.push_back({std::to_string(first + i) + ",0,Default,,0,0,0,," + text, start_ms, 3000});
  }
  return events;
}

// `count` letters, none the same as the one before within a run of 26, upper and lower case.
std::string Letters(int count, int shift = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>((i + shift) % 2 ? 'a' + (i + shift) % 26 : 'A' + (i + shift) % 26);
  return text;
}

TEST(AssRender, HostileScriptsAreDrawnWithinTensOfMegabytesAndTheCueShows) {
  std::string breaks = "A";
  for (int i = 0; i < 5000; ++i) breaks += "\\NA";
  struct Case {
    const char* what;
    std::string header;
    std::vector<Event> events;
  };
  std::vector<Case> cases = {
      {"the script of the report: play resolution 0 x -1, default size 100000",
       Header("PlayResX: 0\nPlayResY: -1\n", "100000"),
       {
           {"1,0,Default,,0,0,0,,Tekst ogromny", 0, 3000},
           {"2,0,Default,,0,0,0,,{\\fs999999\\blur1000\\be100}Tekst rozmyty", 0, 3000},
           {"3,0,Default,,0,0,0,,{\\p1}m 0 0 l 100000 0 100000 100 0 100{\\p0}", 0, 3000},
           {"4,0,Default,,0,0,0,,{\\fscx10000\\t(\\frz360)}Tekst obracany", 0, 3000},
           {"5,0,Default,,0,0,0,,{\\t(\\fscx10000)}Tekst rozciągany", 0, 3000},
           {"6,0,Default,,0,0,0,," + breaks, 0, 3000},
       }},
      {"thousands of large glyphs at one moment", Header("PlayResX: 384\nPlayResY: 288\n", "20"),
       Many(1, 3000, "{\\fs250\\bord20\\blur20}" + Letters(9))},
      {"many events, each as large as it may be", Header("PlayResX: 384\nPlayResY: 288\n", "288"), {}},
      {"masks and drawings far beyond the picture", Header("PlayResX: 384\nPlayResY: 288\n", "20"),
       Many(1, 500, "{\\clip(m -1e9 -1e9 l 1e9 -1e9 1e9 1e9 -1e9 1e9)\\p1\\bord30}m 0 0 l 1e9 0 1e9 1e9")},
      {"relative sizes and scales grown without end", Header("PlayResX: 384\nPlayResY: 288\n", "20"),
       Many(1, 200, "{\\fs+90\\fs+90\\fs+90\\t(\\fscx99999\\fscy99999)\\fsp1e9\\fax1e9}" + Letters(12))},
  };
  // The largest events the bounds leave, different in every one.
  for (int i = 0; i < 400; ++i) {
    cases[2].events.push_back({std::to_string(i) + ",0,Default,,0,0,0,,{\\blur20\\be20\\bord30}" + Letters(4, i), 0,
                               3000});
  }
  for (Case& c : cases) {
    c.events.push_back({"0,0,Cue,,0,0,0,,Napis widoczny", 0, 3000});
    for (const Frame frame : kFrames) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(frame.height) + " lines");
      const Drawn drawn = DrawInChild(frame, c.header, c.events, 1000, 3000);
      ASSERT_GE(drawn.peak_kb, 0) << "libass drew every moment and the child ended";
      std::printf("%s, %d lines: %ld MB\n", c.what, frame.height, drawn.peak_kb / 1024);
      EXPECT_LT(drawn.peak_kb, kPeakBoundKb);
      EXPECT_GT(drawn.images, 0) << "the readable cue shows";
    }
  }
}

}  // namespace
}  // namespace tl::vlc_plugins::ass
