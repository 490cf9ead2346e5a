// The playback-library instance options shared by the player and the timeline preview.
#pragma once

#include <string>
#include <vector>

namespace tl::platform {

// Written in the newer library's words; vlc_lib maps them to the installed one's.
inline std::vector<std::string> PlaybackInstanceOptions(bool softwareDecode, bool requireHardware) {
  return {
      "--ignore-config",
      softwareDecode ? "--codec=avcodec,libass,subsdec,any"
                     : "--codec=videotoolbox,tolvane_vt_avcodec,avcodec,libass,subsdec,any",
      softwareDecode ? "--no-hw-dec" : "--hw-dec",
      "--videotoolbox-hw-decoder-only",
      requireHardware ? "--tl-cvpx-hardware-only" : "--no-tl-cvpx-hardware-only",
      "--text-renderer=freetype",
      "--no-video-title-show",
      "--quiet",
  };
}

}  // namespace tl::platform
