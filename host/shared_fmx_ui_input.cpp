// Input dispatch: which scene of the form UI receives an SDL event, in which coordinates, and
// the SDL text input and mouse capture that follow the scenes.
#include <SDL.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/osd_controller.h"
#include "core/password_form_names.h"
#include "core/playlist_panel_logic.h"
#include "form/fmx.h"
#include "form/main_form_names.h"
#include "host/fmx_input_keys.h"
#include "host/osd_font_wheel.h"
#include "host/shared_fmx_ui.h"
#include "host/shared_ui_nodes.h"
#include "host/url_form_names.h"
#include "platform/sdl_compat.h"

namespace tl {

namespace main_form = ui::fmx::main_form;
namespace password_form = player_core::password_form;
using ui::fmx::Scene;

namespace {

// SDL key codes of these keys equal their ASCII codes, so one constant serves both as a key to
// compare and, for Backspace, as the character handed to on_char. 118 is the lower-case v, the
// code SDL reports whether or not Shift is held.
constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr int32_t kReturn = 13;
constexpr int32_t kKeyV = 118;

// Builds the action a click on the named control would give without sending a press to the scene,
// so the control's own pointer state stays as it was.
ui::fmx::Action ClickOn(const char* node) {
  ui::fmx::Action action;
  action.kind = ui::fmx::ActionKind::Click;
  action.name = node;
  return action;
}

}  // namespace

// Until an event has named a window, input counts as the main window's, so callers get null only
// if there is no main window either.
SDL_Window* SharedFmxUi::effectiveInputWindow() const { return inputWindow_ != nullptr ? inputWindow_ : mainWindow_; }

// Filters by window only, in the fixed panel order. Hidden panels are in the list, so callers that
// act on what the user sees must test visible() themselves; scenes not loaded yet are left out, so
// the pointers are not null.
std::vector<std::pair<SharedUiPanel, Scene*>> SharedFmxUi::inputPanels() const {
  std::vector<std::pair<SharedUiPanel, Scene*>> result;
  SDL_Window* window = effectiveInputWindow();
  for (SharedUiPanel panel : kSharedUiPanelOrder) {
    Scene* own = scene(panel);
    if (own != nullptr && windowForPanel(panel) == window) result.emplace_back(panel, own);
  }
  return result;
}

// Looks among the current input window's panels first, so the answer can depend on inputWindow_.
// Anything not recognised ends as the bottom menu rather than as an error.
SharedUiPanel SharedFmxUi::panelOfScene(const Scene* target) const {
  for (const auto& [panel, own] : inputPanels()) {
    if (own == target) return panel;
  }
  // These are reached when the scene's window is not the input window, so the loop above could not
  // match it.
  if (target != nullptr && target == scene(SharedUiPanel::OpenUrlDialog)) return SharedUiPanel::OpenUrlDialog;
  if (target != nullptr && target == volumeScene()) return SharedUiPanel::PanelSliderVolume;
  if (target == topMenuScene()) return SharedUiPanel::PanelTopMenu;
  return SharedUiPanel::PanelBottomMenu;
}

// Undoes the shift and scale a panel is drawn with, turning a window position into the scene's
// own. With a message box offset of 200 and scale of 1.5, x = 500 becomes (500 - 200) / 1.5 = 200.
float SharedFmxUi::sceneX(SharedUiPanel panel, float x) const {
  if (panel == SharedUiPanel::GenericMessage) return (x - messageOffsetX_) / messageScale_;
  if (panel == SharedUiPanel::PanelSpeedSize) return x - speedSizeOffsetX_;
  return x;
}

// The sliding bars are moved back by the offset they are drawn at: with topOffset = -40, a pointer
// at y = 10 hits the top bar's own row 50. The same offsets must be used for drawing and for
// input, or hits land beside the controls.
float SharedFmxUi::sceneY(SharedUiPanel panel, float y, float topOffset, float bottomOffset) const {
  if (panel == SharedUiPanel::GenericMessage) return (y - messageOffsetY_) / messageScale_;
  if (panel == SharedUiPanel::PanelTopMenu) return y - topOffset;
  if (panel == SharedUiPanel::PanelBottomMenu) return y - bottomOffset;
  return y;
}

// Drops actions of kind None, so handlers can pass on whatever a scene returned without testing
// it, and dispatch returns only controls that acted.
void SharedFmxUi::append(std::vector<SharedUiAction>& out, const Scene* source, ui::fmx::Action action) const {
  if (action.kind == ui::fmx::ActionKind::None) return;
  out.push_back({panelOfScene(source), std::move(action)});
}

// Covers the drags this host runs itself as well as those held by a scene, and looks at the panels
// of every window, while capturedScene looks only at the input window. A pending dismissal counts
// too, since its release is still owed.
bool SharedFmxUi::hasPointerCapture() const {
  if (playlistResizing_ || dismissPending_ || osdDragActive_) return true;
  for (const auto& [panel, own] : panels()) {
    if (own != nullptr && visible(panel) && ui::fmx::wants_capture(own)) return true;
  }
  return false;
}

// Knows only captures held by scenes; a playlist resize, an on-screen panel drag or a pending
// dismissal gives null here although hasPointerCapture is true.
Scene* SharedFmxUi::capturedScene() const {
  for (const auto& [panel, own] : inputPanels()) {
    if (visible(panel) && ui::fmx::wants_capture(own)) return own;
  }
  return nullptr;
}

// Asked every pass: the panels of inputPanels without its list.
Scene* SharedFmxUi::focusedEditScene() const {
  SDL_Window* window = effectiveInputWindow();
  for (SharedUiPanel panel : kSharedUiPanelOrder) {
    Scene* own = scene(panel);
    if (own != nullptr && windowForPanel(panel) == window && visible(panel) && ui::fmx::has_focused_edit(own)) {
      return own;
    }
  }
  return nullptr;
}

// Tests from front to back and returns the first scene hit, so the order of the tests decides who
// gets the pointer where panels overlap. x and y are window coordinates; each test converts them
// for its own panel. Null means that no form takes the point, including when a modal blocks the
// panels.
Scene* SharedFmxUi::sceneAt(float x, float y, float topOffset, float bottomOffset) const {
  SDL_Window* window = effectiveInputWindow();
  // The message box shuts out the other scenes: a point beside it, or in another window, gives
  // null instead of the panel underneath.
  if (messageVisible()) {
    Scene* box = scene(SharedUiPanel::GenericMessage);
    const bool hit = window == messageHostWindow() &&
                     ui::fmx::is_interactive_at(box, sceneX(SharedUiPanel::GenericMessage, x),
                                                sceneY(SharedUiPanel::GenericMessage, y, topOffset, bottomOffset));
    return hit ? box : nullptr;
  }
  // A shown form in the window: the front-most first.
  for (SharedUiPanel panel : kSharedUiPanelOrder) {
    SDL_Window* own = PanelRow(panel).window == PanelWindow::kOwn ? formWindow(panel) : nullptr;
    if (own == nullptr || window != own || !visible(panel)) continue;
    Scene* form = scene(panel);
    // A miss ends the search too. A form may be bound to the main window, and falling through
    // would let clicks on its empty area reach the panels behind it.
    return ui::fmx::is_interactive_at(form, x, y) ? form : nullptr;
  }
  if (window != mainWindow_ || externalModal_ || formModalVisible()) return nullptr;

  // px and py must already be in the panel's own coordinates. The null test comes first because a
  // panel loaded at first use has no scene until then.
  const auto shownAndHit = [&](SharedUiPanel panel, float px, float py) {
    Scene* own = scene(panel);
    return own != nullptr && visible(panel) && ui::fmx::is_interactive_at(own, px, py) ? own : nullptr;
  };
  if (Scene* hit = shownAndHit(SharedUiPanel::PanelOSDTextColor, x, y)) return hit;
  // The whole rectangle of the time panel counts, not just its interactive controls, so that it
  // can be dragged or wheeled by its plain text. Where the shown playlist covers it, the point is
  // left for the playlist further down.
  if (visible(SharedUiPanel::PanelOSDTime) &&
      !player_core::PlaylistOccludesOsdTime(playlistScene(), visible(SharedUiPanel::PanelList), x, y) &&
      (ui::fmx::is_interactive_at(osdTimeScene(), x, y) ||
       point_inside_node(osdTimeScene(), main_form::kOsdTimePanel, x, y))) {
    return osdTimeScene();
  }
  if (visible(SharedUiPanel::PanelOSDText) && (ui::fmx::is_interactive_at(osdTextScene(), x, y) ||
                                               point_inside_node(osdTextScene(), main_form::kOsdTextPanel, x, y))) {
    return osdTextScene();
  }
  // The shift must be the one sceneX subtracts, or the hit test and the event sent afterwards
  // would mean different points.
  if (Scene* hit = shownAndHit(SharedUiPanel::PanelSpeedSize, x - speedSizeOffsetX_, y)) return hit;
  for (SharedUiPanel panel : {SharedUiPanel::PanelSetNapisy, SharedUiPanel::PanelColorControl,
                              SharedUiPanel::PanelJestLektor, SharedUiPanel::PanelJestNapi, SharedUiPanel::PanelList,
                              SharedUiPanel::PanelSliderVolume}) {
    if (Scene* hit = shownAndHit(panel, x, y)) return hit;
  }
  // The bars come last, so a panel lying over them wins. Their offsets match those in sceneY.
  if (Scene* hit = shownAndHit(SharedUiPanel::PanelTopMenu, x, y - topOffset)) return hit;
  return shownAndHit(SharedUiPanel::PanelBottomMenu, x, y - bottomOffset);
}

// Wider than sceneAt: while a modal, the colour panel or the subtitle settings is up, every point
// belongs to the forms, and so it does while a dismissal waits for its release. This keeps such
// clicks from acting on the video, as in videoDoubleClick.
bool SharedFmxUi::interactiveAt(float x, float y, float topOffset, float bottomOffset) const {
  if (externalModal_ || formModalVisible() || dismissPending_ || visible(SharedUiPanel::PanelColorControl) ||
      visible(SharedUiPanel::PanelSetNapisy) || point_inside_node(osdTimeScene(), main_form::kOsdTimePanel, x, y) ||
      point_inside_node(osdTextScene(), main_form::kOsdTextPanel, x, y)) {
    return true;
  }
  for (const auto& [panel, own] : panels()) {
    if (own == nullptr || windowForPanel(panel) != mainWindow_ || !visible(panel)) continue;
    if (ui::fmx::is_interactive_at(own, sceneX(panel, x), sceneY(panel, y, topOffset, bottomOffset))) return true;
  }
  return false;
}

// kind is an index into cursors_, where 0 is the default pointer. The scene under the pointer
// proposes one, and the playlist's resize edges may then override it.
void SharedFmxUi::updateCursor(float x, float y, float topOffset, float bottomOffset) {
  int kind = 0;
  if (Scene* under = sceneAt(x, y, topOffset, bottomOffset)) {
    const SharedUiPanel panel = panelOfScene(under);
    kind = ui::fmx::cursor_for_point(under, sceneX(panel, x), sceneY(panel, y, topOffset, bottomOffset));
    // Scenes may choose 0 to 4; index 5, the diagonal resize, is set only below. Other values fall
    // back to the default, which also keeps the index inside the six-element array.
    if (kind < 0 || kind > 4) kind = 0;
  }
  constexpr int kHorizontal = 2;
  constexpr int kDiagonal = 5;
  if (effectiveInputWindow() == mainWindow_ && !externalModal_ && !formModalVisible() &&
      visible(SharedUiPanel::PanelList)) {
    // During a resize the shape follows the handle that was grabbed, not the pointer's place,
    // since a fast drag can leave the edge for a moment.
    if (playlistResizing_) {
      kind = playlistResizeCorner_ ? kDiagonal : kHorizontal;
    } else {
      player_core::PlaylistPanelBounds r;
      if (NodeRect(playlistScene(), main_form::kListPanel, &r)) {
        // The result is 1 for the side edge and 2 for the corner; other values keep the scene's
        // cursor.
        const int handle = player_core::HitTestPlaylistResizeHandle(r, x, y, 1);
        if (handle == 1) kind = kHorizontal;
        if (handle == 2) kind = kDiagonal;
      }
    }
  }
  // If the chosen cursor does not exist, the current one stays.
  if (SDL_Cursor* chosen = cursors_[static_cast<size_t>(kind)]) {
    SDL_SetCursor(chosen);
    currentCursor_ = chosen;
  }
}

// Must list the same things dismissPlaybackPanels closes. One counted here but not closed there
// would make each press on the video be swallowed without effect. The on-screen text and time
// panels count only through their settings parts, not by being shown.
bool SharedFmxUi::hasDismissiblePlaybackPanels() const {
  return visible(SharedUiPanel::PanelColorControl) || visible(SharedUiPanel::PanelSetNapisy) ||
         visible(SharedUiPanel::PanelSliderVolume) || visible(SharedUiPanel::PanelList) ||
         visible(SharedUiPanel::PanelOSDTextColor) || NodeVisible(osdTextScene(), main_form::kPanelOSDTextSet) ||
         NodeVisible(osdTimeScene(), main_form::kPanelOSDTimeSet);
}

// Works in two steps: the tests that may refuse the press run first, then the panels are closed,
// so a refused press leaves visibility and overlay state untouched. True also means that the
// matching release will be swallowed by dispatchButton.
bool SharedFmxUi::dismissPlaybackPanels(const SDL_Event& event, player_core::OsdState& state, bool statusShowing) {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  if (sdlcompat::WindowFromEvent(event) != mainWindow_) return false;
  if (externalModal_ || formModalVisible() || hasPointerCapture() ||
      (settingsVisible_ && formWindow(SharedUiPanel::SettingsForm) == mainWindow_) ||
      !hasDismissiblePlaybackPanels()) {
    return false;
  }
  // sceneAt works on the input window, and this press has not been through dispatch yet. Without
  // this line the point could be tested against the forms of the window used before.
  inputWindow_ = mainWindow_;
  const float x = static_cast<float>(event.button.x);
  const float y = static_cast<float>(event.button.y);
  Scene* text = osdTextScene();
  Scene* time = osdTimeScene();
  // Any one of the three signs counts as open, and the closing step then resets all three, so they
  // cannot stay out of step.
  const bool textSettings = state.osd_text_settings_open || NodeVisible(text, main_form::kPanelOSDTextSet) ||
                            visible(SharedUiPanel::PanelOSDTextColor);
  const bool timeSettings = NodeVisible(time, main_form::kPanelOSDTimeSet);
  const bool list = visible(SharedUiPanel::PanelList);

  // Tests the panel's whole root rectangle, whereas sceneAt asks for interactive places. A click
  // on a panel's bare background therefore does not close it.
  const auto insideShown = [&](SharedUiPanel panel) {
    return visible(panel) && point_inside_node(scene(panel), RootName(panel), x, y);
  };
  bool hit = sceneAt(x, y, player_core::OsdController::GetTopPanelDrawOffsetY(state),
                     player_core::OsdController::GetBottomPanelDrawOffsetY(state)) != nullptr ||
             insideShown(SharedUiPanel::PanelSliderVolume) || insideShown(SharedUiPanel::PanelColorControl) ||
             insideShown(SharedUiPanel::PanelSetNapisy);
  if (!hit && visible(SharedUiPanel::PanelOSDTextColor)) {
    hit = point_inside_node(scene(SharedUiPanel::PanelOSDTextColor), main_form::kOsdTextColorPanel, x, y);
  }
  if (!hit && timeSettings) {
    hit = NodeVisible(time, main_form::kPanelOSDTimeColor) &&
          point_inside_node(time, main_form::kPanelOSDTimeColor, x, y);
  }
  if (hit) return false;
  if (list) {
    // The list's right and bottom edges are exclusive: with left = 100 and right = 400, x = 399
    // keeps the list open and x = 400 closes it.
    player_core::PlaylistPanelBounds r;
    if (NodeRect(playlistScene(), main_form::kListPanel, &r) && x >= r.left && x < r.right && y >= r.top &&
        y < r.bottom) {
      return false;
    }
  }

  // The root drops this event, so the overlay state learns the pointer's place here.
  state.pointer_inside = true;
  state.pointer_x = static_cast<int32_t>(std::trunc(x));
  state.pointer_y = static_cast<int32_t>(std::trunc(y));
  if (textSettings) {
    state.osd_text_settings_open = false;
    state.osd_text_hover = false;
    ui::fmx::set_node_visible(text, main_form::kPanelOSDTextSet, false);
    setVisible(SharedUiPanel::PanelOSDTextColor, false);
    // With its settings closed, the text panel stays only while it has something to show, a status
    // line or a shown buffering notice. The line is then laid out again for the new state.
    setVisible(SharedUiPanel::PanelOSDText, statusShowing || bufferingNotice_.state() == player_core::BufferingNotice::Shown);
    layoutStatusText();
  }
  if (timeSettings) {
    state.osd_time_hover = false;
    ui::fmx::set_node_visible(time, main_form::kPanelOSDTimeSet, false);
    ui::fmx::set_node_visible(time, main_form::kPanelOSDTimeColor, false);
    // The time panel returns to what its mode asks for; mode 0 hides it.
    setVisible(SharedUiPanel::PanelOSDTime, state.osd_time_mode != 0);
  }
  if (list) setVisible(SharedUiPanel::PanelList, false);
  for (SharedUiPanel panel :
       {SharedUiPanel::PanelColorControl, SharedUiPanel::PanelSetNapisy, SharedUiPanel::PanelSliderVolume}) {
    if (visible(panel)) setVisible(panel, false);
  }
  // Set last, after the panels are closed. Until the release comes, hasPointerCapture is true, so
  // a second press cannot start another dismissal.
  dismissPending_ = true;
  return true;
}

// SDL counts quick presses in clicks, so testing for exactly 2 makes a triple click act once: its
// third press carries 3. A press while a dismissal is pending is refused through
// hasPointerCapture.
bool SharedFmxUi::videoDoubleClick(const SDL_Event& event, float topOffset, float bottomOffset) const {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT || event.button.clicks != 2) {
    return false;
  }
  if (sdlcompat::WindowFromEvent(event) != mainWindow_) return false;
  if ((settingsVisible_ && formWindow(SharedUiPanel::SettingsForm) == mainWindow_) || hasPointerCapture()) return false;
  return !interactiveAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y), topOffset,
                        bottomOffset);
}

