// Why a local file did not play, in words the user can act on: a name that leads nowhere, a
// folder, a list of a kind the program does not read, a media the library could make nothing
// of, or a file the system does not let the program read.
#pragma once

#include <string>

#include "platform/keyed_text.h"

namespace tl::app {

enum class UnplayableFile {
  kCannotRead,  // it is there and no more is known (no right to read it, say)
  kMissing,
  kFolder,
  kListKind,    // a list of a kind the program does not read, by its name
  kDamaged,     // handed to the library, which played nothing of it
};

// What the file system says of `path` (the program's file-name bytes): missing, a folder,
// else kCannotRead. Waits for the disk: the file probe's worker asks it.
UnplayableFile ExamineLocalFile(const std::string& path);

// Why a local file the library was given, or refused before it was, played nothing: what
// `examined` found of it, else its kind by its name's ending, else damaged.
UnplayableFile WhyNotPlayed(UnplayableFile examined, const std::string& path);

player::platform::KeyedText UnplayableFileText(UnplayableFile why);

}  // namespace tl::app
