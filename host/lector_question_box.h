// A voice-over job's yes or no question in the form user interface's message box: asked
// once the box is free, answered by its buttons or Escape, and answered no when the box
// stops showing it or the job gives up. Main thread only.
#pragma once

#include <string>

#include "host/lector_confirmation.h"
#include "host/shared_fmx_ui.h"

namespace tl {

class LectorQuestionBox {
 public:
  LectorQuestionBox(SharedFmxUi& ui, LectorConfirmation& confirmation) : ui_(ui), confirmation_(confirmation) {}

  // Once per frame-loop pass.
  void Poll();
  // The message box acted (a control's name) or was closed by Escape (empty name): a shown
  // question gets its answer, yes only for "ConfirmAccept". The caller closes the box.
  void Closed(const std::string& control);
  bool open() const { return open_; }

 private:
  bool Showing() const;

  SharedFmxUi& ui_;
  LectorConfirmation& confirmation_;
  bool open_ = false;
  std::wstring question_;
};

}  // namespace tl
