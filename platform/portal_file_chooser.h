// The file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser)
// over GLib's GDBus, on a private connection to the session bus.
#pragma once

#include <optional>
#include <string>

#include "platform/file_chooser.h"

namespace player::platform {

// Asks the portal and waits for its answer on a main context of the calling thread's own.
// Nullopt when the bus or the portal cannot be reached, so another chooser may try; once
// the portal took the request, a result: chosen, cancelled, or an error when the portal
// failed or left the bus before answering. Blocks; any thread but the one that draws.
std::optional<FileChooserResult> RunPortalFileChooser(const std::string& bus_address,
                                                      const FileChooserRequest& request);

}  // namespace player::platform
