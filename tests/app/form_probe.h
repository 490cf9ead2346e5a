// The program's controls found by their form node names, as its test probe lists them: every
// program a TolvaneHome starts writes the probe file into that home, and the functions below
// find it through any window of the program. A node is searched in all the program's windows
// (the main window, the form windows, the message box, the popup menus, whose rows are named
// after their menu items), so `window` only says which program is meant. A program run inside
// the test's own process writes it where the test's TOLVANE_TEST_PROBE names, set before the run.
//
//   test::ClickNode(window, "BtOpen");              // the bottom panel's open button
//   test::ClickNode(window, "MLastOpen");           // a row of the menu that opened
//   const auto shot = test::ShootNode(settings, "LRozoziZIStatus");
//
// Every wait is bounded only against a hang; a function that gives up answers false or
// nullopt.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/tolvane_program.h"

namespace test {

struct ProbedNode {
  std::string window;   // the X window that shows it, as xdotool names windows
  WindowGeometry area;  // in that window's coordinates
  bool shown = false;   // false: not on the screen yet (a sliding panel away or on its way)
  std::string text;     // what it holds (a label's text, an edit field's), empty when nothing
  bool checked = false;  // a check box or radio button that is checked
};

// The node of that name as the program lists it now: the last shown listing of that name, else
// the last one; nullopt when it is not listed (hidden, or on a tab page not chosen).
std::optional<ProbedNode> FindNode(const std::string& window, const std::string& node);
// The text the node holds now (empty when none), also while it is not on the screen (a sliding
// panel away); nullopt when it is not listed.
std::optional<std::string> NodeText(const std::string& window, const std::string& node);
// True when the panel that slides in under the pointer, named by its root object, is all the
// way out and no longer drawn ("PanelBottomMenu", "PanelTopMenu").
bool PanelAway(const std::string& window, const std::string& root);
// True when the node is listed and shown now.
bool NodeShown(const std::string& window, const std::string& node);
// The names of the nodes shown now that begin with `prefix`, in the order listed (a menu's rows
// from the top).
std::vector<std::string> ShownNodesNamed(const std::string& window, const std::string& prefix);
// The windows the program lists now (the main window, the form windows, the popup menus), as
// xdotool names windows.
std::vector<std::string> ProbedWindows(const std::string& window);
// Every node shown now, with its name, in the order listed.
std::vector<std::pair<std::string, ProbedNode>> ShownNodes(const std::string& window);
// When a form, panel or popup menu, named by its root object, was first drawn shown, and the
// last key press or click before it, both in the program's milliseconds (SDL's clock; the
// input 0 when there was none); nullopt while it never showed.
struct FirstShown {
  std::string window;
  long long inputMs = 0;
  long long shownMs = 0;
};
std::optional<FirstShown> FirstShownOf(const std::string& window, const std::string& root);
// The texts the program's status line came to show, oldest first (the latest few), each
// showing once: also a text shown only for a moment between two looks of a busy test.
std::vector<std::string> StatusTexts(const std::string& window);
// True once the status line has shown exactly `text`.
bool StatusShowed(const std::string& window, const std::string& text);

// The media open in the program, as its last pass saw it: the path, the time in whole tenths
// of a second, the length (-1 while unknown) and whether it plays; an empty path with nothing
// open. nullopt before the program's first listing.
struct ProbedMedia {
  std::string path;
  long long timeMs = 0;
  long long lengthMs = 0;
  bool playing = false;
  // The time the panels show: a seek's or a resume's target while one is under way.
  long long shownMs = 0;
};
std::optional<ProbedMedia> MediaOf(const std::string& window);
// The name the program's title bar shows now (empty with nothing open); nullopt before the
// program's first listing.
std::optional<std::string> TitleOf(const std::string& window);
// Whether the program lists `media` (a path) as the open media now; and as playing past `ms`
// of it.
bool ShowsMedia(const std::string& window, const std::string& media);
bool PlaysMediaPast(const std::string& window, const std::string& media, long long ms);
// Waits until the program plays a media past `timeMs` of it; false when it never does.
bool WaitForPlayedPast(const std::string& window, long long timeMs);
// The subtitle images the program's picture shows, as its last pass saw them; nullopt before
// its first listing.
std::optional<int> SubtitleImagesOf(const std::string& window);
// The tallest of those images in its own pixels (0 while none shows); nullopt before the
// program's first listing.
std::optional<int> SubtitleHeightOf(const std::string& window);
// Waits until the program has played `ms` more of its media than where it stood at the call
// (at its first listing of one, when none was open yet).
bool WaitForPlayedOn(const std::string& window, long long ms);
// True when for `span` from now the program runs (`running`) and the media it lists open stays
// `path` or none: nothing after it opens.
bool StaysOpen(const std::string& window, const std::string& path, const std::function<bool()>& running,
               std::chrono::milliseconds span);

// Waits until the node is shown.
std::optional<ProbedNode> WaitForNode(const std::string& window, const std::string& node);

// Moves the pointer to the node's middle (a panel that slides in under the pointer wakes, as a
// user's pointer wakes it) and waits until the node is shown there, still.
std::optional<ProbedNode> PointAtNode(const std::string& window, const std::string& node);
// PointAtNode, then a click of that mouse button there.
bool ClickNode(const std::string& window, const std::string& node, int button = 1);
// One try without waiting, for a node that may go again before a busy machine clicks it (a
// status line): clicks its middle when it is shown now in a window shown now; false, with
// nothing done, otherwise.
bool ClickNodeNow(const std::string& window, const std::string& node, int button = 1);
// A click of that mouse button in the middle of the window (on the picture), where the
// right button opens the media menu.
void ClickWindowMiddle(const std::string& window, int button = 3);
// The pointer moved to `fraction` of the timeline's width in two steps, as a motion inside the
// window wakes the panels and the hover; false, with nothing done, while it is not shown.
bool PointAtTimelineNow(const std::string& window, double fraction);

// Waits until the program turns the keys typed in that window into text for its focused edit
// field: keys typed before that are lost, as a user's are.
bool WaitForTyping(const std::string& window);

// After F3: waits for the address dialog, gives it the focus and waits until it takes typing;
// false when it never comes.
bool UrlDialogTakesTyping();

// Where the node lies on the screen while it is shown; nullopt when it is not shown now.
std::optional<WindowGeometry> NodeOnScreen(const std::string& window, const std::string& node);
// A screenshot of the node's area while it is shown; nullopt when it is not shown now.
std::optional<Screenshot> ShootNode(const std::string& window, const std::string& node);
// The window's inside (the area the program draws) on the screen.
WindowGeometry ClientArea(const std::string& window);

// True once the text of the bottom panel's time label has changed that many times, as the
// program holds it: the label itself, which shows a seek's or a resume's target while one is
// under way. Read the media's time (MediaOf) where the time played is meant.
bool TimeLabelMovesOn(const std::string& window, int times = 1);

}  // namespace test
