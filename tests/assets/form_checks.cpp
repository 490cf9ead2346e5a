/*
 * Checks a loaded scene and reports what it finds as lines of text. The three public functions
 * share one shape: a null scene or root gives an empty list, otherwise Collect flattens the tree
 * and the nodes are then filtered by kind and state. The text and overlap checks read the
 * rectangles stored in the nodes, so the scene must be laid out before they run.
 * DisableUnsupported reads no rectangles, but it changes the scene by clearing the enabled flag of
 * controls.
 */
#include "tests/assets/form_checks.h"

#include <algorithm>
#include <cstdio>

#include "form/node_access.h"
#include "platform/utf8_codec.h"

namespace test {
namespace {

using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;
using ui::fmx::detail::RectF;

// Measuring and drawing may differ by rounding; a text this much wider still shows whole.
constexpr float kSlack = 0.5f;

std::string Utf8(const std::wstring& text) {
  return tl::platform::WideToUtf8(text, tl::platform::Utf8Policy::Replace());
}

// Shown: the node and its ancestors are visible, and a tab page is the selected one.
bool Shown(const Node& node) {
  for (const Node* n = &node; n != nullptr; n = n->parent) {
    if (!n->visible) return false;
    // Tested on the ancestors too, so a label inside an unselected page counts as hidden even when
    // its own visible flag is set.
    if (n->kind == NodeKind::TabItem && !n->is_selected) return false;
  }
  return true;
}

void Collect(Node& node, std::vector<Node*>& out) {
  // The node goes in before its children, which gives the order DisableUnsupported reports. The
  // pointers are borrowed from the scene and hold only while its tree is unchanged.
  out.push_back(&node);
  for (auto& child : node.children) Collect(*child, out);
}

// The room the renderer gives a kind of control for its text, in scene pixels; empty for
// kinds whose text is not a fixed caption (edits and lists scroll, menus grow).
bool TextRoom(const Node& node, float& width, float& height) {
  const RectF& r = node.rect;
  // A scale of zero or less counts as 1; otherwise the paddings below would vanish or even add
  // room.
  const float s = node.runtime_scale > 0 ? node.runtime_scale : 1;
  width = r.right - r.left;
  height = r.bottom - r.top;
  switch (node.kind) {
    case NodeKind::Label:
    case NodeKind::Text:
      return true;
    case NodeKind::Button:
    case NodeKind::SpeedButton:
      width -= 12 * s;
      if (node.glyph != nullptr && node.glyph->height > 0) {
        // The picture is scaled to 18 wide or to the button's height less 5, whichever gives the
        // smaller factor. At scale 1, a 36 x 36 picture in a button 25 high gets k = min(18/36,
        // 20/36) = 0.5, so 18 plus a gap of 4 comes off the width.
        const float k = std::min(18 * s / node.glyph->width, std::max(height - 5 * s, 1.0f) / node.glyph->height);
        width -= node.glyph->width * k + 4 * s;
      }
      return true;
    case NodeKind::ImageButton:
      width -= 8 * s;
      return true;
    case NodeKind::CheckBox:
    case NodeKind::RadioButton:
      width -= 22 * s;
      return true;
    case NodeKind::GroupBox:
      width -= 28 * s;
      height = 1e9f;  // the caption sits on the frame
      return true;
    case NodeKind::TabItem:
      width -= 16 * s;
      height -= 8 * s;
      return true;
    default:
      return false;
  }
}

bool Intersect(const RectF& a, const RectF& b) {
  // The comparisons are strict, so rectangles that only share an edge, such as 0..10 and 10..20,
  // do not intersect.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Encloses(const Node& outer, const Node& inner) {
  for (const Node* n = inner.parent; n != nullptr; n = n->parent) {
    if (n == &outer) return true;
  }
  return false;
}

// Tab controls, tab pages and the other kinds that reach the default take no part in the overlap
// check. A group box does take part, and only Encloses excuses it from overlapping its own
// content.
bool Visual(const Node& node) {
  switch (node.kind) {
    case NodeKind::Label:
    case NodeKind::Text:
    case NodeKind::ImageButton:
    case NodeKind::Button:
    case NodeKind::SpeedButton:
    case NodeKind::Edit:
    case NodeKind::ComboBox:
    case NodeKind::CheckBox:
    case NodeKind::RadioButton:
    case NodeKind::GroupBox:
    case NodeKind::TrackBar:
    case NodeKind::ColorPanel:
    case NodeKind::ProgressBar:
    case NodeKind::SpinBox:
    case NodeKind::StringGrid:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> TextsThatDoNotFit(ui::fmx::Scene* scene) {
  std::vector<std::string> problems;
  if (scene == nullptr || !scene->root) return problems;
  std::vector<Node*> nodes;
  Collect(*scene->root, nodes);
  for (Node* node : nodes) {
    if (node->text.empty() || !Shown(*node)) continue;
    float width = 0;
    float height = 0;
    if (!TextRoom(*node, width, height)) continue;
    float text_width = 0;
    float text_height = 0;
    // A wrapped label or text is judged by its height alone. For other kinds word_wrap is ignored
    // and the natural size is compared in both directions.
    if (node->word_wrap && (node->kind == NodeKind::Label || node->kind == NodeKind::Text)) {
      ui::fmx::get_node_text_size(scene, node->name.c_str(), &text_width, &text_height);
      text_width = 0;  // wrapped to the room
    } else {
      ui::fmx::get_node_natural_text_size(scene, node->name.c_str(), &text_width, &text_height);
    }
    if (text_width > width + kSlack || text_height > height + kSlack) {
      char line[160];
      // Only the numbers go through the fixed buffer; the name and the caption are joined as
      // strings, so a long caption is not cut.
      std::snprintf(line, sizeof line, " needs %.1f x %.1f, has %.1f x %.1f", text_width, text_height, width, height);
      problems.push_back(node->name + " \"" + Utf8(node->text) + "\"" + line);
    }
  }
  return problems;
}

std::vector<std::string> OverlappingNodes(ui::fmx::Scene* scene,
                                          std::span<const std::pair<std::string_view, std::string_view>> allowed) {
  std::vector<std::string> problems;
  if (scene == nullptr || !scene->root) return problems;
  std::vector<Node*> nodes;
  Collect(*scene->root, nodes);
  std::erase_if(nodes, [](const Node* n) { return !Visual(*n) || !Shown(*n); });
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Starting at i + 1 meets each pair once and never compares a node with itself. Pairs
    // therefore come in tree order, which is why the allowed names are matched both ways round.
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      const Node& a = *nodes[i];
      const Node& b = *nodes[j];
      if (Encloses(a, b) || Encloses(b, a) || !Intersect(a.rect, b.rect)) continue;
      const bool expected = std::any_of(allowed.begin(), allowed.end(), [&](const auto& pair) {
        return (pair.first == a.name && pair.second == b.name) || (pair.first == b.name && pair.second == a.name);
      });
      if (!expected) problems.push_back(a.name + " overlaps " + b.name);
    }
  }
  return problems;
}

std::vector<std::string> DisableUnsupported(ui::fmx::Scene* scene, std::span<const std::string_view> allowed) {
  std::vector<std::string> disabled;
  if (scene == nullptr || !scene->root) return disabled;
  std::vector<Node*> nodes;
  Collect(*scene->root, nodes);  // parent before children, children in order
  static constexpr NodeKind kControls[] = {
      NodeKind::ImageButton, NodeKind::Button,     NodeKind::SpeedButton, NodeKind::Edit,
      NodeKind::ComboBox,    NodeKind::TabControl, NodeKind::CheckBox,    NodeKind::RadioButton,
      NodeKind::TrackBar,    NodeKind::ColorPanel, NodeKind::SpinBox,     NodeKind::StringGrid};
  for (Node* node : nodes) {
    // The hand cursor makes a node of any kind a control, so a clickable label is disabled too.
    // Visibility and the present enabled flag are not consulted: hidden controls are disabled as
    // well, and a second walk returns the same names.
    const bool control =
        node->hand_cursor || std::find(std::begin(kControls), std::end(kControls), node->kind) != std::end(kControls);
    if (control && std::find(allowed.begin(), allowed.end(), node->name) == allowed.end()) {
      node->enabled = false;
      disabled.push_back(node->name);
    }
  }
  return disabled;
}

}  // namespace test
