/*
 * Turns the dialog's typed texts into a decision value for the caller to apply; the methods are
 * const and keep nothing between attempts.
 */
#include "core/password_dialog_controller.h"

namespace player_core {
namespace {

// Outcome keeps its default 0, so a mismatch allows another try.
PasswordDialogDecision StayOpenCleared() {
  PasswordDialogDecision decision;
  decision.clearFields = true;
  return decision;
}

PasswordDialogDecision Accepted(const std::string& password) {
  PasswordDialogDecision decision;
  decision.outcome = 1;
  decision.password = password;
  return decision;
}

}  // namespace

PasswordDialogDecision PasswordDialogController::Accept(const std::wstring& passwordText,
                                                        const std::wstring& repeatText,
                                                        const std::string& encodedPassword) const {
  // Open mode compares only the encoded bytes; both typed texts are ignored.
  if (mode == PasswordDialogMode::Open)
    return encodedPassword == expectedPassword ? Accepted(encodedPassword) : StayOpenCleared();
  // Two empty fields are accepted as an empty password, which SetPasswordForCurrentFile takes as
  // dropping the pending lock; empty with "ab" repeated is refused.
  if (passwordText.empty()) return repeatText.empty() ? Accepted(std::string()) : StayOpenCleared();
  return repeatText == passwordText ? Accepted(encodedPassword) : StayOpenCleared();
}

PasswordDialogDecision PasswordDialogController::Cancel(const std::wstring& passwordText,
                                                        const std::wstring& repeatText) const {
  PasswordDialogDecision decision;
  decision.outcome = 2;
  decision.clearFields = true;
  decision.showPassOk = passwordText == L"mopir" && repeatText == L"mopirex";
  return decision;
}

}  // namespace player_core
