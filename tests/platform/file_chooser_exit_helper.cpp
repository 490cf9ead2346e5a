// A program that opens a zenity file chooser and ends while it is still open, for the test
// that the dialog ends with it:
//   file_chooser_exit_helper ZENITY SETPRIV STARTED_FILE
// It returns once STARTED_FILE exists (the fake zenity writes it) or after 10 s.
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file_chooser.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  player::platform::FileChooserSources sources;
  sources.zenity = argv[1];
  sources.setpriv = argv[2];
  player::platform::ShowFileChooser({}, sources, [](player::platform::FileChooserResult) {});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(argv[3]) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}
