/*
 * Builds the subtitle platform around a send function that rewrites matching addresses before the
 * real HTTP client sends them, and reads back the numbered body files that a fake leaves in a
 * folder.
 */
#include "tests/subtitles/loopback_platform.h"

#include <cstdio>
#include <iterator>

#include "platform/posix_subtitle_platform.h"
#include "tests/support/temp_dir.h"

namespace test {

std::shared_ptr<const player::core::subtitle_services::SubtitlePlatformServices> LoopbackPlatform(
    std::vector<std::string> origins, std::string fake, std::shared_ptr<const std::string> route) {
  return player::platform::CreatePosixSubtitlePlatform(
      [origins = std::move(origins), fake = std::move(fake), route](const player::platform::HttpRequest& request) {
        std::string url(request.url);
        for (const std::string& origin : origins) {
          // A search from position 0 matches an origin only at the start of the address; the rest
          // of the address is kept.
          if (url.rfind(origin, 0) == 0) url = fake + "/" + *route + url.substr(origin.size());
        }
        player::platform::HttpRequest copy = request;
        copy.url = url;
        return player::platform::SendHttpRequest(copy);
      });
}

size_t RequestBodies::Count() const {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()));
}

std::string RequestBodies::Body(size_t n) const {
  char name[16];
  // Request 1 is 0001.bin, so n must count from 1.
  std::snprintf(name, sizeof name, "%04zu.bin", n);
  return ReadAll(folder_ / name);
}

}  // namespace test
