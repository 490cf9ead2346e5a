// The form objects the subtitle glue addresses by name: the subtitle notice of the main window,
// which its host shows and hides. tests/assets checks the list against the committed forms.
#pragma once

#include <string_view>

namespace player::core::subtitle_services::form_names {

// fmx/UnitMain.fmx, root "PanelJestNapi".
inline constexpr std::string_view kSubtitleNotice = "PanelJestNapi";
inline constexpr std::string_view kSubtitleNoticeNodes[] = {"PanelJestNapi", "btnSubDown"};

}  // namespace player::core::subtitle_services::form_names
