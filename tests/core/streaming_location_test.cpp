#include "core/streaming_location.h"

#include <gtest/gtest.h>

namespace player::core::playback_presentation {
namespace {

TEST(IsStreamingLocation, NetworkSchemesFileHostsAndUncPaths) {
  struct Case {
    const wchar_t* location;
    bool stream;
  } cases[] = {
      {L"http://example.com/a.mp4", true},
      {L"SMB://SERVER/share/film.mkv", true},
      {L"HTTPS://x", true},
      {L"rtsp://cam/live", true},
      {L"upnp://device/1", true},
      {L"file:///home/u/a.mkv", false},          // empty host
      {L"file://localhost/home/u/a.mkv", false},
      {L"FILE://LocalHost/a.mkv", false},
      {L"file://nas/share/a.mkv", true},
      {L"C:\\films\\a.mkv", false},              // a drive letter
      {L"ab", false},
      {L"a", false},
      {L"", false},
      {L"javascript://x", false},                // not a network scheme
      {L"x://host/a", false},                    // scheme shorter than two characters
      {L"/home/u/a.mkv", false},
      {L"/home/u/odd:name//x.mkv", false},       // "://" absent; ":/" alone is not a scheme
      {L"\\\\server\\share\\a.mkv", true},
      {L"\\\\s", true},                          // UNC shorter than four characters
      {L"\\\\.\\pipe\\x", false},                // device path
      {L"\\\\?\\UNC\\server\\share", true},
      {L"\\\\?\\C:\\a.mkv", false},
      {L"\\\\?\\UN", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsStreamingLocation(c.location), c.stream) << c.location;
}

}  // namespace
}  // namespace player::core::playback_presentation
