/*
 * Routes control writes either straight into a loaded form or into a kept list that is replayed
 * later. Put chooses the way by whether it gets a form, and both ways end in WriteToForm. Putting
 * into a loaded form does not touch the kept list, so WriteInto belongs right after loading; a
 * later call would lay older values over newer ones.
 */
#include "lector/setup_tab_writes.h"

#include <algorithm>
#include <utility>

#include "form/node_access.h"

namespace player_core {

namespace {

// Relies on the control kinds being numbered without gaps from kRozoziZISetText to
// kRozoziZISetChecked.
bool IsControlWrite(int32_t kind) { return kind >= kRozoziZISetText && kind <= kRozoziZISetChecked; }

}  // namespace

void WriteToForm(ui::fmx::Scene* form, const RozoziZIUpdate& write) {
  const char* control = write.control.c_str();
  switch (write.kind) {
    case kRozoziZISetText:
      ui::fmx::set_node_text(form, control, write.text.c_str());
      break;
    case kRozoziZISetValue:
      ui::fmx::set_node_value(form, control, write.value);
      break;
    case kRozoziZISetEnabled:
      ui::fmx::set_node_enabled(form, control, write.flag);
      break;
    case kRozoziZISetVisible:
      ui::fmx::set_node_visible(form, control, write.flag);
      break;
    case kRozoziZISetTextColor:
      ui::fmx::set_node_text_color(form, control, write.color);
      break;
    case kRozoziZISetChecked:
      ui::fmx::set_node_checked(form, control, write.flag);
      break;
    default:
      break;
  }
}

void SetupTabWrites::Put(ui::fmx::Scene* form, RozoziZIUpdate write) {
  if (!IsControlWrite(write.kind)) return;
  if (form != nullptr) {
    WriteToForm(form, write);
    return;
  }
  const auto same = std::find_if(kept_.begin(), kept_.end(), [&](const RozoziZIUpdate& kept) {
    return kept.kind == write.kind && kept.control == write.control;
  });
  // The newer write takes the older one's place in the list, so the replay order stays that of the
  // first writes.
  if (same != kept_.end()) {
    *same = std::move(write);
  } else {
    kept_.push_back(std::move(write));
  }
}

const RozoziZIUpdate* SetupTabWrites::Find(const char* control, int32_t kind) const {
  // Comparing a std::string with a null pointer is undefined, hence the early return.
  if (control == nullptr) return nullptr;
  const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const RozoziZIUpdate& kept) {
    return kept.kind == kind && kept.control == control;
  });
  // The pointer leads into the vector and holds only until the next Put or WriteInto.
  return it != kept_.end() ? &*it : nullptr;
}

void SetupTabWrites::WriteInto(ui::fmx::Scene& form) {
  for (const RozoziZIUpdate& write : kept_) WriteToForm(&form, write);
  kept_.clear();
}

}  // namespace player_core
