/*
 * Runs a file dialog on a detached thread and hands its outcome to a completion. ShowFileChooser
 * copies the request, the sources and the completion into the thread, where Choose tries the
 * portal, then zenity, and turns exceptions into error results. FromEnvironment collects the bus
 * address and program paths that decide which of them are tried.
 */
#include "platform/file_chooser.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/portal_file_chooser.h"
#include "platform/zenity_file_chooser.h"

namespace player::platform {
namespace {

FileChooserResult Choose(const FileChooserRequest& request, const FileChooserSources& sources) {
  try {
    if (!sources.session_bus_address.empty()) {
      // Only an empty optional goes on to zenity; a returned result is final, even one without
      // paths.
      if (auto chosen = RunPortalFileChooser(sources.session_bus_address, request)) return std::move(*chosen);
    }
    if (!sources.zenity.empty()) return RunZenityFileChooser(sources.zenity, request, sources.setpriv);
    return FileChooserResult{{}, kNoFileChooserError};
  } catch (const std::exception& failure) {
    // A dialog that never completes would block every later one: a failure is a result.
    return FileChooserResult{{}, failure.what()};
  }
}

}  // namespace

std::string ChooserStartLocation(const FileChooserRequest& request) {
  if (!request.default_location.empty() || request.kind != FileChooserKind::kOpenFolder) return request.default_location;
  const char* home = std::getenv("HOME");
  std::error_code error;
  // A missing or relative HOME gives the empty string, which leaves the start to the chooser.
  if (home == nullptr || home[0] != '/' || !std::filesystem::is_directory(home, error)) return {};
  return home;
}

FileChooserSources FileChooserSources::FromEnvironment() {
  FileChooserSources sources;
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) sources.session_bus_address = address;
  sources.zenity = FindProgramInPath("zenity");
  sources.setpriv = FindProgramInPath("setpriv");
  return sources;
}

void ShowFileChooser(const FileChooserRequest& request, const FileChooserSources& sources,
                     FileChooserCompletion completion) {
  try {
    // Detached: shutdown never waits for a dialog the user left open.
    std::thread([request, sources, completion]() { completion(Choose(request, sources)); }).detach();
  } catch (const std::system_error& failure) {
    // The lambda never started, so this is the completion's one call.
    completion(FileChooserResult{{}, failure.what()});
  }
}

}  // namespace player::platform
