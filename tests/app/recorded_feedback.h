// The root's feedback recorded: the texts in their own lists, the wake-ups counted and the
// saves by name in `calls`, in order with whatever else a test records there.
#pragma once

#include <string>
#include <vector>

#include "app/root_feedback.h"

namespace test {

class RecordedFeedback : public tl::app::RootFeedback {
 public:
  std::vector<std::wstring> statuses;
  std::vector<std::wstring> messages;
  std::vector<std::string> calls;
  int wakes = 0;

  void ShowStatus(const std::wstring& text) override { statuses.push_back(text); }
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
  void WakePanels() override { ++wakes; }
  void SaveWithStatus() override { calls.push_back("save"); }
};

}  // namespace test
