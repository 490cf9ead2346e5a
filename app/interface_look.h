// A fingerprint of what the main window's forms show: the visible panels, their places and
// every visible control's text, value, state and colours. The frame loop draws a resting
// window only when it changes, so a status text that goes, a clock that ticks or a list a
// worker filled is drawn without redrawing a still window at a fixed beat.
#pragma once

#include <cstdint>

namespace tl {
class SharedFmxUi;
}

namespace tl::app {

uint64_t InterfaceLook(const tl::SharedFmxUi& forms);

}  // namespace tl::app