// Compares what the scenes want with what was last switched on and calls SDL only for a
// difference, so it is cheap to repeat. Text input follows the window with keyboard focus, not the
// input window, and is off while an external modal is open.
void SharedFmxUi::applyInputEffects() {
  SDL_Window* focus = SDL_GetKeyboardFocus();
  SDL_Window* textWindow = nullptr;
  if (focus != nullptr && !externalModal_) {
    const bool boxUp = messageVisible();
    for (const auto& [panel, own] : panels()) {
      // Under a message box, an edit that still has focus in a form behind it must not receive
      // typing.
      if (boxUp && panel != SharedUiPanel::GenericMessage) continue;
      if (own != nullptr && visible(panel) && windowForPanel(panel) == focus && ui::fmx::has_focused_edit(own)) {
        textWindow = focus;
        break;
      }
    }
  }
  // The old window is stopped before the new one is started, so at most one window has text input.
  if (textWindow != textInputWindow_) {
    if (textInputWindow_ != nullptr) sdlcompat::StopTextInput(textInputWindow_);
    if (textWindow != nullptr && !sdlcompat::StartTextInput(textWindow)) {
      textInputWindow_ = nullptr;  // stopped above: no window has text input now
      throw std::runtime_error(std::string("SDL: obsługa edytora FMX: ") + SDL_GetError());
    }
    textInputWindow_ = textWindow;
  }
  // mouseCaptured_ holds the last state reached. Where the policy has no captureMouse it simply
  // follows the wish, with no call to SDL.
  const bool capture = hasPointerCapture();
  if (capture != mouseCaptured_) {
    // The capture only keeps a drag going outside the window. The X server refuses it while
    // another program holds the pointer (the window manager moving a window, a screen grab) or
    // no window of ours has the keyboard: the press goes on without it, and the next call asks
    // again.
    if (!inputPolicy_.captureMouse || sdlcompat::CaptureMouse(capture)) mouseCaptured_ = capture;
  }
}

