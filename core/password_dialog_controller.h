// The validation of one password dialog: choosing a password for the playing file (set
// mode) or entering the password of a locked file (open mode).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace player_core {

enum class PasswordDialogMode : int32_t { Set = 0, Open = 1 };

struct PasswordDialogDecision {
  int32_t outcome = 0;       // 0 stay open, 1 accepted, 2 cancelled
  bool clearFields = false;  // empty both fields and focus "Password"
  bool showPassOk = false;   // make "PassOK" visible
  std::string password;      // the accepted password, Windows-1250 bytes (may be empty in set mode)
  bool operator==(const PasswordDialogDecision&) const = default;
};

class PasswordDialogController {
 public:
  // `expectedPassword`: in open mode the password stored in the file; empty in set mode.
  PasswordDialogController(PasswordDialogMode mode, std::string expectedPassword)
      : mode(mode), expectedPassword(std::move(expectedPassword)) {}

  // `encodedPassword` is the password text as EncodeLegacyPassword made it.
  PasswordDialogDecision Accept(const std::wstring& passwordText, const std::wstring& repeatText,
                                const std::string& encodedPassword) const;
  PasswordDialogDecision Cancel(const std::wstring& passwordText, const std::wstring& repeatText) const;

  PasswordDialogMode mode;
  std::string expectedPassword;
};

}  // namespace player_core
