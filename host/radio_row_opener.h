// tl::RadioRowOpener: the radio list's rows as the playlist's playback services reach them
// when the next item is a radio row. Implemented by the radio panel host; main thread only.
#pragma once

namespace tl {

class RadioRowOpener {
 public:
  // Acts on a row of the radio list: a station opens, a list row loads that list.
  virtual bool OpenRow(int row) = 0;

 protected:
  ~RadioRowOpener() = default;
};

}  // namespace tl
