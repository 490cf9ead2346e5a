// The file dialog's filter captions in the UI language.
#pragma once

namespace player_setup {
struct State;
}

namespace tl {

class FileDialog;

// Installs a caption provider that reads the settings record each time a dialog opens, so
// later language changes show without installing it again. The record is borrowed and
// must outlive the dialog.
void ConfigureSdlFileLanguage(FileDialog& dialog, const player_setup::State& settings);

}  // namespace tl
