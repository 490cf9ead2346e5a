/*
 * Lets a test see and work the program's windows from outside. The running program lists its
 * nodes, windows, media and messages in a text file; a window id leads to a process id, that
 * process's environment names the file, and the readers here parse its lines. The plain readers
 * take one look and return nothing or false when the file cannot be found, while the waiting
 * functions repeat such looks until a condition holds. Pointer actions join a node's place in the
 * listing with the window's place from xwininfo and go out through xdotool.
 */
#include "tests/app/form_probe.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace test {
namespace {

// The equals sign belongs to the prefix, so a longer variable name that begins the same way does
// not match.
constexpr char kProbeVariable[] = "TOLVANE_TEST_PROBE=";

// The process id of the program that shows the window; empty when it cannot be told.
std::string ProcessOf(const std::string& window) {
  const std::string pid = RunProcess({"xdotool", "getwindowpid", window}).output;
  // Without a newline find gives npos, and substr then keeps the whole output.
  return pid.substr(0, pid.find('\n'));
}

// The probe file of that process: named in its environment. A program run inside this test
// process was given it after the process began, which its /proc listing does not show.
std::filesystem::path ProbeFileOfProcess(const std::string& pid) {
  if (pid.empty()) return {};
  if (pid == std::to_string(getpid())) {
    const char* named = std::getenv("TOLVANE_TEST_PROBE");
    return named ? std::filesystem::path(named) : std::filesystem::path();
  }
  const std::string environment = ReadAll("/proc/" + pid + "/environ");
  // The entries are parted by zero bytes. For "A=1", a zero byte and the probe entry, the first
  // end is 3, the next entry starts at 4, and the 19 characters of the prefix are cut off to leave
  // the path. A last entry without a zero byte ends the loop through npos.
  for (size_t at = 0; at < environment.size();) {
    const size_t end = environment.find('\0', at);
    const std::string entry = environment.substr(at, end - at);
    if (entry.rfind(kProbeVariable, 0) == 0) return entry.substr(sizeof kProbeVariable - 1);
    at = end == std::string::npos ? environment.size() : end + 1;
  }
  return {};
}

// The probe file of the program that shows the window.
std::filesystem::path ProbeFileOf(const std::string& window) { return ProbeFileOfProcess(ProcessOf(window)); }

// The fields after the kind and the process id of the first line of that kind the program
// that shows the window listed (an earlier program in the same home may have left its own).
std::optional<std::istringstream> ProgramLineOf(const std::string& window, const std::string& kind) {
  const std::string pid = ProcessOf(window);
  const std::filesystem::path file = ProbeFileOfProcess(pid);
  if (file.empty()) return std::nullopt;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string listed_kind, process;
    // The stream is handed back just after the process id, so the caller reads on with the first
    // field of its own.
    if ((fields >> listed_kind >> process) && listed_kind == kind && process == pid) return fields;
  }
  return std::nullopt;
}

// Every node line of the probe file, with its name and the text line after it.
std::vector<std::pair<std::string, ProbedNode>> Listing(const std::filesystem::path& file) {
  // The order of the lines matters: a "checked" or "text" line counts only for the node line
  // before it, and only if window and name agree. Lines of other kinds are skipped without ending
  // that link.
  std::vector<std::pair<std::string, ProbedNode>> nodes;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("checked ", 0) == 0 && !nodes.empty()) {
      auto& [lastName, last] = nodes.back();
      // The whole line is compared, so a name that merely begins the same does not count.
      last.checked = last.checked || line == "checked " + last.window + " " + lastName;
      continue;
    }
    if (line.rfind("text ", 0) == 0 && !nodes.empty()) {
      // In "text 42 LabelTime", a tab and "0:05", the window id starts at 5, the name at 8 and the
      // tab stands at 17. The id is then 8 - 6 = 2 characters long. If the space is missing, npos
      // + 1 wraps to 0, which the next check catches. The tab ends the name because names and
      // texts may hold spaces.
      const size_t name = line.find(' ', 5) + 1;
      const size_t tab = line.find('\t', name);
      if (name == 0 || tab == std::string::npos) continue;
      auto& [lastName, last] = nodes.back();
      if (line.compare(5, name - 6, last.window) == 0 && line.compare(name, tab - name, lastName) == 0) {
        last.text = line.substr(tab + 1);
      }
      continue;
    }
    std::istringstream fields(line);
    std::string kind, name;
    int shown = 0;
    ProbedNode node;
    if (!(fields >> kind >> node.window >> shown >> node.area.x >> node.area.y >> node.area.width >>
          node.area.height) ||
        kind != "node") {
      continue;
    }
    // The rest of the line is the name, spaces included.
    std::getline(fields >> std::ws, name);
    node.shown = shown != 0;
    nodes.emplace_back(name, node);
  }
  return nodes;
}

