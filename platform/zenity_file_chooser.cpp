#include "platform/zenity_file_chooser.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "platform/process_runner.h"
#include "platform/utf8_codec.h"
#include "platform/x11_dialog_owner.h"

namespace player::platform {
namespace {

// "mkv;mp4" becomes "*.mkv *.mp4"; "*" stays every file.
std::string GlobPatterns(std::string_view patterns) {
  std::string globs;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string_view pattern = patterns.substr(start, end - start);
    if (!pattern.empty()) {
      if (!globs.empty()) globs += ' ';
      globs += pattern == "*" ? std::string("*") : "*." + std::string(pattern);
    }
    start = end + 1;
  }
  return globs;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// GTK's warning when it finds no display; only the first bytes of the error output are kept.
constexpr std::string_view kNoDisplay = "cannot open display";
constexpr size_t kKeptErrorBytes = 16384;

// An argument keeps the bytes of a file name that is no UTF-8 (the default location).
std::wstring Wide(const std::string& bytes) { return tl::platform::NameToWide(bytes); }

}  // namespace

std::vector<std::string> ZenityArguments(const FileChooserRequest& request) {
  std::vector<std::string> arguments{"--file-selection"};
  if (!request.title.empty()) arguments.push_back("--title=" + request.title);
  switch (request.kind) {
    case FileChooserKind::kOpenFile:
      if (request.multiple) arguments.push_back("--multiple");
      break;
    case FileChooserKind::kOpenFolder:
      arguments.push_back("--directory");
      break;
    case FileChooserKind::kSaveFile:
      arguments.push_back("--save");
      arguments.push_back("--confirm-overwrite");
      break;
  }
  // Newline, as the output is read line by line; a path with a newline in it cannot be told
  // apart, which zenity offers no way around.
  arguments.push_back("--separator=\n");
  std::string location = ChooserStartLocation(request);
  if (!location.empty()) {
    // GTK opens a folder's contents only when the name ends in a slash.
    std::error_code error;
    if (location.back() != '/' && std::filesystem::is_directory(location, error)) location += '/';
    arguments.push_back("--filename=" + location);
  }
  for (const FileChooserFilter& filter : request.filters) {
    arguments.push_back("--file-filter=" + filter.caption + " | " + GlobPatterns(filter.patterns));
  }
  if (request.parent_x11_window != 0) {
    char window[32];
    std::snprintf(window, sizeof window, "0x%" PRIx64, request.parent_x11_window);
    arguments.push_back("--modal");
    arguments.push_back(std::string("--attach=") + window);
  }
  return arguments;
}

FileChooserResult RunZenityFileChooser(const std::string& zenity, const FileChooserRequest& request,
                                       const std::string& setpriv) {
  std::vector<std::wstring> arguments;
  if (!setpriv.empty()) {
    // The parent-death signal outlives exec: shutdown never waits for the dialog, and the
    // dialog does not outlive the player.
    for (const std::string& argument : {std::string("--pdeathsig"), std::string("TERM"), std::string("--"), zenity}) {
      arguments.push_back(Wide(argument));
    }
  }
  for (const std::string& argument : ZenityArguments(request)) arguments.push_back(Wide(argument));
  std::string output;
  std::string errors;
  // setpriv execs zenity, so the started process is the one whose window this looks for.
  std::optional<X11DialogOwner> owner;
  const auto tie_to_parent = [&owner, &request](pid_t pid) {
    if (request.parent_x11_window == 0) return;
    try {
      owner.emplace(pid, request.parent_x11_window);
    } catch (const std::system_error&) {
      // No thread for it: the dialog still works, only the window manager may hide it.
    }
  };
  const int exit_code = RunProcessCaptureWithPid(
      Wide(setpriv.empty() ? zenity : setpriv), arguments, [&output](const std::string& chunk) { output += chunk; },
      [&errors](const std::string& chunk) {
        if (errors.size() < kKeptErrorBytes) errors += chunk;
      },
      tie_to_parent);
  owner.reset();
  FileChooserResult result;
  if (exit_code == 0) {
    result.paths = SplitLines(output);
  } else if (exit_code == 1 && errors.find(kNoDisplay) != std::string::npos) {
    // GTK ends with the cancel code when it finds no display; no dialog was ever shown.
    result.error = "zenity cannot open the display";
  } else if (exit_code != 1) {  // 1: cancelled or closed
    result.error = "zenity failed with exit code " + std::to_string(exit_code);
  }
  return result;
}

std::string FindProgramInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty()) return {};
  const std::string_view folders(path);
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string_view::npos) end = folders.size();
    // An empty entry means the current folder; a program is never taken from there.
    const std::string_view folder = folders.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate = std::string(folder) + "/" + name;
      std::error_code error;
      if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error)) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

}  // namespace player::platform
