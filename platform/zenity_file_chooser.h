// The file chooser through the zenity program (GTK), for desktops without the portal.
#pragma once

#include <string>
#include <vector>

#include "platform/file_chooser.h"

namespace player::platform {

// The program's arguments (without the program itself) for the request; it starts at
// ChooserStartLocation.
std::vector<std::string> ZenityArguments(const FileChooserRequest& request);

// Runs zenity and waits for the user: exit 0 gives the printed paths, exit 1 a cancel,
// anything else an error text. With `setpriv` (its path) zenity is ended when the calling
// thread ends, which for a chooser's own thread is when the program ends. Blocks; any thread
// but the one that draws.
FileChooserResult RunZenityFileChooser(const std::string& zenity, const FileChooserRequest& request,
                                       const std::string& setpriv = {});

// The first executable `name` in PATH; empty when there is none.
std::string FindProgramInPath(const std::string& name);

}  // namespace player::platform
