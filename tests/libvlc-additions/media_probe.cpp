/*
 * Runs ffprobe and turns its compact output into maps the tests can compare, and keeps small input
 * files for ffmpeg recipes. ProbePackets and PacketHashes are both built on Probe, so a failed
 * ffprobe reaches their callers as an empty result and not as an error.
 */
#include "tests/libvlc-additions/media_probe.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
}

#include "tests/support/process.h"

namespace test {

// The caller's arguments go between the fixed options and the file. A line such as
// "packet|pts=0|duration=40" becomes {section: packet, pts: 0, duration: 40}.
std::vector<ProbeEntry> Probe(const std::filesystem::path& file,
                              const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"ffprobe", "-v", "error", "-of", "compact"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(file.string());
  const auto result = RunProcess(argv);
  std::vector<ProbeEntry> entries;
  if (result.exit_code != 0) return entries;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // A nested section (side data) ends the line; the rest of the entry follows on a line
    // that starts with the separator.
    const bool continued = line.front() == '|' && !entries.empty();
    if (!continued) entries.emplace_back();
    ProbeEntry& entry = entries.back();
    std::istringstream fields(line);
    std::string field;
    bool first = true;
    while (std::getline(fields, field, '|')) {
      // The first field is the section name. On a continued line it is the empty text before the
      // leading separator, which must not overwrite the name already stored.
      if (first) {
        if (!continued) entry["section"] = field;
        first = false;
        continue;
      }
      // Splits at the first equals sign, so a value may contain more of them. A field without one
      // is dropped.
      const auto eq = field.find('=');
      if (eq != std::string::npos) entry[field.substr(0, eq)] = field.substr(eq + 1);
    }
  }
  return entries;
}

std::vector<ProbeEntry> ProbePackets(const std::filesystem::path& file, const std::string& stream) {
  return Probe(file, {"-select_streams", stream, "-show_entries", "packet=pts,duration,data_hash",
                      "-show_data_hash", "md5"});
}

std::map<int, std::vector<std::string>> PacketHashes(const std::filesystem::path& file) {
  std::map<int, std::vector<std::string>> hashes;
  for (auto& p : Probe(file, {"-show_entries", "packet=stream_index,data_hash", "-show_data_hash",
                              "md5"})) {
    // An entry without a stream index would make std::stoi throw.
    hashes[std::stoi(p["stream_index"])].push_back(p["data_hash"]);
  }
  return hashes;
}

// The directory is named after a hash of the content, so changed content gets a new path and a
// file found there can be reused without comparing it.
std::filesystem::path InputFile(const std::string& name, const std::string& content) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : content) h = (h ^ c) * 1099511628211ULL;
  // Sixteen hexadecimal digits of the 64-bit hash and the closing zero.
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
  const auto dir = std::filesystem::path(TL_TEST_MEDIA_DIR) / "inputs" / key;
  const auto path = dir / name;
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(dir);
  // Written beside and renamed, so a parallel test never reads half a file.
  const auto partial = dir / (name + ".partial-" + std::to_string(::getpid()));
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream out(partial, std::ios::binary);
    out << content;
  }
  // The rename replaces an existing file in one step. When two tests race, the later one puts the
  // same content in place.
  std::filesystem::rename(partial, path);
  return path;
}

std::string FfmpegErrorText(int code) {
  char text[64];
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace test
