// What the program opens at start-up: a file the desktop handed over at launch, else the
// "--media" file or the remembered last media (a playlist document is imported as a handed
// over one is), else a lone "--subtitle" (which only shows that a film must be opened
// first), else nothing. Pure; main thread.
#pragma once

#include <string>

namespace tl::app {

enum class StartupOpenKind {
  kHandedOverFile,       // to the drop handler as one file (append and play); "--subtitle" ignored
  kPlaylistDocument,     // to the drop handler as a handed-over file: its rows appended, the first played;
                         // "--subtitle" ignored
  kMedia,                // through the open road; "--subtitle" queued once it opened
  kSubtitleWithoutMedia, // the subtitle request, which has no player to go to
  kNothing,
};

struct StartupOpen {
  StartupOpenKind kind = StartupOpenKind::kNothing;
  std::string path;  // the file of the chosen kind, as its bytes; empty for kNothing
};

// handed_over: the name of the file event that belongs to no window, empty when none.
// startup_media: "--media" as given, else the remembered last media (UTF-8), else empty.
// subtitle: "--subtitle" as given. Names pass as their bytes, a name that is no UTF-8
// included: only what is shown of them is converted.
StartupOpen ChooseStartupOpen(const std::string& handed_over, const std::string& startup_media,
                              const std::string& subtitle);

}  // namespace tl::app
