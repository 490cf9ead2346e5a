/*
 * Moves a waiting job's question into the shared message box and sends back the answer, with open_
 * marking a question still owed one.
 */
#include "host/lector_question_box.h"

#include "form/node_access.h"
#include "host/message_form_names.h"

namespace tl {


bool LectorQuestionBox::Showing() const {
  std::wstring shown;
  // Comparing the text tells this question from another message in the same box.
  return ui_.messageVisible() && ui_.messageScene() != nullptr &&
         ui::fmx::get_node_text(ui_.messageScene(), message_form::kMessageText, &shown) && shown == question_;
}

void LectorQuestionBox::Poll() {
  if (open_ && (!Showing() || !confirmation_.Pending())) {
    // Another message took the box, or the job gave up: the question ends with no.
    if (Showing()) ui_.closeMessage();
    confirmation_.Answer(false);
    open_ = false;
  }
  // While the box is busy the question stays untaken and its job keeps waiting.
  if (open_ || ui_.messageVisible()) return;
  if (auto question = confirmation_.TakeRequest()) {
    question_ = std::move(*question);
    ui_.showMessage(question_, true);
    open_ = true;
  }
}

void LectorQuestionBox::Closed(const std::string& control) {
  if (!open_) return;
  confirmation_.Answer(control == message_form::kConfirmAccept);
  open_ = false;
}

}  // namespace tl
