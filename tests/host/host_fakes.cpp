/*
 * Starts each fake service once per test program through function-local statics, and points the
 * radio services at their fake through an environment variable.
 */
#include "tests/host/host_fakes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "platform/http_get_bytes.h"

namespace test {

FakeServer& WebPlaylistFake() {
  static FakeServer server("tests/host/playlist_fake_service.py");
  return server;
}

FakeServer& RadioCatalogueFake() {
  static FakeServer server("tests/core/radio_fake_service.py");
  return server;
}

const tl::FilesystemRadioServices& LoopbackRadioServices() {
  // The services read the variable once, when they are made.
  static const bool pointed = setenv(tl::kRadioBaseVariable, RadioCatalogueFake().base_url().c_str(), 1) == 0;
  static const tl::FilesystemRadioServices services;
  EXPECT_TRUE(pointed);
  // Cleared once the services exist, so that later code and child processes do not inherit the
  // loopback address.
  unsetenv(tl::kRadioBaseVariable);
  return services;
}

void ControlRadioFake(const std::string& query) {
  std::vector<uint8_t> body;
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_TRUE(player_core::HttpGetBytes(RadioCatalogueFake().base_url() + "/control?" + query, &body)) << query;
}

}  // namespace test