std::vector<SharedUiAction> SharedFmxUi::dispatch(const SDL_Event& event, float topOffset, float bottomOffset) {
  bool applyEffects = true;
  std::vector<SharedUiAction> result = dispatchEvent(event, topOffset, bottomOffset, &applyEffects);
  // Must follow the event's handling, because that is what moves the edit focus and takes or frees
  // the pointer.
  if (applyEffects) applyInputEffects();
  return result;
}

// Filters the event by window and modal state, then hands it to the handler for its type.
// applyEffects stays false for filtered events, so those change neither text input nor mouse
// capture.
std::vector<SharedUiAction> SharedFmxUi::dispatchEvent(const SDL_Event& event, float topOffset, float bottomOffset,
                                                       bool* applyEffects) {
  std::vector<SharedUiAction> result;
  *applyEffects = false;
  SDL_Window* named = sdlcompat::WindowFromEvent(event);
  // Events that name no window are taken as belonging to the last window named, so this must be
  // set before the panels are looked up.
  if (named != nullptr) inputWindow_ = named;
  SDL_Window* window = named != nullptr ? named : inputWindow_;
  if (window != nullptr && foreignWindow(window)) return result;
  SDL_Window* effective = effectiveInputWindow();
  const bool boxUp = messageVisible();
  // A modal form lets through only events of its own window. The main window is blocked under a
  // modal unless a message box is up, whose events must still arrive; the wheel is dropped under a
  // message box, and an external modal stops everything.
  if ((visible(SharedUiPanel::PasswordDlg) && effective != formWindow(SharedUiPanel::PasswordDlg)) ||
      (dialogVisible() && effective != formWindow(SharedUiPanel::OpenUrlDialog)) ||
      (effective == mainWindow_ && (externalModal_ || formModalVisible()) && !boxUp) ||
      (boxUp && effective != messageHostWindow()) || (event.type == SDL_MOUSEWHEEL && boxUp) || externalModal_) {
    return result;
  }
  *applyEffects = true;

  switch (sdlcompat::WindowEventOf(event)) {
    case sdlcompat::WindowEventKind::MouseLeave:
      for (const auto& [panel, own] : inputPanels()) ui::fmx::on_mouse_leave(own);
      return result;
    // The release of a held button may go to another window now. Without ending every drag here,
    // the forms would go on dragging when the pointer came back.
    case sdlcompat::WindowEventKind::FocusLost:
      dismissPending_ = false;
      endPlaylistPanelResize();
      stopOsdDrag();
      for (const auto& [panel, own] : inputPanels()) ui::fmx::cancel_capture(own);
      return result;
    // Other window events reach no form, yet the effects are still applied afterwards. Gaining
    // keyboard focus thus starts text input for an edit that was already focused.
    default:
      break;
  }
  switch (event.type) {
    case SDL_KEYDOWN:
      dispatchKey(event, result);
      break;
    case SDL_TEXTINPUT:
      dispatchText(event);
      break;
    case SDL_MOUSEMOTION:
      dispatchMotion(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), topOffset,
                     bottomOffset, result);
      break;
    // These handlers decide by their result whether dispatch applies the input effects afterwards.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      *applyEffects = dispatchButton(event, topOffset, bottomOffset, result);
      break;
    case SDL_MOUSEWHEEL:
      *applyEffects = dispatchWheel(event, topOffset, bottomOffset);
      break;
    default:
      break;
  }
  return result;
}

