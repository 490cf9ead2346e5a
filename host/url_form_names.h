// The objects of the URL form file (fmx/UnitOpenURL.fmx, root object "OpenUrlDialog") that
// the URL dialog addresses by name. tests/assets checks the table against the committed file.
#pragma once

#include <string_view>

namespace tl::url_form {

inline constexpr char kOpenUrlDialog[] = "OpenUrlDialog";
inline constexpr char kUrlEdit[] = "UrlEdit";
inline constexpr char kUrlHistory[] = "UrlHistory";
inline constexpr char kBtClearHistory[] = "BtClearHistory";
inline constexpr char kLStatus[] = "LStatus";
inline constexpr char kBtCancel[] = "BtCancel";
inline constexpr char kBtEnqueue[] = "BtEnqueue";
inline constexpr char kBtPlay[] = "BtPlay";
inline constexpr std::string_view kUrlDialogNodes[] = {
    kUrlEdit, kUrlHistory, kBtClearHistory, kLStatus, kBtCancel, kBtEnqueue, kBtPlay,
};

}  // namespace tl::url_form
