#include "app/buffering_notice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using tl::app::BufferingFacts;
using tl::app::BufferingNoticeWaits;
using tl::app::OpenWaitToldAtMs;

TEST(BufferingNotice, WaitsOnlyForANetworkMediaStillItsOwnAndWithoutNewPictures) {
  struct Case {
    const char* what;
    BufferingFacts facts;
    bool waits;
  };
  // open pending, end handled, network media, new frame, library waits
  const Case cases[] = {
      {"a stream waiting for data", {false, false, true, false, true}, true},
      {"a stream waiting while a file replacing it is probed", {true, false, true, false, true}, false},
      {"a stream that ended or was stopped", {false, true, true, false, true}, false},
      {"a local file", {false, false, false, false, true}, false},
      {"a stream that brought a picture this pass", {false, false, true, true, true}, false},
      {"a stream the library does not wait for", {false, false, true, false, false}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BufferingNoticeWaits(c.facts), c.waits) << c.what;
}

// The wait is told a few seconds after the start of what the open waits for: a probe started
// under an older import is the open under way, and has waited no longer than itself.
TEST(BufferingNotice, AnOpenIsToldWaitingCountedFromTheStartOfWhatItWaitsFor) {
  struct Case {
    const char* what;
    std::optional<uint64_t> probingSinceMs;
    std::optional<uint64_t> playingImportSinceMs;
    std::optional<uint64_t> nextFileLookSinceMs;
    std::optional<uint64_t> toldAtMs;
  };
  const Case cases[] = {
      {"nothing waits", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a file's probe", 10'000, std::nullopt, std::nullopt, 13'000},
      {"a list to be played, read", std::nullopt, 10'000, std::nullopt, 13'000},
      {"a file opened while an older list is still read", 20'000, 10'000, std::nullopt, 23'000},
      {"a list asked for while a file's probe still looks", 10'000, 20'000, std::nullopt, 13'000},
      {"the file that follows an ended film, looked for", std::nullopt, std::nullopt, 10'000, 13'000},
      {"a list asked for while the next file is looked for", std::nullopt, 20'000, 10'000, 23'000},
      {"a file opened while the next file is looked for", 20'000, std::nullopt, 10'000, 23'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenWaitToldAtMs(c.probingSinceMs, c.playingImportSinceMs, c.nextFileLookSinceMs), c.toldAtMs)
        << c.what;
  }
}

}  // namespace