// The same name can be listed more than once. A later entry replaces an earlier one, except that a
// hidden one never replaces a shown one. So the last shown entry wins, and a hidden one is
// returned only if none is shown.
std::optional<ProbedNode> FindIn(const std::filesystem::path& file, const std::string& name) {
  std::optional<ProbedNode> found;
  for (const auto& [listed, node] : Listing(file)) {
    if (listed == name && !(found && found->shown && !node.shown)) found = node;
  }
  return found;
}

bool SameArea(const WindowGeometry& a, const WindowGeometry& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The window's inside on the screen, and whether the window system shows it yet.
struct Client {
  WindowGeometry area;
  bool viewable = false;
};
// A line that does not fit a pattern leaves its number untouched, so the patterns can all be tried
// on each line. The leading space in a pattern skips any indent. If xwininfo tells nothing about
// the window, viewable stays false.
Client ClientOf(const std::string& window) {
  Client c;
  std::istringstream lines(RunProcess({"xwininfo", "-id", window}).output);
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), " Absolute upper-left X: %d", &c.area.x);
    std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &c.area.y);
    std::sscanf(line.c_str(), " Width: %d", &c.area.width);
    std::sscanf(line.c_str(), " Height: %d", &c.area.height);
    c.viewable = c.viewable || line.find("IsViewable") != std::string::npos;
  }
  return c;
}

}  // namespace

// A node that is listed but hidden is found too; callers that need it on the screen must check
// shown.
std::optional<ProbedNode> FindNode(const std::string& window, const std::string& node) {
  const std::filesystem::path file = ProbeFileOf(window);
  if (file.empty()) return std::nullopt;
  return FindIn(file, node);
}

std::vector<std::string> ShownNodesNamed(const std::string& window, const std::string& prefix) {
  std::vector<std::string> names;
  const std::filesystem::path file = ProbeFileOf(window);
  if (file.empty()) return names;
  for (const auto& [name, node] : Listing(file)) {
    // Searching backwards from 0 can match only at the start, so this asks whether the name begins
    // with the prefix. An empty prefix takes in all shown nodes.
    if (node.shown && name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

std::vector<std::string> ProbedWindows(const std::string& window) {
  std::vector<std::string> windows;
  const std::filesystem::path file = ProbeFileOf(window);
  if (file.empty()) return windows;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, id;
    if (fields >> kind >> id && kind == "window") windows.push_back(id);
  }
  return windows;
}

std::vector<std::pair<std::string, ProbedNode>> ShownNodes(const std::string& window) {
  std::vector<std::pair<std::string, ProbedNode>> shown;
  const std::filesystem::path file = ProbeFileOf(window);
  if (file.empty()) return shown;
  // The temporary list lives until the loop ends, so its names can be moved out.
  for (auto& [name, node] : Listing(file)) {
    if (node.shown) shown.emplace_back(std::move(name), node);
  }
  return shown;
}

// Nothing means the node is not listed; an empty string means it is listed without a text.
std::optional<std::string> NodeText(const std::string& window, const std::string& node) {
  const auto found = FindNode(window, node);
  if (!found) return std::nullopt;
  return found->text;
}

// False also covers a probe file that could not be found, so it does not prove that the panel is
// still there.
bool PanelAway(const std::string& window, const std::string& root) {
  const std::filesystem::path file = ProbeFileOf(window);
  if (file.empty()) return false;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, id, name;
    if (fields >> kind >> id >> name && kind == "away" && name == root) return true;
  }
  return false;
}

bool NodeShown(const std::string& window, const std::string& node) {
  const auto found = FindNode(window, node);
  return found && found->shown;
}

// The first line for this root wins; later ones are not looked at. The name is read as the rest of
// the line, so a root with spaces in its name is found as well.
std::optional<FirstShown> FirstShownOf(const std::string& window, const std::string& root) {
  const std::filesystem::path file = ProbeFileOf(window);
  if (file.empty()) return std::nullopt;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, name;
    FirstShown first;
    if (!(fields >> kind >> first.window >> first.inputMs >> first.shownMs) || kind != "shown") continue;
    std::getline(fields >> std::ws, name);
    if (name == root) return first;
  }
  return std::nullopt;
}

