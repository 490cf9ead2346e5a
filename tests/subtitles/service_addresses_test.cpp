#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "subtitles/service_addresses.h"

namespace player::core::subtitle_services {
namespace {

TEST(ServiceAddresses, OnlyLoopbackBasesReplaceADefault) {
  struct Case {
    const char* value;
    const char* base;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://127.0.0.1", "https://127.0.0.1"},
      {"http://[::1]:9/fake/", "http://[::1]:9/fake"},
      {"http://127.0.0.1:5/", "http://127.0.0.1:5"},
      {"http://127.0.0.1.example.com", "D"},
      {"http://127.0.0.1@example.com", "D"},
      {"http://127.0.0.1:80@example.com", "D"},
      {"http://127.0.0.1:", "D"},
      {"http://127.0.0.1:123456", "D"},
      {"http://127.0.0.1/x?y", "D"},
      {"http://127.0.0.1/a b", "D"},
      {"ftp://127.0.0.1", "D"},
      {"http://localhost:80", "D"},
      {"http://127.0.0.2", "D"},
      {"HTTP://127.0.0.1", "D"},
      {"", "D"},
      {nullptr, "D"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoopbackBaseOr(c.value, "D"), c.base) << (c.value ? c.value : "(unset)");
}

TEST(ServiceAddresses, DefaultsAreTheServicesOwnAndTheLinkServiceSpeaksTls) {
  for (const char* variable :
       {kNapiProjektBaseVariable, kOpenSubtitlesBaseVariable, kOpenSubtitlesRestBaseVariable, kLinksBaseVariable}) {
    unsetenv(variable);
  }
  EXPECT_EQ(NapiProjektBase(), kNapiProjektDefaultBase);
  EXPECT_EQ(NapiProjektBase().rfind("http://", 0), 0u);
  EXPECT_EQ(OpenSubtitlesBase().rfind("https://", 0), 0u);
  EXPECT_EQ(OpenSubtitlesRestBase().rfind("https://", 0), 0u);
  EXPECT_EQ(LinksBase().rfind("https://", 0), 0u);
}

TEST(ServiceAddresses, EnvironmentIsReadOnceAndOnlyForLoopback) {
  setenv(kLinksBaseVariable, "http://127.0.0.1:4242/", 1);
  setenv(kOpenSubtitlesBaseVariable, "https://example.com", 1);
  EXPECT_EQ(LinksBase(), "http://127.0.0.1:4242");
  EXPECT_EQ(OpenSubtitlesBase(), kOpenSubtitlesDefaultBase);
  setenv(kLinksBaseVariable, "http://127.0.0.1:1", 1);
  EXPECT_EQ(LinksBase(), "http://127.0.0.1:4242");
}

}  // namespace
}  // namespace player::core::subtitle_services
