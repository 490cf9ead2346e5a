/*
 * Checks the logic behind opening an address: trimming the text, accepting or refusing it, keeping
 * a history of accepted addresses and filtering the clipboard. The fixture joins a controller to a
 * fake host and to a history vector that the controller changes in place, so tests can both
 * prepare and inspect the history directly. A submitted text is trimmed, tested as an address or
 * an existing file, normalised, and then put at the front of the history. The fake's log of
 * questions shows which of these steps ran and with what text.
 */
#include "core/open_url_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using player_core::OpenUrlAction;
using player_core::OpenUrlController;
using player_core::OpenUrlStatus;
using player_core::OpenUrlSubmitResult;

// A scheme of two letters or more makes a network address; files exist when listed;
// normalising marks the text and fails for listed texts. Every question is recorded.
struct FakeUrlHost final : player_core::OpenUrlHost {
  // The colon must be at index 2 or later, so http: counts as an address but a single letter such
  // as c: does not.
  bool IsMediaLocationUri(std::wstring_view text) const override {
    asked.push_back(L"uri:" + std::wstring(text));
    const size_t colon = text.find(L':');
    return colon != std::wstring_view::npos && colon >= 2;
  }
  bool IsExistingFile(std::wstring_view path) const override {
    asked.push_back(L"file:" + std::wstring(path));
    return files.count(std::wstring(path)) > 0;
  }
  // The #n mark shows whether a later value is the normalised text or the raw input. On failure
  // the output is left untouched.
  bool NormalizeMediaLocation(std::wstring_view text, std::wstring* out) const override {
    asked.push_back(L"normalize:" + std::wstring(text));
    if (unnormalizable.count(std::wstring(text)) > 0) return false;
    *out = std::wstring(text) + L"#n";
    return true;
  }

  std::set<std::wstring> files;
  std::set<std::wstring> unnormalizable;
  mutable std::vector<std::wstring> asked;
};

class OpenUrlControllerTest : public ::testing::Test {
 protected:
  // The controller is built from host and history, so both are declared before it; members are
  // initialised in the order of declaration.
  FakeUrlHost host;
  std::vector<std::wstring> history;
  OpenUrlController controller{host, history};
};

TEST_F(OpenUrlControllerTest, TrimRemovesOnlyTheCLibrarySpacesAtTheEnds) {
  struct Case {
    std::wstring text;
    std::wstring want;
  } cases[] = {
      {L"", L""},
      {L" \t\n\v\f\r", L""},
      {L"  http://a/b c \n", L"http://a/b c"},
      {L"\r\nx\t", L"x"},
      // Spaces beyond ASCII are kept, as in the C library's default locale.
      {L"\u00A0x\u3000", L"\u00A0x\u3000"},
      {L"a  b", L"a  b"},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenUrlController::Trim(c.text), c.want);
}

// The rows follow the order of the checks: a missing action wins over any text, then come blank
// text, text that is neither address nor file, and failed normalisation. The result carries the
// requested action even when the text is refused.
TEST_F(OpenUrlControllerTest, SubmitStatuses) {
  host.files = {L"/media/film.mkv"};
  // The colon at index 4 lets this text pass as an address, so the refusal can come just from
  // normalisation.
  host.unnormalizable = {L"rtsp://broken"};
  struct Case {
    const wchar_t* what;
    std::wstring text;
    OpenUrlAction action;
    OpenUrlSubmitResult want;
  } cases[] = {
      {L"no action, even for a good address", L"http://a", OpenUrlAction::None, {OpenUrlAction::None}},
      {L"blank", L"   ", OpenUrlAction::Open, {OpenUrlAction::Open, OpenUrlStatus::Empty}},
      {L"empty", L"", OpenUrlAction::Enqueue, {OpenUrlAction::Enqueue, OpenUrlStatus::Empty}},
      {L"neither address nor file", L"/media/none.mkv", OpenUrlAction::Open,
       {OpenUrlAction::Open, OpenUrlStatus::NotPlayable}},
      {L"normalisation fails", L"rtsp://broken", OpenUrlAction::Open,
       {OpenUrlAction::Open, OpenUrlStatus::NotNormalized}},
      {L"a network address", L"  http://a/b\n", OpenUrlAction::Open,
       {OpenUrlAction::Open, OpenUrlStatus::Accepted, L"http://a/b#n", true, true}},
      {L"an existing file", L"/media/film.mkv", OpenUrlAction::Enqueue,
       {OpenUrlAction::Enqueue, OpenUrlStatus::Accepted, L"/media/film.mkv#n", true, true}},
  };
  for (const auto& c : cases) {
    // Each row starts from the same single entry, so a refused text that altered the history would
    // show up below.
    history = {L"old"};
    EXPECT_EQ(controller.Submit(c.text, c.action), c.want) << c.what;
    if (!c.want.historyChanged) {
      EXPECT_EQ(history, std::vector<std::wstring>{L"old"}) << c.what;
    }
  }
  // The tests see the trimmed text.
  host.asked.clear();
  controller.Submit(L"  http://a/b\n", OpenUrlAction::Open);
  // Once the text counts as an address, the host is not asked about a file: the log has no "file:"
  // question.
  EXPECT_EQ(host.asked, (std::vector<std::wstring>{L"uri:http://a/b", L"normalize:http://a/b"}));
  EXPECT_EQ(history.front(), L"http://a/b#n");
}

