/*
 * Checks that an environment variable can redirect a subtitle service only to a loopback address,
 * and that anything else leaves the default in force. The parsing rule is tested directly through
 * a table. The bases themselves are kept once read, so tests that change the environment run in a
 * forked child and leave the test program untouched.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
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

// Runs `check` in a child process, whose bases are read afresh; true when it held.
bool InChild(const std::function<bool()>& check) {
  // The child inherits a copy of the parent's memory, so the bases are fresh only as long as the
  // parent has not asked for one itself.
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output copied from the parent.
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  // A failed fork, a failed wait or a child killed by a signal all count as false.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ServiceAddresses, DefaultsAreTheServicesOwnAndTheLinkServiceSpeaksTls) {
  EXPECT_TRUE(InChild([] {
    for (const char* variable :
         {kNapiProjektBaseVariable, kOpenSubtitlesBaseVariable, kOpenSubtitlesRestBaseVariable, kLinksBaseVariable}) {
      // Cleared so that the environment the tests are started in cannot decide the result.
      unsetenv(variable);
    }
    return NapiProjektBase() == kNapiProjektDefaultBase && NapiProjektBase().rfind("http://", 0) == 0 &&
           OpenSubtitlesBase() == kOpenSubtitlesDefaultBase && OpenSubtitlesBase().rfind("https://", 0) == 0 &&
           OpenSubtitlesRestBase() == kOpenSubtitlesRestDefaultBase &&
           OpenSubtitlesRestBase().rfind("https://", 0) == 0 && LinksBase() == kLinksDefaultBase &&
           LinksBase().rfind("https://", 0) == 0;
  }));
}

TEST(ServiceAddresses, EnvironmentIsReadOnceAndOnlyForLoopback) {
  EXPECT_TRUE(InChild([] {
    setenv(kLinksBaseVariable, "http://127.0.0.1:4242/", 1);
    setenv(kNapiProjektBaseVariable, "http://[::1]:80", 1);
    setenv(kOpenSubtitlesBaseVariable, "https://example.com", 1);
    setenv(kOpenSubtitlesRestBaseVariable, "https://127.0.0.1.example.com", 1);
    const bool first = LinksBase() == "http://127.0.0.1:4242" && NapiProjektBase() == "http://[::1]:80" &&
                       OpenSubtitlesBase() == kOpenSubtitlesDefaultBase &&
                       OpenSubtitlesRestBase() == kOpenSubtitlesRestDefaultBase;
    // This comes after the first read, so the old value must still be returned.
    setenv(kLinksBaseVariable, "http://127.0.0.1:1", 1);
    return first && LinksBase() == "http://127.0.0.1:4242";
  }));
}

}  // namespace
}  // namespace player::core::subtitle_services
