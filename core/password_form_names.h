// The objects of the password form file (fmx/UnitPassword.fmx, root object "PasswordDlg")
// that the program addresses by name: the two password fields, the confirmation's label and
// mark, and the buttons. tests/assets checks the table against the committed file.
#pragma once

#include <string_view>

namespace player_core::password_form {

inline constexpr char kPasswordForm[] = "PasswordDlg";
inline constexpr char kPassword[] = "Password";
inline constexpr char kRetypePass[] = "RetypePass";
inline constexpr char kLRetypePass[] = "LRetypePass";
inline constexpr char kPassOK[] = "PassOK";
inline constexpr char kBtOK[] = "BtOK";
inline constexpr char kBtCancel[] = "BtCancel";
inline constexpr std::string_view kPasswordFormNodes[] = {
    kPassword, kRetypePass, kLRetypePass, kPassOK, kBtOK, kBtCancel,
};

}  // namespace player_core::password_form
