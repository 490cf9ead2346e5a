#include "playback/vlc_lib/playback_log_scan.h"

#include "libvlc-additions/tolvane_log_lines.h"

namespace tl::platform {
namespace {

constexpr std::string_view kHardware = "Tolvane verified hardware VideoToolbox";
constexpr std::string_view kSoftware = "software decode upload via VLC cvpx converter";
constexpr std::string_view kRejected = "Tolvane strict Metal: only native VideoToolbox video is allowed";
// The plug-ins that write the two confirmations (their module names).
constexpr std::string_view kDecoderModule = "tolvane_vt_avcodec";
constexpr std::string_view kOutputModule = "tolvane_cvpx";

}  // namespace

PlaybackLogEffect ScanPlaybackLogLine(std::string_view module, std::string_view format) {
  PlaybackLogEffect effect;
  effect.hardwareVerified = module == kDecoderModule && format.find(kHardware) != std::string_view::npos;
  effect.softwareVerified = module == kOutputModule && format.find(kSoftware) != std::string_view::npos;
  // No module of ours writes the refusal; any module may, but only in its own words.
  effect.codecRejected = format.find(kRejected) != std::string_view::npos;
  effect.fileCut = module == kDecoderModule && format == kMatroskaCutLogLine;
  return effect;
}

}  // namespace tl::platform
