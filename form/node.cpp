/*
 * Turns the class text of a form object into a NodeKind by comparing it with the rows of a
 * constant table, top to bottom. The first equal row gives the kind, and text without a row gives
 * Other. Several classes may share one kind, as the grid columns do.
 */
#include "form/node.h"

#include <string_view>

namespace ui::fmx::detail {

namespace {

struct ClassKind {
  std::string_view class_name;
  NodeKind kind;
};

// Row order does not affect the result: whole names are compared and none appears twice, so
// "TButton" does not catch "TSpeedButton".
constexpr ClassKind kClassKinds[] = {
    {"TRectangle", NodeKind::Rectangle},
    {"TCalloutRectangle", NodeKind::CalloutRectangle},
    {"TLayout", NodeKind::Layout},
    {"TRZFMXButton", NodeKind::ImageButton},
    {"TButton", NodeKind::Button},
    {"TSpeedButton", NodeKind::SpeedButton},
    {"TLabel", NodeKind::Label},
    {"TText", NodeKind::Text},
    {"TEdit", NodeKind::Edit},
    {"TComboBox", NodeKind::ComboBox},
    {"TTabControl", NodeKind::TabControl},
    {"TTabItem", NodeKind::TabItem},
    {"TCheckBox", NodeKind::CheckBox},
    {"TRadioButton", NodeKind::RadioButton},
    {"TGroupBox", NodeKind::GroupBox},
    {"TTrackBar", NodeKind::TrackBar},
    {"TColorPanel", NodeKind::ColorPanel},
    {"TProgressBar", NodeKind::ProgressBar},
    {"TSpinBox", NodeKind::SpinBox},
    {"TStringGrid", NodeKind::StringGrid},
    {"TStringColumn", NodeKind::GridColumn},
    {"TGlyphColumn", NodeKind::GridColumn},
    {"TCheckColumn", NodeKind::GridColumn},
};

}  // namespace

NodeKind node_kind_for_class(const std::string& class_name) {
  for (const ClassKind& row : kClassKinds) {
    if (row.class_name == class_name) return row.kind;
  }
  return NodeKind::Other;
}

}  // namespace ui::fmx::detail