// Keys go to the focused edit, else to the first visible form with a window of its own in the
// input window. Panels over the video get no keys without a focused edit, and such a key gives no
// action.
void SharedFmxUi::dispatchKey(const SDL_Event& event, std::vector<SharedUiAction>& out) {
  Scene* target = focusedEditScene();
  if (target == nullptr) {
    for (const auto& [panel, own] : inputPanels()) {
      if (PanelRow(panel).window == PanelWindow::kOwn && visible(panel)) {
        target = own;
        break;
      }
    }
  }
  if (target == nullptr) return;
  const uint16_t mod = event.key.keysym.mod;
  const bool shortcut = (mod & (inputPolicy_.commandShortcuts ? KMOD_GUI : KMOD_CTRL)) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const int32_t key = event.key.keysym.sym;
  // SDL reports Backspace as a key and not as text input, so it is turned into a character here.
  if (key == kBackspace) {
    ui::fmx::on_char(target, static_cast<wchar_t>(kBackspace));
    return;
  }
  // Handled before on_keydown and used up even if the clipboard gives no text. Without a focused
  // edit the key goes on as an ordinary one.
  if (key == kKeyV && shortcut && ui::fmx::has_focused_edit(target)) {
    std::wstring text;
    if (target->services != nullptr && target->services->read_clipboard_text(text)) ui::fmx::paste_text(target, text);
    return;
  }
  if (key == kTab) {
    // Tab and Shift+Tab walk the form's fields; typed text never holds a tab.
    ui::fmx::focus_next_field(target, shift);
    return;
  }
  ui::fmx::on_keydown(target, map_key(key), shortcut, shift);
  // The focus is asked for again after on_keydown, as handling the key may have changed it.
  if (key == kReturn && target != nullptr && target == scene(SharedUiPanel::OpenUrlDialog) &&
      ui::fmx::has_focused_edit(target)) {
    // Return in the address field plays it, as the dialog's play button would.
    out.push_back({SharedUiPanel::OpenUrlDialog, ClickOn(url_form::kBtPlay)});
  }
  if (key == kReturn && target == passwordScene() && !messageVisible()) {
    // OK is the password form's default button; under a message box Return is not its.
    out.push_back({SharedUiPanel::PasswordDlg, ClickOn(password_form::kBtOK)});
  }
}

