// The objects of the message form file (forms/GenericMessage.fmx, root object
// "GenericMessage") that the message box addresses by name. tests/assets checks the table
// against the committed file.
#pragma once

#include <string_view>

namespace tl::message_form {

inline constexpr char kGenericMessage[] = "GenericMessage";
inline constexpr char kMessageText[] = "MessageText";
inline constexpr char kConfirmAccept[] = "ConfirmAccept";
inline constexpr char kConfirmCancel[] = "ConfirmCancel";
inline constexpr std::string_view kMessageNodes[] = {kMessageText, kConfirmAccept, kConfirmCancel};

}  // namespace tl::message_form
