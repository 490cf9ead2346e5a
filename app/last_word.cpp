/*
 * Builds the closing failure line and writes it through a descriptor of its own, which stays
 * usable when the original stream is redirected later. The object must therefore be constructed
 * before that happens.
 */
#include "app/last_word.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tl::app {

std::string FailureLine(const std::exception& failure) {
  if (dynamic_cast<const DisplayUnavailable*>(&failure) != nullptr) return "Tolvane: cannot open the display\n";
  std::string line = "Tolvane: ";
  line += failure.what();
  // An argument the parse refused is part of the text and may hold line breaks.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line += '\n';
  return line;
}

// For a stream that is not open fcntl returns -1, and Say and the destructor then do nothing.
LastWord::LastWord(int stream) : fd_(fcntl(stream, F_DUPFD_CLOEXEC, 0)) {}

LastWord::~LastWord() {
  if (fd_ >= 0) close(fd_);
}

void LastWord::Say(std::string_view text) const {
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t written = write(fd_, text.data(), text.size());
    // A signal arrived before any byte was written, so the same text is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    // write may take only part of the text; the loop goes on with the rest.
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace tl::app
