/*
 * Checks the password dialog's decisions as plain values, without a form or a file. A table runs
 * Accept in Set mode, where password and repeat must match, and in Open mode, where the encoded
 * password must equal the expected one and the repeat is ignored. Cancel is then checked for its
 * closing result and for the input pair that raises showPassOk.
 */
#include "core/password_dialog_controller.h"

#include <gtest/gtest.h>

#include "core/legacy_password.h"

namespace {

using player_core::PasswordDialogController;
using player_core::PasswordDialogDecision;
using player_core::PasswordDialogMode;

PasswordDialogDecision StayOpen() { return {0, true, false, ""}; }
PasswordDialogDecision Accepted(const std::string& password) { return {1, false, false, password}; }

TEST(PasswordDialogController, AcceptInBothModes) {
  struct Case {
    PasswordDialogMode mode;
    std::string expected;
    std::wstring password, repeat;
    PasswordDialogDecision want;
  } cases[] = {
      {PasswordDialogMode::Set, "", L"tajne", L"tajne", Accepted("tajne")},
      {PasswordDialogMode::Set, "", L"tajne", L"Tajne", StayOpen()},
      {PasswordDialogMode::Set, "", L"", L"", Accepted("")},
      {PasswordDialogMode::Set, "", L"", L"x", StayOpen()},
      {PasswordDialogMode::Set, "", L"x", L"", StayOpen()},
      {PasswordDialogMode::Set, "", L"zażółć", L"zażółć", Accepted("za\xBF\xF3\xB3\xE6")},
      {PasswordDialogMode::Open, "tajne", L"tajne", L"ignored", Accepted("tajne")},
      {PasswordDialogMode::Open, "tajne", L"tajn", L"", StayOpen()},
      {PasswordDialogMode::Open, "tajne", L"", L"", StayOpen()},
      {PasswordDialogMode::Open, "12345678", L"123456789", L"", Accepted("12345678")},  // stored as 8 bytes
  };
  for (const auto& c : cases) {
    std::string encoded;
    ASSERT_TRUE(player_core::EncodeLegacyPassword(c.password, &encoded));
    const PasswordDialogController controller(c.mode, c.expected);
    // Accept compares the encoded bytes handed to it, so L"123456789" passes against "12345678"
    // once the encoding has cut it to eight bytes.
    EXPECT_EQ(controller.Accept(c.password, c.repeat, encoded), c.want) << c.password << L"|" << c.repeat;
  }
}

TEST(PasswordDialogController, CancelAlwaysClosesAndClears) {
  const PasswordDialogController controller(PasswordDialogMode::Open, "x");
  EXPECT_EQ(controller.Cancel(L"a", L"b"), (PasswordDialogDecision{2, true, false, ""}));
  EXPECT_EQ(controller.Cancel(L"mopir", L"mopirex"), (PasswordDialogDecision{2, true, true, ""}));
  // The pair has to match exactly: a capital letter or one trailing space leaves showPassOk false.
  EXPECT_FALSE(controller.Cancel(L"Mopir", L"mopirex").showPassOk);
  EXPECT_FALSE(controller.Cancel(L"mopir", L"mopirex ").showPassOk);
}

}  // namespace
