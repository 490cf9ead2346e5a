/*
 * Answers the clock and touch-device questions of UiDevices by forwarding them to sdlcompat.
 */
#include "host/ui_devices.h"

#include "platform/sdl_compat.h"

namespace tl {

uint64_t SdlUiDevices::NowMs() const { return sdlcompat::TicksMs(); }

int SdlUiDevices::TouchDeviceType(int64_t touchId) const { return sdlcompat::TouchDeviceType(touchId); }

}  // namespace tl
