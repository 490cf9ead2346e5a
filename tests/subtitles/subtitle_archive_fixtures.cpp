#include "tests/subtitles/subtitle_archive_fixtures.h"

#include <stdexcept>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace test {
namespace {

const TempDir& FixtureFolder() {
  static const TempDir* folder = [] {
    auto* made = new TempDir();
    const ProcessResult result = RunProcess(
        {"python3", std::string(TL_SOURCE_DIR) + "/tests/subtitles/subtitle_archives.py", made->path().string()});
    if (result.exit_code != 0) throw std::runtime_error("subtitle_archives.py failed");
    return made;
  }();
  return *folder;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

std::vector<uint8_t> SubtitleArchive(const std::string& name) {
  const std::string bytes = ReadAll(FixtureFolder().path() / (name + ".zip"));
  if (bytes.empty()) throw std::runtime_error("no fixture " + name);
  return Bytes(bytes);
}

std::vector<uint8_t> FixtureSubtitle() { return Bytes(ReadAll(FixtureFolder().path() / "subtitle.srt")); }

}  // namespace test
