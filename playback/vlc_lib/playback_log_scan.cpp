#include "playback/vlc_lib/playback_log_scan.h"

namespace tl::platform {
namespace {

constexpr std::string_view kHardware = "Tolvane verified hardware VideoToolbox";
constexpr std::string_view kSoftware = "software decode upload via VLC cvpx converter";
constexpr std::string_view kRejected = "Tolvane strict Metal: only native VideoToolbox video is allowed";
// The Matroska filter of the decoder plug-in, where it ends a file at a cluster too large for
// the library's reader (lace_guard_filter.cpp).
constexpr std::string_view kMatroskaCut = "Tolvane: the Matroska file ends at a cluster too large to read";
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
  effect.fileCut = module == kDecoderModule && format == kMatroskaCut;
  return effect;
}

}  // namespace tl::platform
