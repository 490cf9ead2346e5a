// A private X server for one test program: started on a free display, stopped at the end.
#pragma once

#include <memory>
#include <string>

namespace test {

class ChildProcess;

class PrivateXvfb {
 public:
  // Starts Xvfb with one 24-bit screen of the given size and points DISPLAY at it. Keys do
  // not repeat unless asked: a busy machine may hold xdotool between a key's press and its
  // release for longer than the repeat delay, and a key typed once would then come many
  // times. Throws std::runtime_error when the server does not come up.
  enum class KeyRepeat { kOff, kOn };
  explicit PrivateXvfb(int width = 1280, int height = 800, KeyRepeat repeat = KeyRepeat::kOff);
  ~PrivateXvfb();
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  const std::string& display() const { return display_; }  // e.g. ":42"
  // Ends the server now, as a display is lost under the programs on it (DISPLAY still names
  // it); returns once it has gone.
  void End();

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
  std::string previous_display_;
  bool had_display_ = false;
};

}  // namespace test
