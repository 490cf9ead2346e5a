/*
 * Runs a Python script on the first request to write the fixtures into a temporary folder, then
 * serves their bytes from there.
 */
#include "tests/subtitles/subtitle_archive_fixtures.h"

#include <stdexcept>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace test {
namespace {

// Made once per test program and removed when it exits.
struct FixtureFolderHolder {
  FixtureFolderHolder() {
    const ProcessResult result = RunProcess(
        {test::Python3(), std::string(TL_SOURCE_DIR) + "/tests/subtitles/subtitle_archives.py", dir.path().string()});
    // If this throws, the static holder stays unset, and the next request runs the script again.
    if (result.exit_code != 0) throw std::runtime_error("subtitle_archives.py failed");
  }
  TempDir dir;
};

// Initialisation of a local static is thread-safe, so simultaneous first requests run the script
// once.
const TempDir& FixtureFolder() {
  static const FixtureFolderHolder holder;
  return holder.dir;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

std::vector<uint8_t> SubtitleArchive(const std::string& name) {
  const std::string bytes = ReadAll(FixtureFolder().path() / (name + ".zip"));
  // An empty read is an error, so a mistyped name cannot pass for an archive that is rightly
  // refused.
  if (bytes.empty()) throw std::runtime_error("no fixture " + name);
  return Bytes(bytes);
}

std::vector<uint8_t> FixtureSubtitle() { return Bytes(ReadAll(FixtureFolder().path() / "subtitle.srt")); }

}  // namespace test
