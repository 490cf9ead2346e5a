// The voice-over tab's control writes (text, value, enabled, visible, text colour, check)
// made while the settings form is not loaded: kept, the last per control and kind, and
// written into the form once it is. Main thread.
#pragma once

#include <vector>

#include "lector/rozozi_zi_records.h"

namespace ui::fmx {
struct Scene;
}

namespace player_core {

class SetupTabWrites {
 public:
  // Writes into `form` when it is loaded, else keeps the write; a write of another kind
  // than 0..5 is ignored.
  void Put(ui::fmx::Scene* form, RozoziZIUpdate write);
  // The kept write of the control and kind; null when none.
  const RozoziZIUpdate* Find(const char* control, int32_t kind) const;
  // Writes the kept writes into the form just loaded, in the order they were first made,
  // and forgets them.
  void WriteInto(ui::fmx::Scene& form);

 private:
  std::vector<RozoziZIUpdate> kept_;
};

// Writes one control write of kind 0..5 into the form; does nothing for another kind.
void WriteToForm(ui::fmx::Scene* form, const RozoziZIUpdate& write);

}  // namespace player_core
