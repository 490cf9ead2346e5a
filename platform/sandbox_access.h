// Access to the user's files. The program runs in no sandbox here, so every grant is the
// empty token (no access needed) and nothing asks for permission; what stays real is the
// file-URL conversion, the choice between path and file URL for the playback library, and
// the name of a subtitle stored beside its movie, remembered in the user defaults.
// Paths are UTF-8 byte strings. Any thread unless said otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/user_defaults_file.h"

namespace tl::platform {

// Keeps a granted access open while any copy lives; empty: no access needed or none granted.
using AccessToken = std::shared_ptr<void>;

// Where the user defaults live: "UserDefaults.ini" in the settings folder. The root names the
// folder once it is known; until then nothing is remembered.
void UseUserDefaultsFolder(const std::string& settingsFolder);
// The process's user defaults (empty path before UseUserDefaultsFolder).
player::platform::UserDefaultsFile StandardUserDefaults();

bool IsAppSandboxed();  // false

// Not sandboxed: nothing to remember, nothing to restore (empty token).
void RememberSelectedPath(const std::string& path);
AccessToken RestoreSelectedPath(const std::string& path);
bool NeedsFilePermission(const std::string& path);  // false
// Reached only for a file that needs permission, which never happens here: the empty token,
// without showing anything.
AccessToken SelectMediaFolder(const std::string& filePath, const std::wstring& message);

// See player::platform::PathFromLocalFileURL.
std::string PathFromLocalFileURL(const std::string& text);

// Empty when the path's file system or the file cannot be examined; the file URL for a file
// on a network or FUSE file system (its data lives elsewhere); the path itself otherwise.
std::string PlaybackLocationForFile(const std::string& path);

// A sidecar: both paths absolute without NUL, different, and equal without their last
// extension ("film.srt" beside "film.mkv").
bool IsSidecarSubtitle(const std::string& moviePath, const std::string& subtitlePath);

// Without a sidecar relation false, and `write` is not called. Otherwise calls `write`
// (which stores the subtitle and returns the path it wrote, empty on failure); when that path
// begins with the movie's path without extension and ".", remembers the rest ("srt",
// "2.srt") under "DownloadedSubtitleExtension:" and the movie's standardized path and gives
// true. Any thread.
using SubtitleWriter = std::function<std::string()>;
bool StoreRelatedSubtitle(const std::string& moviePath, const std::string& subtitlePath,
                          const SubtitleWriter& write);
bool StoreRelatedSubtitle(player::platform::UserDefaultsFile& defaults, const std::string& moviePath,
                          const std::string& subtitlePath, const SubtitleWriter& write);

// Not sandboxed: no grant is needed (empty token); nothing is restored or forgotten, since
// only a sandboxed run reads what StoreRelatedSubtitle remembers.
AccessToken AccessRelatedSubtitle(const std::string& moviePath, const std::string& subtitlePath);
AccessToken RestoreDownloadedSubtitle(const std::string& moviePath, std::string* subtitlePath);
void ForgetDownloadedSubtitle(const std::string& moviePath);

// "." and ".." components resolved lexically, repeated and trailing slashes dropped.
std::string StandardizedPath(const std::string& path);

}  // namespace tl::platform
