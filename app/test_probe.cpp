/*
 * Builds a text listing of what a pass shows and replaces the probe's file when the listing has
 * changed. Begin empties building_, the Add functions append to it, and Finish completes and
 * writes it. The Note functions keep what they are told outside building_, so it outlasts Begin,
 * and Finish puts it after the nodes. AddScene walks a scene's tree through ListNode, which writes
 * a node's line before its text and checked lines, as these belong to the node listed last.
 */
#include "app/test_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "form/control_geometry.h"
#include "form/scene.h"
#include "platform/utf8_codec.h"

namespace tl::app {
namespace {

using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// Lists a node and then its children, depth first; a hidden node leaves out everything below it.
// The placement goes down unchanged, so each rectangle is read in the scene's own units, not
// relative to the parent. Nodes without a name get no line, but their children are still visited.
void ListNode(TestProbe& probe, uint64_t window, const Node& node, const TestProbe::Placement& at, bool shown,
              bool root = false) {
  // A scene not shown yet lists what it will show: its root is hidden until then.
  if (!node.visible && !(root && !shown)) return;
  // Maps scene units to window coordinates: with x 10, scale 2 and windowScale 1.5, a left edge of
  // 20 becomes (10 + 20 × 2) × 1.5 = 75.
  const auto add = [&](const std::string& name, const ui::fmx::detail::RectF& r) {
    const auto x = [&](float v) { return (at.x + v * at.scale) * at.windowScale; };
    const auto y = [&](float v) { return (at.y + v * at.scale) * at.windowScale; };
    probe.AddNode(window, name, x(r.left), y(r.top), x(r.right), y(r.bottom), shown);
  };
  if (!node.name.empty()) {
    add(node.name, node.rect);
    // What a password field holds stays out of every file.
    if (!node.text.empty() && !node.password) {
      probe.AddText(window, node.name, tl::platform::WideToUtf8(node.text, tl::platform::Utf8Policy::Replace()));
    }
    // A slider holds its value, in whole steps: a volume, a position.
    if (node.kind == NodeKind::TrackBar) probe.AddText(window, node.name, std::to_string(std::lround(node.value)));
    if ((node.kind == NodeKind::CheckBox || node.kind == NodeKind::RadioButton) && node.is_checked) {
      probe.AddChecked(window, node.name);
    }
  }
  // The rows of a string grid on the screen, by their index: "<grid>#<row>".
  if (node.kind == NodeKind::StringGrid && !node.name.empty()) {
    const auto g = ui::fmx::detail::string_grid_geometry(node);
    const int first = ui::fmx::detail::string_grid_first_row(node);
    // Stops at the last row there is: with first 8, 5 visible rows and 10 in total, rows 8 and 9
    // are listed.
    for (int row = first; row < std::min(first + g.visible_rows, g.total_rows); ++row) {
      const float top = g.body_top + static_cast<float>(row - first) * g.row_height;
      add(node.name + "#" + std::to_string(row), {g.inner.left, top, g.data_right, top + g.row_height});
    }
  }
  // The pages a tab control does not show keep the places of their last layout.
  if (node.kind == NodeKind::TabItem && !node.is_selected) return;
  for (const auto& child : node.children) ListNode(probe, window, *child, at, shown);
}

}  // namespace

std::unique_ptr<TestProbe> TestProbe::FromEnvironment() {
  const char* file = std::getenv("TOLVANE_TEST_PROBE");
  if (file == nullptr || *file == '\0') return nullptr;
  return std::make_unique<TestProbe>(file);
}

TestProbe::TestProbe(std::filesystem::path file) : file_(std::move(file)) {}

void TestProbe::Begin() { building_.clear(); }

void TestProbe::AddWindow(uint64_t window, const char* title, bool takesText) {
  building_ += "window " + std::to_string(window) + (takesText ? " 1 " : " 0 ") + (title != nullptr ? title : "") +
               "\n";
}

void TestProbe::AddScene(uint64_t window, const ui::fmx::Scene& scene, const Placement& at, bool shown) {
  if (scene.root != nullptr) ListNode(*this, window, *scene.root, at, shown, true);
}

void TestProbe::AddNode(uint64_t window, const std::string& name, float left, float top, float right, float bottom,
                        bool shown) {
  // The edges are rounded first and the size is taken between them, so controls that share an edge
  // still meet in the listing. Left 10.4 and right 20.6 give x 10 and width 11, where rounding the
  // width of 10.2 would give 10.
  const long x = std::lround(left), y = std::lround(top);
  building_ += "node " + std::to_string(window) + (shown ? " 1 " : " 0 ") + std::to_string(x) + " " +
               std::to_string(y) + " " + std::to_string(std::lround(right) - x) + " " +
               std::to_string(std::lround(bottom) - y) + " " + name + "\n";
}

void TestProbe::AddAway(uint64_t window, const ui::fmx::Scene& scene) {
  if (scene.root == nullptr || scene.root->name.empty()) return;
  building_ += "away " + std::to_string(window) + " " + scene.root->name + "\n";
}

void TestProbe::AddChecked(uint64_t window, const std::string& name) {
  building_ += "checked " + std::to_string(window) + " " + name + "\n";
}

void TestProbe::AddText(uint64_t window, const std::string& name, const std::string& text) {
  std::string line = text;
  // A line break would end the entry early, and a tab is what parts the name from the text.
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  building_ += "text " + std::to_string(window) + " " + name + "\t" + line + "\n";
}

void TestProbe::NoteShown(uint64_t window, const ui::fmx::Scene& scene, uint64_t nowMs) {
  if (scene.root == nullptr || scene.root->name.empty()) return;
  // An entry already there is left alone, so the first showing keeps its own time and the input
  // that came before it.
  firstShown_.try_emplace(scene.root->name, FirstShown{window, lastInputMs_, nowMs});
}

void TestProbe::NoteStatus(const std::string& text, uint64_t nowMs) {
  // A long run keeps only what a reader may still be waiting for.
  constexpr size_t kKept = 32;
  // A text that stands over many passes is listed once. The empty text is remembered too, so the
  // same words count as new after a hidden pass.
  if (text == statusNow_) return;
  statusNow_ = text;
  if (text.empty()) return;
  std::string line = text;
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  said_.push_back({nowMs, std::move(line)});
  if (said_.size() > kKept) said_.pop_front();
}

void TestProbe::NoteMedia(const std::string& path, int64_t timeMs, int64_t lengthMs, bool playing) {
  std::string line = path;
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  // The integer division cuts the time down to tenths of a second: 12345 becomes 12300.
  media_ = "media " + std::to_string(getpid()) + " " + std::to_string(timeMs / 100 * 100) + " " +
           std::to_string(lengthMs) + (playing ? " 1 " : " 0 ") + line + "\n";
}

void TestProbe::NoteSubtitles(size_t images, int tallest) {
  // Two numbers follow the process id: the count of images, then `tallest`.
  subtitles_ = "subtitles " + std::to_string(getpid()) + " " + std::to_string(images) + " " +
               std::to_string(tallest) + "\n";
}

void TestProbe::NoteShownTime(int64_t timeMs) {
  shows_ = "shows " + std::to_string(getpid()) + " " + std::to_string(timeMs / 100 * 100) + "\n";
}

void TestProbe::NoteTitle(const std::string& text) {
  std::string line = text;
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  title_ = "title " + std::to_string(getpid()) + " " + line + "\n";
}

void TestProbe::Finish() {
  building_ += media_;
  building_ += subtitles_;
  building_ += shows_;
  building_ += title_;
  // The map goes by root name, so the same notes give the same bytes and do not cause a new write.
  for (const auto& [name, first] : firstShown_) {
    building_ += "shown " + std::to_string(first.window) + " " + std::to_string(first.inputMs) + " " +
                 std::to_string(first.shownMs) + " " + name + "\n";
  }
  // The process id tells these from those of an earlier program that wrote the same file.
  for (const Said& said : said_) {
    building_ += "said " + std::to_string(getpid()) + " " + std::to_string(said.shownMs) + " " + said.text + "\n";
  }
  // written_ holds the last listing that reached the file, so an unchanged pass does not touch the
  // disk.
  if (building_ == written_) return;
  // The new file lies in the same folder, which keeps the rename within one file system, where it
  // replaces the old file in one step.
  const std::filesystem::path next = file_.string() + ".next";
  std::FILE* out = std::fopen(next.c_str(), "wb");
  if (out == nullptr) return;
  const bool whole = std::fwrite(building_.data(), 1, building_.size(), out) == building_.size();
  // Buffered bytes may reach the disk only at the close, so its result counts as well. The close
  // comes first in the test so that the file is closed after a short write too.
  if (std::fclose(out) != 0 || !whole) return;
  std::error_code error;
  std::filesystem::rename(next, file_, error);
  // Set only after the rename worked: after a failure the listing still differs from written_, and
  // the next Finish writes again.
  if (!error) written_ = building_;
}

}  // namespace tl::app