void SharedFmxUi::dispatchText(const SDL_Event& event) {
  Scene* target = focusedEditScene();
  if (target == nullptr) return;
  std::wstring text;
  // The whole text is decoded before the first character is typed, so ill-formed input leaves the
  // edit unchanged.
  if (!decode_utf8(event.text.text, &text)) throw std::runtime_error("SDL przekazał niepoprawny tekst UTF-8");
  for (wchar_t character : text) ui::fmx::on_char(target, character);
}

void SharedFmxUi::dispatchMotion(float x, float y, float topOffset, float bottomOffset,
                                 std::vector<SharedUiAction>& out) {
  pointerX_ = x;
  pointerY_ = y;
  const bool main = effectiveInputWindow() == mainWindow_;
  // A playlist resize takes the motion for itself, so no control lights up under the pointer while
  // the edge is dragged.
  if (playlistResizing_ && main) {
    updatePlaylistPanelResize(x, y);
    updateCursor(x, y, topOffset, bottomOffset);
    return;
  }
  // Unlike the resize this does not end the handling; the scenes still get the motion.
  if (main) moveOsdPanel(x, y);
  const auto targets = inputPanels();
  if (Scene* captured = capturedScene()) {
    const SharedUiPanel panel = panelOfScene(captured);
    append(out, captured,
           ui::fmx::on_mouse_move(captured, sceneX(panel, x), sceneY(panel, y, topOffset, bottomOffset), true));
    // While one scene holds the pointer, the others are told that it left, so no hover stays lit
    // on them.
    for (const auto& [other, own] : targets) {
      if (own != captured) ui::fmx::on_mouse_leave(own);
    }
  } else {
    const bool boxUp = messageVisible();
    const bool listShown = visible(SharedUiPanel::PanelList);
    for (const auto& [panel, own] : targets) {
      if (!visible(panel)) continue;
      // Panels covered at this point get a leave instead of a move, for the same reason: their
      // controls must not light up through the message box or the playlist.
      if ((boxUp && panel != SharedUiPanel::GenericMessage) ||
          (panel == SharedUiPanel::PanelOSDTime &&
           player_core::PlaylistOccludesOsdTime(playlistScene(), listShown, x, y))) {
        ui::fmx::on_mouse_leave(own);
        continue;
      }
      append(out, own, ui::fmx::on_mouse_move(own, sceneX(panel, x), sceneY(panel, y, topOffset, bottomOffset), false));
    }
  }
  updateCursor(x, y, topOffset, bottomOffset);
}

