// What tests of the window host look at and inject; not for the program.
#pragma once

#include <cstdint>
#include <string>

#include "playback/window/metal_host.h"
#include "playback/window/player_window_controls.h"

namespace tl::platform {

struct MetalHostInspector {
  // The next presentation of the host's family fails with `text`, as a GPU failure would.
  static void FailNextPresentation(MetalHost& host, const std::string& text);
  // Times the extended-range layer took new HDR metadata.
  static uint64_t MetadataApplications(const MetalHost& host);
  // Null until the first request to show the buttons.
  static TLPlayerWindowControls* WindowControls(const MetalHost& host);
};

}  // namespace tl::platform
