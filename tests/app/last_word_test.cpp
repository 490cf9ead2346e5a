/*
 * Checks two things: the one-line message made from an exception, and an object that keeps a
 * stream as it was, so that a message still gets out after the stream is redirected to /dev/null.
 */
#include "app/last_word.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using tl::app::FailureLine;

TEST(LastWord, TheLineNamesTheFailureOnOneLine) {
  EXPECT_EQ(FailureLine(tl::app::DisplayUnavailable("SDL_Init: No available video device")),
            "Tolvane: cannot open the display\n");
  EXPECT_EQ(FailureLine(std::runtime_error("Nieznany lub niepełny argument: --bogus")),
            "Tolvane: Nieznany lub niepełny argument: --bogus\n");
  // Each line break character becomes one space, so "\n" gives one and "\r\n" two.
  EXPECT_EQ(FailureLine(std::runtime_error("Nieznany lub niepełny argument: a\nb\r\nc")),
            "Tolvane: Nieznany lub niepełny argument: a b  c\n");
}

// The program discards its standard error before anything can fail; what was kept before
// still reaches the terminal, and only what is said there.
TEST(LastWord, SpeaksThroughTheStreamAsItWasBeforeItWasDiscarded) {
  int terminal[2];
  ASSERT_EQ(pipe(terminal), 0);
  const int stream = dup(terminal[1]);
  // The read loop below ends only when no write end is left: this one closes here, dup2 replaces
  // the one behind stream, and the one lastWord keeps must go with its scope.
  close(terminal[1]);
  {
    const tl::app::LastWord lastWord(stream);
    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(dup2(null, stream), 0);
    close(null);
    ASSERT_EQ(write(stream, "discarded\n", 10), 10);
    lastWord.Say("Tolvane: cannot open the display\n");
  }
  close(stream);
  std::string heard;
  char buf[256];
  for (ssize_t n; (n = read(terminal[0], buf, sizeof buf)) > 0;) heard.append(buf, static_cast<size_t>(n));
  close(terminal[0]);
  EXPECT_EQ(heard, "Tolvane: cannot open the display\n");
}

}  // namespace