TEST_F(OpenUrlControllerTest, HistoryKeepsTheNewestTenOnce) {
  for (int i = 0; i < 10; ++i) controller.Submit(L"http://h/" + std::to_wstring(i), OpenUrlAction::Open);
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history.front(), L"http://h/9#n");
  EXPECT_EQ(history.back(), L"http://h/0#n");

  // The third entry moves to the front without a copy.
  controller.Submit(L"http://h/7", OpenUrlAction::Enqueue);
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history[0], L"http://h/7#n");
  EXPECT_EQ(history[1], L"http://h/9#n");
  EXPECT_EQ(history[2], L"http://h/8#n");
  EXPECT_EQ(std::count(history.begin(), history.end(), L"http://h/7#n"), 1);

  // An eleventh distinct address drops the oldest.
  controller.Submit(L"http://h/new", OpenUrlAction::Open);
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history.front(), L"http://h/new#n");
  // Entry 0 was last and falls out. Moving 7 to the front earlier did not change the order of the
  // others, so 1 is now the oldest.
  EXPECT_EQ(history.back(), L"http://h/1#n");

  // A history that came from a hand-edited file with copies and more than ten entries
  // is tidied by the next accepted address.
  history = std::vector<std::wstring>(14, L"http://h/x#n");
  controller.Submit(L"http://h/x", OpenUrlAction::Open);
  EXPECT_EQ(history, std::vector<std::wstring>{L"http://h/x#n"});
}

// Clearing reports whether there was anything to clear, so an empty history gives false and a
// filled one true.
TEST_F(OpenUrlControllerTest, HistoryRowsAndClearing) {
  EXPECT_FALSE(controller.ClearHistory());
  for (int i = 0; i < 10; ++i) history.push_back(L"u" + std::to_wstring(i));
  std::wstring out = L"unchanged";
  EXPECT_TRUE(controller.SelectHistoryRow(9, &out));
  EXPECT_EQ(out, L"u9");
  out = L"unchanged";
  // Ten rows have the indexes 0 to 9. An index outside them returns false and leaves the output as
  // it was.
  EXPECT_FALSE(controller.SelectHistoryRow(10, &out));
  EXPECT_FALSE(controller.SelectHistoryRow(-1, &out));
  EXPECT_EQ(out, L"unchanged");
  // Row 0 exists here, so the false result comes from the null output pointer.
  EXPECT_FALSE(controller.SelectHistoryRow(0, nullptr));
  EXPECT_TRUE(controller.ClearHistory());
  EXPECT_TRUE(history.empty());
}

// IsUsableLocation judges the text exactly as given, while ClipboardLocation trims it first and
// returns an empty string when the rest is not usable.
TEST_F(OpenUrlControllerTest, UsableAndClipboardLocations) {
  host.files = {L"/media/film.mkv", L" /media/spaced.mkv"};
  EXPECT_FALSE(controller.IsUsableLocation(L""));
  EXPECT_TRUE(controller.IsUsableLocation(L"http://a"));
  EXPECT_TRUE(controller.IsUsableLocation(L"/media/film.mkv"));
  EXPECT_TRUE(controller.IsUsableLocation(L" /media/spaced.mkv"));  // not trimmed
  EXPECT_FALSE(controller.IsUsableLocation(L"/media/none.mkv"));

  // The result has no #n mark: clipboard text is trimmed but not normalised.
  EXPECT_EQ(controller.ClipboardLocation(L"\n http://a \t"), L"http://a");
  // The listed file name begins with a space. Trimming removes it, and the remaining path is not a
  // known file.
  EXPECT_EQ(controller.ClipboardLocation(L" /media/spaced.mkv"), L"");  // trimmed first
  EXPECT_EQ(controller.ClipboardLocation(L"  "), L"");
  EXPECT_EQ(controller.ClipboardLocation(L"just words"), L"");
}

}  // namespace
