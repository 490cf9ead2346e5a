// Path normalisation, same-file test, whole-file replacement and the order of a folder's names.
#pragma once

#include <string>

namespace player::platform {

// Absolute, lexically normalised form (no file-system access); empty for a rejected path.
std::wstring AbsolutePath(const std::wstring& path);

// Same text, or both name the same existing file. Errors (a missing file) are false.
bool SamePath(const std::wstring& a, const std::wstring& b);

// Creates "<path>.partial-XXXXXX" exclusively with mode 0600 beside the target and
// returns its name; the empty file stays for the caller. Empty on failure. The wide-text
// face of CreateSiblingTemp (platform/posix_atomic_file.h).
std::wstring CreateSiblingTempFile(const std::wstring& path);

// Renames `from` over `to` in one step (same file system). False on failure.
bool ReplaceFileAtomic(const std::wstring& from, const std::wstring& to);

// The order the program lists a folder's names in: by name ignoring case, then by exact name.
// Linux file systems list in hash or creation order; this one is the same on every one.
bool FolderNameBefore(const std::wstring& a, const std::wstring& b);

}  // namespace player::platform
