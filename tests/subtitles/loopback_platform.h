// What the subtitle-service tests share: the program's platform with the services' own
// origins leading to a loopback fake, and the request bodies the fakes write (--bodies).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/subtitle_platform_services.h"

namespace test {

// The program's subtitle platform; a request to one of `origins` goes to `fake` + "/" +
// `*route` + the rest of its address instead (the route may change between jobs).
std::shared_ptr<const player::core::subtitle_services::SubtitlePlatformServices> LoopbackPlatform(
    std::vector<std::string> origins, std::string fake, std::shared_ptr<const std::string> route);

// The folder a fake writes each request's body into, 0001.bin on.
class RequestBodies {
 public:
  explicit RequestBodies(std::filesystem::path folder) : folder_(std::move(folder)) {}
  size_t Count() const;
  // The body of request `n` (1-based, over the fake's whole run).
  std::string Body(size_t n) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace test