// Texts come in the order they were listed, and a repeated one stays in the list each time.
std::vector<std::string> StatusTexts(const std::string& window) {
  std::vector<std::string> texts;
  const std::string pid = ProcessOf(window);
  const std::filesystem::path file = ProbeFileOfProcess(pid);
  if (file.empty()) return texts;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, process, text;
    long long ms = 0;
    // An earlier program in the same home may have left its own.
    if (!(fields >> kind >> process >> ms) || kind != "said" || process != pid) continue;
    std::getline(fields >> std::ws, text);
    texts.push_back(text);
  }
  return texts;
}

bool StatusShowed(const std::string& window, const std::string& text) {
  const std::vector<std::string> texts = StatusTexts(window);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The last "media" line of this process wins. A "shows" line changes only the shown time of the
// media before it: after "media 77 1200 5000 1 /m/a.mkv" and "shows 77 1160", timeMs is 1200 and
// shownMs 1160. Until such a line comes, shownMs equals timeMs.
std::optional<ProbedMedia> MediaOf(const std::string& window) {
  const std::string pid = ProcessOf(window);
  const std::filesystem::path file = ProbeFileOfProcess(pid);
  if (file.empty()) return std::nullopt;
  std::istringstream lines(ReadAll(file));
  std::optional<ProbedMedia> media;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, process;
    if (!(fields >> kind >> process) || process != pid) continue;
    // A "shows" line with no media before it falls through and is dropped by the kind check below.
    if (kind == "shows" && media) {
      fields >> media->shownMs;
      continue;
    }
    int playing = 0;
    ProbedMedia listed;
    if (kind != "media" || !(fields >> listed.timeMs >> listed.lengthMs >> playing)) continue;
    // One space parts the flag from the path, which may begin with a space of its own.
    if (fields.peek() == ' ') fields.get();
    std::getline(fields, listed.path);
    listed.playing = playing != 0;
    listed.shownMs = listed.timeMs;
    media = listed;
  }
  return media;
}

std::optional<int> SubtitleImagesOf(const std::string& window) {
  std::optional<std::istringstream> fields = ProgramLineOf(window, "subtitles");
  int images = 0;
  if (!fields || !(*fields >> images)) return std::nullopt;
  return images;
}

// The height is the second number of the line, so the image count must be read first to reach it.
std::optional<int> SubtitleHeightOf(const std::string& window) {
  std::optional<std::istringstream> fields = ProgramLineOf(window, "subtitles");
  int images = 0;
  int tallest = 0;
  if (!fields || !(*fields >> images >> tallest)) return std::nullopt;
  return tallest;
}

std::optional<std::string> TitleOf(const std::string& window) {
  const std::string pid = ProcessOf(window);
  const std::filesystem::path file = ProbeFileOfProcess(pid);
  if (file.empty()) return std::nullopt;
  std::istringstream lines(ReadAll(file));
  for (std::string line; std::getline(lines, line);) {
    // The process id is matched to its end: for process 12 the line must be exactly "title 12" or
    // go on with a space, so "title 123 Film" is not taken. The bare form is an empty title, which
    // differs from no title line at all.
    const std::string head = "title " + pid;
    if (line == head) return std::string();
    if (line.rfind(head + " ", 0) == 0) return line.substr(head.size() + 1);
  }
  return std::nullopt;
}

