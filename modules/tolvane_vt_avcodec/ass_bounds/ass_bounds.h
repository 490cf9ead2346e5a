// One ASS/SSA track as it is handed to libass: its header and, one by one, its events,
// held to the bounds of ass_limits.h (ass_script.h, ass_event_text.h, ass_admission.h). A
// script within them reaches libass byte for byte; a value beyond one is written back as
// the bound, and an event that would still go beyond one is not handed over.
//
// Hostile bytes: any header and any events give a result, in time linear in their length.
// Pure; one decoder thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_admission.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_script.h"

namespace tl::vlc_plugins::ass {

class Bounds {
 public:
  // `header`: the track's header (its codec data), as libass would read it.
  explicit Bounds(std::string_view header);

  // The header to hand over instead.
  const std::string& header() const { return header_.text; }
  const Script& script() const { return header_.script; }

  // One event as libass takes it from a track ("read order, layer, the format's fields from
  // the fourth on, text"), shown from `start_ms` for `duration_ms`: what to hand over
  // instead, or nullopt when it is not handed over.
  std::optional<std::string> Event(std::string_view chunk, int64_t start_ms, int64_t duration_ms);

 private:
  BoundedHeader header_;
  Admission admission_;
};

}  // namespace tl::vlc_plugins::ass
