// The form objects the form runtime itself looks up by name in every scene: the position
// slider and its thumb, and the popup menu a form falls back on. Forms that carry a position
// slider must use these names; tests/assets checks the main form for them.
#pragma once

#include <string_view>

namespace ui::fmx::form_names {

inline constexpr char kPositionSlider[] = "SliderPos";
inline constexpr char kPositionSliderThumb[] = "Thumb";
// A form's menu of this name is its default popup menu, whichever control names a menu first.
inline constexpr char kDefaultPopupMenu[] = "PopupMenu";

}  // namespace ui::fmx::form_names
