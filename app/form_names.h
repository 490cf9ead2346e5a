// The form objects the application root addresses through this header. Their names are the
// forms' own lists (form/main_form_names.h, settings/setup_form_names.h); this is only what
// the root has not yet taken from there.
#pragma once

#include <string_view>

#include "settings/setup_form_names.h"

namespace tl::app::form_names {

// fmx/UnitSetup.fmx: the voice-over tab the root opens from the notice.
inline constexpr std::string_view kSetupFormNodes[] = {player_setup::core::setup_form::kTabRozoziZI};

}  // namespace tl::app::form_names
