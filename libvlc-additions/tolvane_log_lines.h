// The words our plug-ins write to the playback library's log for the application to act on.
// The application reads a line by its unformatted format string, so the plug-in writes each as
// its format, with no arguments, and both sides take it from here.
#pragma once

namespace tl::platform {

// The Matroska filter of the decoder plug-in ends a file at a cluster too large for the
// library's reader to read whole (lace_guard_filter.cpp): what played of it is all there is.
inline constexpr char kMatroskaCutLogLine[] = "Tolvane: the Matroska file ends at a cluster too large to read";

}  // namespace tl::platform
