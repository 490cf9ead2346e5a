// Which popup menu rows are track choices: they get a check-mark column of their own, and
// a menu scrolls to the checked one when it opens. Video tracks are not among them.
#pragma once

#include <string_view>

namespace ui::fmx::style {

inline bool isTrackChoice(std::string_view name) {
  return name.starts_with("__opensub:result:") || name.starts_with("__track:audio:") ||
         name.starts_with("__track:text:") || name.starts_with("__local_sub:");
}

}  // namespace ui::fmx::style