// The result tells dispatch whether to apply the input effects. The steps run in order of
// priority: pending dismissal, playlist resize, on-screen panel drag, then the scene.
bool SharedFmxUi::dispatchButton(const SDL_Event& event, float topOffset, float bottomOffset,
                                 std::vector<SharedUiAction>& out) {
  if (event.button.button != SDL_BUTTON_LEFT) return false;
  const float x = static_cast<float>(event.button.x);
  const float y = static_cast<float>(event.button.y);
  pointerX_ = x;
  pointerY_ = y;
  const bool press = event.type == SDL_MOUSEBUTTONDOWN;
  const bool main = effectiveInputWindow() == mainWindow_;
  bool startedDrag = false;
  bool textSetWasVisible = false;

  if (main && dismissPending_) {
    dismissPending_ = false;
    // The release returns false below, so the capture held for the dismissal is let go here. A
    // press arriving instead means that the release got lost; it goes on as a normal press.
    applyInputEffects();
    if (!press) return false;  // the release of the click that closed panels
  } else if (!press) {
    if (playlistResizing_) {
      endPlaylistPanelResize();
      updateCursor(x, y, topOffset, bottomOffset);
      return true;
    }
    stopOsdDrag();
  }
  if (press) {
    if (main && beginPlaylistPanelResize(x, y)) {
      updateCursor(x, y, topOffset, bottomOffset);
      return true;
    }
    // Read before the press is handled, since the code below makes this node visible and could no
    // longer tell a first press from a later one.
    textSetWasVisible = NodeVisible(osdTextScene(), main_form::kPanelOSDTextSet);
    if (main) startedDrag = beginOsdPanelDrag(x, y);
  }

  // A scene holding the pointer gets the event even when the pointer is outside it, so a control
  // pressed earlier still sees its release.
  Scene* target = capturedScene();
  if (target == nullptr) target = sceneAt(x, y, topOffset, bottomOffset);
  if (target != nullptr) {
    const SharedUiPanel panel = panelOfScene(target);
    const float sx = sceneX(panel, x);
    const float sy = sceneY(panel, y, topOffset, bottomOffset);
    if (press) {
      append(out, target, ui::fmx::on_lbutton_down(target, sx, sy, (SDL_GetModState() & KMOD_SHIFT) != 0));
      // Sent after the ordinary press, not instead of it. Presses beyond the second count as well,
      // so quick clicking in the list repeats the double click.
      if (target == playlistScene() && event.button.clicks >= 2) {
        append(out, target, ui::fmx::on_lbutton_double_click(target, sx, sy));
      }
    } else {
      append(out, target, ui::fmx::on_lbutton_up(target, sx, sy));
    }
  }

  if (startedDrag) {
    const bool time = osdDragPanel_ == SharedUiPanel::PanelOSDTime;
    Scene* dragged = time ? osdTimeScene() : osdTextScene();
    const char* set = time ? main_form::kPanelOSDTimeSet : main_form::kPanelOSDTextSet;
    const float s = ui::fmx::get_scene_dpi_scale(dragged);
    // Sizes are design values times the scene's own scale: at 1.5 the time panel's settings become
    // 43.5 by 75 and the text panel's 43.5 by 81.
    ui::fmx::set_node_size(dragged, set, 29 * s, (time ? 50 : 54) * s);
    ui::fmx::set_node_visible(dragged, set, true);
    if (!time && !textSetWasVisible) {
      // The first press on the text panel opens its settings, as its setup button would.
      out.push_back({SharedUiPanel::PanelOSDText, ClickOn(main_form::kBtnSetupText)});
    }
  }
  updateCursor(x, y, topOffset, bottomOffset);
  return true;
}

