/*
 * Turns a job's progress into update records for one movie request and hands them to the worker
 * platform installed at the moment of the call. The record is filled with a kind, a control name
 * and one payload, then moved into the platform's queue, so no control is touched here. Progress
 * skips the record and goes to the platform as a bare percent.
 */
#include "lector/rozozi_zi_job_updates.h"

#include "lector/rozozi_zi_worker_platform.h"
#include "settings/setup_form_names.h"

namespace player_core {
namespace {

// Serves the kinds whose payload is a single flag; text and colour fill their own record.
void Queue(const RozoziZIRequest& request, int32_t kind, const char* control, bool flag) {
  RozoziZIUpdate update;
  update.kind = kind;
  update.control = control;
  update.flag = flag;
  WorkerPlatform().QueueUpdate(request, std::move(update));
}

}  // namespace

void QueueSetText(const RozoziZIRequest& request, const char* control, const std::wstring& text) {
  RozoziZIUpdate update;
  update.kind = kRozoziZISetText;
  update.control = control;
  update.text = text;
  WorkerPlatform().QueueUpdate(request, std::move(update));
}

void QueueSetEnabled(const RozoziZIRequest& request, const char* control, bool enabled) {
  Queue(request, kRozoziZISetEnabled, control, enabled);
}

void QueueSetVisible(const RozoziZIRequest& request, const char* control, bool visible) {
  Queue(request, kRozoziZISetVisible, control, visible);
}

void QueueSetChecked(const RozoziZIRequest& request, const char* control, bool checked) {
  Queue(request, kRozoziZISetChecked, control, checked);
}

// Two records, colour first: applied in that order, the new text doesn't appear in the previous
// status's colour.
void QueueStatus(const RozoziZIRequest& request, const std::wstring& text, uint32_t color) {
  RozoziZIUpdate colour;
  colour.kind = kRozoziZISetTextColor;
  colour.control = player_setup::core::setup_form::kLRozoziZIStatus;
  colour.color = color;
  WorkerPlatform().QueueUpdate(request, std::move(colour));
  QueueSetText(request, player_setup::core::setup_form::kLRozoziZIStatus, text);
}

// The explicit std::wstring picks the overload above, which does the queueing.
void QueueStatus(const RozoziZIRequest& request, const player::platform::KeyedText& text, uint32_t color) {
  QueueStatus(request, std::wstring(Text(request, text)), color);
}

void QueueProgress(const RozoziZIRequest& request, int percent) { WorkerPlatform().QueueProgress(request, percent); }

}  // namespace player_core