bool ShowsMedia(const std::string& window, const std::string& media) {
  const auto shown = MediaOf(window);
  return shown && shown->path == media;
}

// All of it is judged from one reading, so path, playing flag and time belong to the same moment.
bool PlaysMediaPast(const std::string& window, const std::string& media, long long ms) {
  const auto shown = MediaOf(window);
  return shown && shown->path == media && shown->playing && shown->timeMs > ms;
}

bool WaitForPlayedPast(const std::string& window, long long timeMs) {
  return WaitUntil([&] {
    const auto media = MediaOf(window);
    return media && !media->path.empty() && media->timeMs > timeMs;
  });
}

// No media or an empty path is accepted during the span. Only another path or the end of the
// program breaks the condition.
bool StaysOpen(const std::string& window, const std::string& path, const std::function<bool()>& running,
               std::chrono::milliseconds span) {
  return HoldsUntil(
      [&] {
        const auto media = MediaOf(window);
        return running() && (!media || media->path.empty() || media->path == path);
      },
      std::chrono::steady_clock::now() + span);
}

// The starting time is taken from the first reading that has a path, so the wait measures progress
// from now and not from the beginning of the film.
bool WaitForPlayedOn(const std::string& window, long long ms) {
  std::optional<ProbedMedia> now;
  if (!WaitUntil([&] { return (now = MediaOf(window)) && !now->path.empty(); })) return false;
  return WaitForPlayedPast(window, now->timeMs + ms);
}

// The file is looked up until it is found and then kept, so later polls only read it again and
// need not ask for the window's process each time.
std::optional<ProbedNode> WaitForNode(const std::string& window, const std::string& node) {
  std::filesystem::path file;
  if (!WaitUntil([&] { return !(file = ProbeFileOf(window)).empty(); })) return std::nullopt;
  std::optional<ProbedNode> found;
  if (!WaitUntil([&] { return (found = FindIn(file, node)) && found->shown; })) return std::nullopt;
  return found;
}

// Success takes at least two looks. The first sends the pointer and remembers where node and
// window were; a later one must find both unchanged and the node shown. If a panel is still
// sliding, each new place sends the pointer again, so it ends up on the node's final place.
std::optional<ProbedNode> PointAtNode(const std::string& window, const std::string& node) {
  std::filesystem::path file;
  if (!WaitUntil([&] { return !(file = ProbeFileOf(window)).empty(); })) return std::nullopt;
  // Where the pointer was sent: the node's place in its window and the window's on the screen.
  std::optional<ProbedNode> pointed;
  WindowGeometry pointedClient;
  std::optional<ProbedNode> found;
  const bool there = WaitUntil([&] {
    found = FindIn(file, node);
    if (!found) return false;
    // A window just made (a menu, a form) takes the pointer once the window system shows it.
    const Client client = ClientOf(found->window);
    if (!client.viewable) return false;
    const bool same = pointed && pointed->window == found->window && SameArea(pointed->area, found->area) &&
                      SameArea(pointedClient, client.area);
    // With the pointer already in place, a hidden node only makes the wait go on; the pointer is
    // not sent again.
    if (same) return found->shown;
    // The node's area is relative to its own window, which may be another one than the window
    // asked about, so the move names found->window.
    RunProcess({"xdotool", "mousemove", "--window", found->window,
                std::to_string(found->area.x + found->area.width / 2),
                std::to_string(found->area.y + found->area.height / 2)});
    pointed = found;
    pointedClient = client.area;
    return false;
  });
  if (!there) return std::nullopt;
  return found;
}

