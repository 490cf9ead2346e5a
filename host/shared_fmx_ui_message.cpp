// The message box, the status line (with the waiting-for-data notice) and the URL dialog.
#include "form/fmx.h"
#include "form/main_form_names.h"
#include "host/message_form_names.h"
#include "host/shared_fmx_ui.h"
#include "host/shared_ui_nodes.h"
#include "host/text_keys.h"
#include "host/url_form_names.h"

namespace tl {

namespace main_form = ui::fmx::main_form;
namespace keys = text_keys;

namespace {

constexpr uint32_t kUrlStatusError = 0xFFFF5A5A;
constexpr uint32_t kUrlStatusNormal = 0xFF9B9B9B;

}  // namespace

// ---- Message box ----

void SharedFmxUi::showMessage(const std::wstring& text, bool confirm) {
  // Comes first because layoutMessage() and the scene() call below need the box's scene to be
  // loaded.
  loadedScene(SharedUiPanel::GenericMessage);
  // The state has to be read before Supersede() changes it. Only the waiting notice is wiped from
  // the status line; any other text stays there under the box.
  if (bufferingNotice_.state() == player_core::BufferingNotice::Shown) applyStatusText(L"");
  bufferingNotice_.Supersede();
  stopOsdDrag();
  resetPointerStates();
  // The password dialog takes the box even when the settings are open too; the main window gets it
  // only when neither is shown.
  if (visible(SharedUiPanel::PasswordDlg)) {
    messageWindow_ = formWindow(SharedUiPanel::PasswordDlg);
  } else if (settingsVisible_) {
    messageWindow_ = formWindow(SharedUiPanel::SettingsForm);
  } else {
    messageWindow_ = mainWindow_;
  }
  layoutMessage();
  messageConfirm_ = confirm;
  ui::fmx::Scene* box = scene(SharedUiPanel::GenericMessage);
  ui::fmx::set_node_text(box, message_form::kMessageText, text.c_str());
  // The single button of a plain message is "OK" in every language.
  const std::wstring accept = confirm ? Text(keys::platform_keys::kConfirmYes) : std::wstring(L"OK");
  ui::fmx::set_node_text(box, message_form::kConfirmAccept, accept.c_str());
  // The label is set for a plain message too, although the button is hidden there by the next
  // call.
  ui::fmx::set_node_text(box, message_form::kConfirmCancel, Text(keys::platform_keys::kConfirmNo).c_str());
  ui::fmx::set_node_visible(box, message_form::kConfirmCancel, confirm);
  ui::fmx::set_node_visible(box, message_form::kGenericMessage, true);
  applyInputEffects();
}

// Lets go of the pointer capture and hover before hiding the box, so that no pressed or hovered
// state stays behind in a hidden scene. It reports no answer to anyone; it only closes.
void SharedFmxUi::closeMessage() {
  ui::fmx::Scene* box = scene(SharedUiPanel::GenericMessage);
  ui::fmx::cancel_capture(box);
  ui::fmx::on_mouse_leave(box);
  ui::fmx::set_node_visible(box, message_form::kGenericMessage, false);
  messageConfirm_ = false;
  applyInputEffects();
}

bool SharedFmxUi::messageVisible() const { return NodeVisible(rootNode(SharedUiPanel::GenericMessage)); }

// ---- Status line ----

void SharedFmxUi::setStatusText(const std::wstring& text) {
  // Outside text takes the line away from the waiting notice. Clearing the line while the notice
  // is not on it leaves the notice's state alone, so it can still appear later.
  if (!text.empty() || bufferingNotice_.state() == player_core::BufferingNotice::Shown) bufferingNotice_.Supersede();
  applyStatusText(text);
}

// Leaves out Supersede(), because updateBufferingNotice writes its own text through here and would
// otherwise cancel the notice it has just shown.
void SharedFmxUi::applyStatusText(const std::wstring& text) { showStatusLine(text, 1); }

void SharedFmxUi::showStatusLine(const std::wstring& text, float opacity) {
  const ui::fmx::NodeHandle& panel = rootNode(SharedUiPanel::PanelOSDText);
  ui::fmx::set_node_opacity(panel, opacity);
  // Has to be worked out before statusText_ is overwritten. Repeated calls with the same text on a
  // visible panel, such as a change of opacity alone, then skip the layout.
  const bool anew = text != statusText_ || !NodeVisible(panel);
  statusText_ = text;
  ui::fmx::set_node_text(passNodes_->osdText.in(osdTextScene()), text);
  // layoutStatusText() reads statusText_ and measures the text node, so both are set by now. It
  // runs before the panel is made visible, so the panel does not appear at the old text's size.
  if (!text.empty() && anew) layoutStatusText();
  ui::fmx::set_node_visible(panel, !text.empty());
}

// Returns true when the status line was changed by this call, either to show the notice or to
// clear it.
bool SharedFmxUi::updateBufferingNotice(bool waiting, bool mayShow) {
  const uint64_t now = NowMs();
  bool allowed = mayShow;
  bool boxShown = false;
  // While the message box is up the notice may not show. If the box's visibility cannot be read,
  // mayShow decides alone.
  if (ui::fmx::get_node_visible(rootNode(SharedUiPanel::GenericMessage), &boxShown)) allowed = mayShow && !boxShown;
  switch (bufferingNotice_.Update(now, waiting, allowed)) {
    case player_core::BufferingNotice::Show:
      applyStatusText(Text(keys::kBuffering));
      return true;
    case player_core::BufferingNotice::Hide:
      applyStatusText(L"");
      return true;
    default:
      return false;
  }
}

// ---- URL dialog ----

bool SharedFmxUi::dialogVisible() const { return NodeVisible(rootNode(SharedUiPanel::OpenUrlDialog)); }

void SharedFmxUi::focusUrlEdit() {
  ui::fmx::focus_node(loadedScene(SharedUiPanel::OpenUrlDialog), url_form::kUrlEdit);
  applyInputEffects();
}

void SharedFmxUi::selectUrlText() {
  ui::fmx::select_node_text(loadedScene(SharedUiPanel::OpenUrlDialog), url_form::kUrlEdit);
}

bool SharedFmxUi::urlEditFocused() const {
  return ui::fmx::is_node_focused(scene(SharedUiPanel::OpenUrlDialog), url_form::kUrlEdit);
}

void SharedFmxUi::setUrlText(const std::wstring& text) {
  ui::fmx::set_node_text(loadedScene(SharedUiPanel::OpenUrlDialog), url_form::kUrlEdit, text.c_str());
}

std::wstring SharedFmxUi::urlText() const {
  std::wstring text;
  // A failed read gives an empty string, which the caller cannot tell from an empty edit field.
  if (!ui::fmx::get_node_text(scene(SharedUiPanel::OpenUrlDialog), url_form::kUrlEdit, &text)) text.clear();
  return text;
}

void SharedFmxUi::setUrlStatus(const std::wstring& text, bool isError) {
  ui::fmx::Scene* dialog = loadedScene(SharedUiPanel::OpenUrlDialog);
  ui::fmx::set_node_text(dialog, url_form::kLStatus, text.c_str());
  // Set on each call, so that a normal status after an error does not keep the error colour.
  ui::fmx::set_node_text_color(dialog, url_form::kLStatus, isError ? kUrlStatusError : kUrlStatusNormal);
}

// Replaces the whole list and keeps the copy, from which showUrlHistory() can fill the dialog
// later.
void SharedFmxUi::refreshUrlHistory(const std::vector<std::wstring>& entries) {
  urlHistory_ = entries;
  showUrlHistory();
}

// Stores an empty list, not a missing one, so showUrlHistory() still runs: it empties the grid and
// disables the clear button.
void SharedFmxUi::clearUrlHistory() { refreshUrlHistory({}); }

// The history waits for the dialog while it is not loaded.
void SharedFmxUi::showUrlHistory() {
  ui::fmx::Scene* dialog = scene(SharedUiPanel::OpenUrlDialog);
  // Two separate cases: the dialog is not loaded, or no history has been given yet, and then the
  // grid is left as it is.
  if (dialog == nullptr || !urlHistory_) return;
  std::vector<std::vector<std::wstring>> rows;
  rows.reserve(urlHistory_->size());
  // The grid takes rows of cells, so each entry becomes a row with a single cell, in the order
  // given.
  for (const std::wstring& entry : *urlHistory_) rows.push_back({entry});
  ui::fmx::set_string_grid_rows(dialog, url_form::kUrlHistory, rows, -1);
  ui::fmx::set_node_enabled(dialog, url_form::kBtClearHistory, !urlHistory_->empty());
}

}  // namespace tl
