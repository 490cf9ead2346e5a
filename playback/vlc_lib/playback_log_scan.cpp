/*
 * Turns one log line into effect flags: the shared classifier settles on a single verdict, and the
 * file-cut line is matched here on its own.
 */
#include "playback/vlc_lib/playback_log_scan.h"

#include "libvlc-additions/tolvane_log_lines.h"
#include "playback/vlc_lib/plugin_log_line.h"

namespace tl::platform {

PlaybackLogEffect ScanPlaybackLogLine(std::string_view module, std::string_view format) {
  PlaybackLogEffect effect;
  switch (ClassifyPluginLogLine(module, format)) {
    case PluginLogLine::HardwareVerified:
      effect.hardwareVerified = true;
      break;
    case PluginLogLine::SoftwareUpload:
      effect.softwareVerified = true;
      break;
    case PluginLogLine::StrictRefusal:
      effect.codecRejected = true;
      break;
    case PluginLogLine::Other:
      break;
  }
  // Module and format must each match whole here; the classifier only searches the format for its
  // text.
  effect.fileCut = module == kDecoderModuleName && format == kMatroskaCutLogLine;
  return effect;
}

}  // namespace tl::platform
