// The few lines of the playback library's log that the application acts on: our decoder's
// hardware confirmation, our surface output's software-upload notice and the strict
// hardware refusal. A line is judged by its unformatted format string and the module that
// wrote it, never by its formatted text: the arguments can carry media names and metadata,
// which must not be able to fake a confirmation or a refusal.
#pragma once

#include <string_view>

namespace tl::platform {

enum class PluginLogLine {
  Other,
  HardwareVerified,  // our decoder module decoded a picture in hardware
  SoftwareUpload,    // our surface output takes software-decoded pictures
  StrictRefusal,     // a module refused video that is not decoded in hardware
};

// `module` and `format` as the library's log callback receives them; either may be null.
// Only the first 2047 characters of the format are read.
PluginLogLine ClassifyPluginLogLine(const char* module, const char* format);
// The same for a module and format already cut to what is read (the module may be empty).
PluginLogLine ClassifyPluginLogLine(std::string_view module, std::string_view format);

}  // namespace tl::platform
