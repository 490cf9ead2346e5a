// The desktop's own file and folder chooser, asynchronously: the XDG desktop portal's
// FileChooser when the session bus offers it, else zenity, else a failed choice. SDL2 has
// no file dialog of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace player::platform {

enum class FileChooserKind { kOpenFile, kOpenFolder, kSaveFile };

struct FileChooserFilter {
  std::string caption;   // UTF-8
  std::string patterns;  // extensions without dots, ";"-separated; "*" is every file
};

struct FileChooserRequest {
  FileChooserKind kind = FileChooserKind::kOpenFile;
  std::vector<FileChooserFilter> filters;  // in order; the first is the one shown
  bool multiple = false;
  std::string default_location;  // UTF-8 path; empty lets the chooser decide
  uint64_t parent_x11_window = 0;  // 0: no parent
  std::string title;               // UTF-8, for zenity, which names its window after itself; the
                                   // portal's dialogs keep the desktop's titles
};

// Paths in the order the chooser gave them: empty when the user cancelled. `error` is
// empty unless the chooser failed.
struct FileChooserResult {
  std::vector<std::string> paths;
  std::string error;
};

// Runs exactly once, on a thread of the chooser's own (or on the caller's, when no thread
// could be started). Must not throw.
using FileChooserCompletion = std::function<void(FileChooserResult)>;

// Where the choosers are found: read from the caller's environment at the request.
struct FileChooserSources {
  std::string session_bus_address;  // empty: no portal
  std::string zenity;               // the program's path; empty: none
  // util-linux's setpriv, which gives zenity a parent-death signal, so an open dialog goes
  // away with the player; empty: zenity outlives it.
  std::string setpriv;

  // DBUS_SESSION_BUS_ADDRESS, and "zenity" and "setpriv" searched in PATH.
  static FileChooserSources FromEnvironment();
};

// Where the chooser starts: the request's default location; for a folder chooser without one,
// the user's home folder (HOME, when it names a folder by its whole path). Left to itself,
// GTK's folder chooser opens on its list of recently used files, which is no folder: nothing
// there can be chosen, and OK stays grey.
std::string ChooserStartLocation(const FileChooserRequest& request);

// The error text of a choice that no chooser could make.
inline constexpr const char* kNoFileChooserError =
    "No file dialog is available (neither the desktop portal nor zenity)";

// Shows the chooser on a detached thread and returns at once; nothing ever waits for the
// user. The completion runs once, whatever happens: chosen, cancelled, failed, or the
// service went away.
void ShowFileChooser(const FileChooserRequest& request, const FileChooserSources& sources,
                     FileChooserCompletion completion);

}  // namespace player::platform