bool WaitForTyping(const std::string& window) {
  std::filesystem::path file;
  if (!WaitUntil([&] { return !(file = ProbeFileOf(window)).empty(); })) return false;
  // The space after the 1 closes the field, so a longer number that begins with 1 does not match.
  return WaitUntil([&] { return ReadAll(file).find("window " + window + " 1 ") != std::string::npos; });
}

bool UrlDialogTakesTyping() {
  std::vector<std::string> dialogs;
  if (!WaitUntil([&] { return !(dialogs = FindWindows("^Tolvane .+URL$", 0)).empty(); })) return false;
  // The dialog is activated before the wait, because the probe line is waited for only after the
  // window has been given the focus.
  RunProcess({"xdotool", "windowactivate", "--sync", dialogs.front()});
  return WaitForTyping(dialogs.front());
}

// The click goes to wherever the pointer is, so it is sent only after PointAtNode has seen the
// node at rest under it.
bool ClickNode(const std::string& window, const std::string& node, int button) {
  if (!PointAtNode(window, node)) return false;
  RunProcess({"xdotool", "click", std::to_string(button)});
  return true;
}

// One look and no waiting: a node that is hidden, or whose window is not viewable yet, gives
// false. Move and click share one xdotool run, so no second look comes between them.
bool ClickNodeNow(const std::string& window, const std::string& node, int button) {
  const auto found = FindNode(window, node);
  if (!found || !found->shown || !ClientOf(found->window).viewable) return false;
  RunProcess({"xdotool", "mousemove", "--window", found->window, std::to_string(found->area.x + found->area.width / 2),
              std::to_string(found->area.y + found->area.height / 2), "click", std::to_string(button)});
  return true;
}

WindowGeometry ClientArea(const std::string& window) { return ClientOf(window).area; }

void ClickWindowMiddle(const std::string& window, int button) {
  const WindowGeometry geometry = GeometryOf(window);
  RunProcess({"xdotool", "mousemove", "--window", window, std::to_string(geometry.width / 2),
              std::to_string(geometry.height / 2), "click", std::to_string(button)});
}

// For a slider at x 100 that is 400 wide, a fraction of 0.25 gives 200. The pointer goes to 199
// first, so that it really moves even if it already stood at 200.
bool PointAtTimelineNow(const std::string& window, double fraction) {
  const auto slider = NodeOnScreen(window, "SliderPos");
  if (!slider) return false;
  const int x = slider->x + static_cast<int>(fraction * slider->width);
  const int y = slider->y + slider->height / 2;
  RunProcess({"xdotool", "mousemove", std::to_string(x - 1), std::to_string(y)});
  RunProcess({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  return true;
}

// Adds the window's corner to the node's place: a node at 10 in a window at 300 lies at 310 on the
// screen. The node's own window is asked, as a menu or form has a corner of its own.
std::optional<WindowGeometry> NodeOnScreen(const std::string& window, const std::string& node) {
  const auto found = FindNode(window, node);
  if (!found || !found->shown) return std::nullopt;
  const WindowGeometry client = ClientArea(found->window);
  return WindowGeometry{client.x + found->area.x, client.y + found->area.y, found->area.width, found->area.height};
}

std::optional<Screenshot> ShootNode(const std::string& window, const std::string& node) {
  const auto area = NodeOnScreen(window, node);
  if (!area) return std::nullopt;
  return Shoot(*area);
}

// Each round waits for a text that differs from the one seen before it; an empty or missing label
// does not count as a change. A wait succeeds only with a text in hand, so reading shown in the
// next round is valid. With times at 0 a first non-empty label is enough.
bool TimeLabelMovesOn(const std::string& window, int times) {
  std::optional<std::string> shown;
  if (!WaitUntil([&] { return (shown = NodeText(window, "LabelTime")) && !shown->empty(); })) return false;
  for (int i = 0; i < times; ++i) {
    const std::string before = *shown;
    if (!WaitUntil([&] { return (shown = NodeText(window, "LabelTime")) && !shown->empty() && *shown != before; })) {
      return false;
    }
  }
  return true;
}

}  // namespace test
