// The decisions behind the URL dialog: trimming what the user typed, judging whether it
// names something playable, normalising it and keeping the history of the last ten
// locations, newest first. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/open_url_host.h"

namespace player_core {

enum class OpenUrlAction : int32_t {
  None = 0,
  Open = 1,     // "BtPlay"
  Enqueue = 2,  // "BtEnqueue"
};

enum class OpenUrlStatus : int32_t {
  Accepted = 0,       // also with no action
  Empty = 1,          // nothing left after trimming
  NotPlayable = 2,    // neither a media location URI nor an existing file
  NotNormalized = 3,  // the location could not be normalised
};

struct OpenUrlSubmitResult {
  OpenUrlAction action = OpenUrlAction::None;  // echoed
  OpenUrlStatus status = OpenUrlStatus::Accepted;
  std::wstring location;        // normalised; only when accepted
  bool open = false;            // the caller must now carry out the action with `location`
  bool historyChanged = false;  // show and save the history again

  bool operator==(const OpenUrlSubmitResult&) const = default;
};

class OpenUrlController {
 public:
  static constexpr size_t kHistoryLimit = 10;

  // Both are borrowed and must outlive the controller; `history` is the settings
  // record's, newest first.
  OpenUrlController(OpenUrlHost& host, std::vector<std::wstring>& history);

  // Without the leading and trailing space, tab, line feed, vertical tab, form feed and
  // carriage return (the C library's spaces in its default locale); inner text kept.
  static std::wstring Trim(std::wstring_view text);
  // Untrimmed: a media location URI or an existing file.
  bool IsUsableLocation(std::wstring_view text) const;
  // The trimmed text when usable, else empty.
  std::wstring ClipboardLocation(std::wstring_view text) const;
  // False for a null out or a row outside the history.
  bool SelectHistoryRow(int row, std::wstring* out) const;
  // True when the history held anything.
  bool ClearHistory();
  // On acceptance the location moves to the front of the history, once, and the history
  // keeps its newest ten.
  OpenUrlSubmitResult Submit(std::wstring_view text, OpenUrlAction action);

 private:
  OpenUrlHost& host_;
  std::vector<std::wstring>& history_;
};

}  // namespace player_core
