// The form objects the form runtime itself looks up by name in every scene: the position
// slider and its thumb, and the popup menu a form falls back on. Forms that carry a position
// slider must use these names; the main form lists them with its own (form/main_form_names.h).
#pragma once

#include <string_view>

namespace ui::fmx::form_names {

inline constexpr char kPositionSlider[] = "SliderPos";
inline constexpr char kPositionSliderThumb[] = "Thumb";
// A form's menu of this name is its default popup menu, whichever control names a menu first.
inline constexpr char kDefaultPopupMenu[] = "PopupMenu";

}  // namespace ui::fmx::form_names
