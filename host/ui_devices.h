// tl::UiDevices: what the form user interface asks of the machine besides its windows: the
// millisecond clock and the kind of a touch device. tl::SdlUiDevices asks SDL; a test gives
// its own. Main thread only.
#pragma once

#include <cstdint>

namespace tl {

class UiDevices {
 public:
  virtual ~UiDevices() = default;
  virtual uint64_t NowMs() const = 0;
  // SDL's kind of the touch device: 0 a touch screen, 1 or 2 a trackpad, -1 unknown.
  virtual int TouchDeviceType(int64_t touchId) const = 0;
};

class SdlUiDevices final : public UiDevices {
 public:
  uint64_t NowMs() const override;
  int TouchDeviceType(int64_t touchId) const override;
};

}  // namespace tl
