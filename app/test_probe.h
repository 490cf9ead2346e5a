// What a test of the whole program reads to find the controls on the screen: for each window
// the program shows, the named form nodes drawn in it with their rectangles in the window's
// own coordinates (the pointer's, as the window system reports them). One text file, replaced
// whole whenever the listing changes, so a reader never sees half of one:
//
//   window <window id> <takes text: 1 or 0> <title>
//   node <window id> <shown: 1 or 0> <x> <y> <width> <height> <node name>
//
// Window ids are the window system's (X11), in decimal. A window takes text once the program
// has turned the keys typed there into text for its focused edit field: keys typed before
// that are lost to it. The rows of a string grid that are on the screen are listed as nodes
// named "<grid>#<row>", rows counted from 0; the rows of a popup menu are the nodes named
// after their menu items. A named node that holds a text (a label's, an edit field's but a
// password field's, a combo box's chosen item; a slider's value, rounded to a whole number) is
// followed by it, line breaks and tabs made spaces, and a check box or radio button that is
// checked by that:
//
//   text <window id> <node name><tab><text>
//   checked <window id> <node name>
//
// A node listed with 0 is not on the screen yet: a panel that slides in under the pointer is
// listed where it comes to rest while it is away or still moving; once all the way out, and
// drawn no more, it is also listed as away by its root object:
//
//   away <window id> <root name>
//
// Each form, panel and popup menu, named by its root object, is also listed once it was first
// drawn shown, for the timing of a first use:
//
//   shown <window id> <input ms> <shown ms> <root name>
//
// both on SDL's millisecond clock: the last key press or mouse click before it was first shown
// (0 before any), and the end of the pass that first drew it. Each text the status line came
// to show is listed too, also after it went, so that a reader that looks now and then learns
// of a text shown only for a moment (the latest few, oldest first):
//
//   said <process id> <shown ms> <text>
//
// The media open now, as the last refresh saw it, with its time in whole tenths of a second
// (so that a playing media rewrites the file ten times a second, not at every pass), its
// length (-1 while unknown, 0 with nothing open) and whether it plays:
//
//   media <process id> <time ms> <length ms> <playing: 1 or 0> <path>
//
// the time the panels show for it, in whole tenths of a second: a seek's or a resume's
// target while one is under way, else its time:
//
//   shows <process id> <time ms>
//
// the subtitle images the picture shows now (0 with none, and with nothing open):
//
//   subtitles <process id> <images>
//
// and the name the title bar shows for it (empty with nothing open):
//
//   title <process id> <text>
//
// Made only when the environment variable TOLVANE_TEST_PROBE names the file. Main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace ui::fmx {
struct Scene;
}

namespace tl::app {

class TestProbe {
 public:
  // Where a scene is drawn in its window: window coordinates are (x + scene units × scale) ×
  // windowScale, x and y in the window's design units.
  struct Placement {
    float x = 0;
    float y = 0;
    float scale = 1;
    float windowScale = 1;
  };

  // The probe writing the file TOLVANE_TEST_PROBE names; null when the variable is unset or
  // empty, which is all the program asks about it.
  static std::unique_ptr<TestProbe> FromEnvironment();
  explicit TestProbe(std::filesystem::path file);

  // Starts a new listing.
  void Begin();
  void AddWindow(uint64_t window, const char* title, bool takesText);
  // The named nodes of the scene that are drawn: visible together with every node above them,
  // and of a tab control only the selected page. A scene not `shown` is listed as it will be
  // once its root shows.
  void AddScene(uint64_t window, const ui::fmx::Scene& scene, const Placement& at, bool shown);
  // One control, in window coordinates.
  void AddNode(uint64_t window, const std::string& name, float left, float top, float right, float bottom,
               bool shown);
  // The scene, a panel that slides, is out of the window and not drawn.
  void AddAway(uint64_t window, const ui::fmx::Scene& scene);
  // The text of the node listed last, in UTF-8.
  void AddText(uint64_t window, const std::string& name, const std::string& text);
  // The node listed last, a check box or radio button, is checked.
  void AddChecked(uint64_t window, const std::string& name);
  // A key press or mouse click at `ms` (SDL's clock): what the next first showing follows.
  void NoteInput(uint64_t ms) { lastInputMs_ = ms; }
  // The scene's first showing, at `nowMs`, unless one was noted before; scenes without a
  // named root are not noted.
  void NoteShown(uint64_t window, const ui::fmx::Scene& scene, uint64_t nowMs);
  // What the status line shows after the pass at `nowMs`: empty while it is hidden. A text
  // that comes to show (a new one, or one shown again after a hidden pass) is listed.
  void NoteStatus(const std::string& text, uint64_t nowMs);
  // The media open after this pass; an empty path with nothing open.
  void NoteMedia(const std::string& path, int64_t timeMs, int64_t lengthMs, bool playing);
  // The subtitle images shown after this pass.
  void NoteSubtitles(size_t images, int tallest);
  // The time the panels show for the media noted.
  void NoteShownTime(int64_t timeMs);
  // The title bar's text after this pass.
  void NoteTitle(const std::string& text);
  // Writes the listing unless it is the one written last: into a file beside the probe's,
  // renamed over it. A write that fails is tried again at the next Finish.
  void Finish();

  // The listing built since Begin.
  const std::string& listing() const { return building_; }

 private:
  std::filesystem::path file_;
  struct FirstShown {
    uint64_t window = 0;
    uint64_t inputMs = 0;
    uint64_t shownMs = 0;
  };
  std::string building_;
  std::string written_;
  uint64_t lastInputMs_ = 0;
  std::map<std::string, FirstShown> firstShown_;  // by root name
  struct Said {
    uint64_t shownMs = 0;
    std::string text;
  };
  std::string statusNow_;
  std::deque<Said> said_;
  std::string media_;      // the media line, built by NoteMedia
  std::string shows_;      // the shown time's line, built by NoteShownTime
  std::string subtitles_;  // the subtitles line, built by NoteSubtitles
  std::string title_;      // the title line, built by NoteTitle
};

}  // namespace tl::app
