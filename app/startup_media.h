// What the program opens at start-up: a file the desktop handed over at launch, else the
// "--media" file or the remembered last media, else a lone "--subtitle" (which only shows
// that a film must be opened first), else nothing. Pure; main thread.
#pragma once

#include <string>

namespace tl::app {

enum class StartupOpenKind {
  kHandedOverFile,       // to the drop handler as one file (append and play); "--subtitle" ignored
  kMedia,                // through the open road; "--subtitle" queued once it opened
  kSubtitleWithoutMedia, // the subtitle request, which has no player to go to
  kNothing,
};

struct StartupOpen {
  StartupOpenKind kind = StartupOpenKind::kNothing;
  std::string path;  // UTF-8, the file of the chosen kind; empty for kNothing
};

// handed_over: UTF-8 name of the file event that belongs to no window, empty when none.
// startup_media: the choice of player_core::PlaybackFlowController::SelectStartupMedia.
// subtitle: "--subtitle" as given (UTF-8). Throws std::range_error when the chosen media
// is no valid Unicode text.
StartupOpen ChooseStartupOpen(const std::string& handed_over, const std::wstring& startup_media,
                              const std::string& subtitle);

}  // namespace tl::app
