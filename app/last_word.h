// The program's one message to a terminal. The standard streams are discarded at start, so
// a failure that ends the program is told through a duplicate of standard error taken
// before: one line naming it, and nothing else is ever written there.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tl::app {

// SDL's video could not start, or started only on a driver that draws nowhere: there is no
// display to open. The text is the step and SDL's reason or driver.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings cannot be loaded: their folder or file is unusable (a file where the folder
// should be, a folder where the file should be, no right to write). The program ends without
// writing anything; since it is started from the desktop as often as from a terminal, the
// text is shown in a message box too.
class SettingsUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Tolvane: cannot open the display" for DisplayUnavailable, else "Tolvane: " and the
// failure's text with its line breaks turned into spaces; ends with one line feed.
std::string FailureLine(const std::exception& failure);

class LastWord {
 public:
  // Keeps a duplicate of `stream` (standard error unless a test names another), closed in
  // every child process; none when the stream is not open.
  explicit LastWord(int stream = 2);
  ~LastWord();
  LastWord(const LastWord&) = delete;
  LastWord& operator=(const LastWord&) = delete;

  // Writes the text whole to the kept stream; nothing when none was kept or it fails.
  void Say(std::string_view text) const;

 private:
  int fd_ = -1;
};

}  // namespace tl::app
