/*
 * Fills a folder with copies of two generated clips under awkward names, puts a subtitle beside
 * some of them, and returns the media paths. Runs pick files by index modulo their number, so
 * reordering or adding entries changes what a seed plays.
 */
#include "tests/e2e/monkey/monkey_media.h"

#include <fstream>
#include <string>

#include "tests/support/generated_media.h"

namespace monkey {
namespace {

namespace fs = std::filesystem;

// Short, so that the runs reach a media's end and its next.
fs::path VideoClip() {
  return test::GeneratedMedia("monkey_video_8s.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=8", "-f", "lavfi", "-i",
                               "sine=frequency=330:sample_rate=48000:duration=8", "-af", "volume=0.1", "-c:v",
                               "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

fs::path AudioClip() {
  return test::GeneratedMedia("monkey_audio_6s.ogg",
                              {"-f", "lavfi", "-i", "sine=frequency=550:sample_rate=44100:duration=6", "-af",
                               "volume=0.1", "-c:a", "libvorbis"});
}

// Both cues end before the 8 s video does, and the lines end in CRLF.
constexpr char kSubtitle[] =
    "1\r\n00:00:00,500 --> 00:00:04,000\r\nZażółć gęślą jaźń\r\n\r\n2\r\n00:00:04,500 --> 00:00:07,500\r\n"
    "\"Cytat\" i 'apostrof'\r\n";

}  // namespace

std::vector<fs::path> MakeMediaFolder(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path video = VideoClip(), audio = AudioClip();
  struct Made {
    std::string name;
    // Refers to the local paths above, which outlive the table.
    const fs::path& from;
    bool subtitle;
  };
  const Made made[] = {
      {"zażółć gęślą jaźń.mkv", video, false},
      {"-dźwięk 'cichy' \"głośny\".ogg", audio, false},
      {"film \xFF\xFE \xC4\x85.mkv", video, true},
      {"Łódź nocą.mkv", video, true},
  };
  std::vector<fs::path> media;
  for (const Made& m : made) {
    const fs::path target = folder / m.name;
    fs::copy_file(m.from, target, fs::copy_options::overwrite_existing);
    // The extension is changed on a copy, so target still names the media when it is listed.
    // Binary mode writes the CRLFs unchanged, and the temporary stream closes the file at the end
    // of the statement.
    if (m.subtitle) std::ofstream(fs::path(target).replace_extension(".srt"), std::ios::binary) << kSubtitle;
    media.push_back(target);
  }
  return media;
}

}  // namespace monkey
