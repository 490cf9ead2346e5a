// The ZIP fixtures of tests/subtitles/subtitle_archives.py, written once per test
// program into a private folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The bytes of fixture `name` ("comment100", "shared_stream", ...; see the script).
std::vector<uint8_t> SubtitleArchive(const std::string& name);
// The subtitle every valid entry holds.
std::vector<uint8_t> FixtureSubtitle();

}  // namespace test
