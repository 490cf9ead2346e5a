// The form objects the form runtime itself looks up by name in every scene: the position
// slider and its thumb. Forms that carry a position slider must use these names; tests/assets
// checks the main form's bottom panel for them.
#pragma once

#include <string_view>

namespace ui::fmx::form_names {

inline constexpr std::string_view kPositionSlider = "SliderPos";
inline constexpr std::string_view kPositionSliderThumb = "Thumb";

}  // namespace ui::fmx::form_names