// An on-screen panel under the pointer may first use the wheel to change its font size. If it
// declines, the wheel goes on to the scene like any other.
bool SharedFmxUi::dispatchWheel(const SDL_Event& event, float topOffset, float bottomOffset) {
  const sdlcompat::WheelMotion wheel = sdlcompat::WheelMotionOf(event);
  Scene* target = sceneAt(wheel.x, wheel.y, topOffset, bottomOffset);
  if (target == nullptr) return true;
  if (target == osdTimeScene() &&
      adjust_osd_font(target, main_form::kOsdTimePanel, main_form::kOSDTime, main_form::kPanelOSDTimeSet, true,
                      wheel.x, wheel.y, wheel.amount, layoutWidth_, layoutHeight_)) {
    return false;
  }
  if (target == osdTextScene() &&
      adjust_osd_font(target, main_form::kOsdTextPanel, main_form::kOSDText, main_form::kPanelOSDTextSet, false,
                      wheel.x, wheel.y, wheel.amount, layoutWidth_, layoutHeight_)) {
    return false;
  }
  const SharedUiPanel panel = panelOfScene(target);
  // The scene takes whole steps, cut toward zero: 1.7 scrolls by 1 and 0.6 by 0. The font change
  // above gets the uncut amount.
  ui::fmx::on_mouse_wheel(target, sceneX(panel, wheel.x), sceneY(panel, wheel.y, topOffset, bottomOffset),
                          static_cast<int>(std::trunc(wheel.amount)));
  return true;
}

}  // namespace tl
