// The words our plug-ins write to the playback library's log for the application to act on.
// The application reads a line by its unformatted format string, so the plug-in writes each in
// its format (the cut line with no arguments), and both sides take it from here.
#pragma once

namespace tl::platform {

// The Matroska filter of the decoder plug-in ends a file at a cluster too large for the
// library's reader to read whole (lace_guard_filter.cpp): what played of it is all there is.
// Our decoder plug-in decoded a picture in hardware (part of its format).
inline constexpr char kHardwareVerifiedLogText[] = "Tolvane verified hardware VideoToolbox";
// Our surface output takes software-decoded pictures (part of its format).
inline constexpr char kSoftwareUploadLogText[] = "software decode upload via VLC cvpx converter";
// A module refused video that is not decoded in hardware; no module of ours writes it, any may.
inline constexpr char kStrictRefusalLogText[] = "Tolvane strict Metal: only native VideoToolbox video is allowed";
// The plug-ins that write the confirmations and the cut (their module names).
inline constexpr char kDecoderModuleName[] = "tolvane_vt_avcodec";
inline constexpr char kOutputModuleName[] = "tolvane_cvpx";

inline constexpr char kMatroskaCutLogLine[] = "Tolvane: the Matroska file ends at a cluster too large to read";

}  // namespace tl::platform
