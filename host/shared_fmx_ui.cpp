/*
 * Owns the player's form scenes, one slot per panel plus the logo, and answers from them what is
 * visible, in which window and at what offset. The constructor reads the main form once, fills the
 * slots due at start and only checks that the other forms exist. Those slots stay null until
 * showing the panel goes through loadedScene, which reads the form and replays on it the start
 * state, settings, language and layout. The panel table (PanelRow) decides when a panel loads,
 * where it lives, how it slides and what showing it does. Visibility sits in a scene's root node,
 * except for kFlag rows, which use settingsVisible_.
 */
#include "host/shared_fmx_ui.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>

#include "core/panel_presentation.h"
#include "core/player_state.h"
#include "form/fingerprint.h"
#include "form/fmx.h"
#include "form/node_write.h"
#include "host/form_names.h"
#include "host/message_form_names.h"
#include "host/shared_ui_nodes.h"
#include "host/text_keys.h"
#include "platform/sdl_compat.h"
#include "platform/utf8_codec.h"

namespace tl {

namespace fn = form_names;
using ui::fmx::Scene;

namespace {

// header_line signals a missing root with an index past the last line. The length of root is
// dropped here, so it must view NUL-terminated text, such as a literal.
bool HasRoot(const ui::fmx::FormDocument* form, std::string_view root) {
  return form != nullptr && form->header_line(root.data()) < form->lines().size();
}

// A control is what the user can operate: these kinds, or any node with the hand cursor.
bool IsControl(const ui::fmx::detail::Node& node) {
  using K = ui::fmx::detail::NodeKind;
  switch (node.kind) {
    case K::ImageButton:
    case K::Button:
    case K::SpeedButton:
    case K::Edit:
    case K::ComboBox:
    case K::TabControl:
    case K::CheckBox:
    case K::RadioButton:
    case K::TrackBar:
    case K::ColorPanel:
    case K::SpinBox:
    case K::StringGrid:
      return true;
    default:
      return node.hand_cursor;
  }
}

// Parent before children, children in order; hidden controls too.
void DisableUnsupported(ui::fmx::Scene& scene, ui::fmx::detail::Node* node,
                        std::span<const std::string_view> allowed, std::vector<std::string>& disabled) {
  // A disabled parent does not end the descent: an unsupported control inside another one is
  // disabled and listed under its own name too.
  if (node == nullptr) return;
  if (IsControl(*node) && std::find(allowed.begin(), allowed.end(), node->name) == allowed.end()) {
    ui::fmx::detail::write_enabled(scene, *node, false);
    disabled.push_back(node->name);
  }
  for (auto& child : node->children) DisableUnsupported(scene, child.get(), allowed, disabled);
}

// Works on the text of the path alone. Applied twice it climbs two levels: a/forms/main.fmx gives
// a/forms, then a.
std::string FolderOf(const std::string& utf8Path) {
  return std::filesystem::path(utf8Path).parent_path().string();
}

// The assets folder is where the program was put, a name that need not be UTF-8: its bytes
// are kept (platform/utf8_codec.h).
std::wstring Joined(const std::string& folder, std::string_view file) {
  return tl::platform::NameToWide((std::filesystem::path(folder) / file).string());
}

}  // namespace

// Scenes come from the form library, so they go back through its destroy_scene and not through a
// plain delete.
void SharedFmxUi::SceneDeleter::operator()(Scene* scene) const { ui::fmx::destroy_scene(scene); }

SharedFmxUi::SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindowIn, const std::wstring& mainFormPath,
                         const std::wstring& urlFormPath)
    : SharedFmxUi(services, mainWindowIn, mainFormPath, urlFormPath, sdlDevices_) {}

// With FirstUse, rows marked for first use are checked at start and read later; AllAtStart reads
// them all in the constructor.
SharedFmxUi::SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindowIn, const std::wstring& mainFormPath,
                         const std::wstring& urlFormPath, const UiDevices& devices)
    : SharedFmxUi(services, mainWindowIn, mainFormPath, urlFormPath, devices, Loading::FirstUse) {}

SharedFmxUi::SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindowIn, const std::wstring& mainFormPath,
                         const std::wstring& urlFormPath, const UiDevices& devices, Loading loading)
    : devices_(devices), services_(services), mainFormPath_(mainFormPath), urlFormPath_(urlFormPath),
      mainWindow_(mainWindowIn), passNodes_(std::make_unique<SharedUiPassNodes>()) {
  // windowForPanel and messageHostWindow fall back to the main window, so a null one is refused
  // before anything is loaded.
  if (mainWindow_ == nullptr) throw std::runtime_error("SDL: brak okna dla interfejsu FMX");
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL returns null when no video driver is initialised; that pointer must not reach the policy
  // as text.
  inputPolicy_ = SdlInputPolicy::ForDriver(driver == nullptr ? "" : driver);
  // No window has text input until an edit field of a shown panel takes the focus.
  sdlcompat::StopStartupTextInput();
  // Loading comes before preparing, because prepareScenes skips empty slots. Both come before the
  // cursors: a failed load throws out of the constructor, the destructor then does not run, and
  // cursors made earlier would never be freed.
  loadScenes(loading);
  prepareScenes(std::nullopt);

  using sdlcompat::SystemCursor;
  // The position here is the index into cursors_, so the order is part of the contract. The loop
  // below runs to cursors_.size(), which must not exceed these six entries.
  const SystemCursor kinds[] = {SystemCursor::Default, SystemCursor::Text,    SystemCursor::EwResize,
                                SystemCursor::Move,    SystemCursor::Pointer, SystemCursor::NeswResize};
  for (size_t i = 0; i < cursors_.size(); ++i) cursors_[i] = sdlcompat::CreateSystemCursor(kinds[i]);
}

// Reports what the table says, not whether the scene has been read by now; a value outside the
// panels gives false.
bool SharedFmxUi::LoadsAtFirstUse(SharedUiPanel panel) {
  return IsPanel(panel) && PanelRow(panel).load == PanelLoad::kFirstUse;
}

// What the start gives every scene: the nodes it hides and shows, the controls this platform
// does not support, the texts it sets. A scene read at its first use gets its own row of it.
void SharedFmxUi::prepareScenes(std::optional<SharedUiPanel> only) {
  // With nullopt every row is visited, with a panel only its own, so a late scene is prepared
  // without resetting what the others have become since the start.
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    Scene* own = scene(row.panel);
    if ((only && *only != row.panel) || own == nullptr) continue;
    if (row.rootAtStart != RootAtStart::kAsInForm) {
      ui::fmx::set_node_visible(own, row.form.root.data(), row.rootAtStart == RootAtStart::kShown);
    }
    for (const std::string_view node : row.hiddenAtStart) ui::fmx::set_node_visible(own, node.data(), false);
    // An empty list means the form is not restricted, not that nothing is allowed. The names of
    // the disabled controls gather until takeDisabledControls.
    if (!row.allowedControls.empty()) DisableUnsupported(*own, own->root.get(), row.allowedControls, disabledControls_);
    for (const NodeText& text : row.textsAtStart) {
      // The copy into a wstring supplies the terminating NUL that the pointer argument relies on.
      ui::fmx::set_node_text(own, text.node.data(), std::wstring(text.text).c_str());
    }
  }
}

// Returns a filled handle or throws, so callers need no null check. A null mainForm is allowed and
// makes a main form panel read the file itself.
SharedFmxUi::SceneHandle SharedFmxUi::loadForm(const PanelForm& form, const ui::fmx::FormDocument* mainForm) {
  Scene* loaded = nullptr;
  if (form.file != fn::kMainFormFile) {
    loaded = ui::fmx::load_scene_from_fmx(services_, formPath(form), form.root.data(), form.designWidth,
                                          form.designHeight);
  } else {
    // A panel of the main form read on its own reads the file again: keeping the read of the
    // whole file for it would hold far more than the panel.
    std::unique_ptr<ui::fmx::FormDocument> own;
    // The document read here lives only until the scene is built; loadedScene comes this way, as
    // the read shared at start is gone by then.
    if (mainForm == nullptr) {
      own = ui::fmx::FormDocument::read(services_, mainFormPath_);
      mainForm = own.get();
    }
    if (mainForm != nullptr) {
      loaded = ui::fmx::load_scene_from_fmx(services_, *mainForm, form.root.data(), form.designWidth,
                                            form.designHeight);
    }
  }
  SceneHandle scene(loaded);
  // Failures of both branches meet here, including a main form that could not be read at all,
  // which leaves loaded null.
  if (!scene) throw std::runtime_error("Nie można wczytać wspólnego FMX: " + std::string(form.root));
  return scene;
}

// The URL form is the one given; the others are the named files of the main form's folder,
// and the message box's of the assets folder it is in.
std::wstring SharedFmxUi::formPath(const PanelForm& form) const {
  if (form.file == fn::kMainFormFile) return mainFormPath_;
  if (form.file == fn::kUrlFormFile) return urlFormPath_;
  // Example: for a main form at a/forms/main.fmx, mainFolder is a/forms. The message file is
  // joined to a with its path as written, while other files are cut to their bare name and joined
  // to a/forms.
  const std::string mainFolder = FolderOf(tl::platform::WideToName(mainFormPath_));
  if (form.file == fn::kMessageFormFile) return Joined(FolderOf(mainFolder), form.file);
  return Joined(mainFolder, std::filesystem::path(form.file).filename().string());
}

void SharedFmxUi::loadScenes(Loading loading) {
  // The main form's panels share one read of its large file.
  const std::unique_ptr<ui::fmx::FormDocument> mainForm = ui::fmx::FormDocument::read(services_, mainFormPath_);
  // The logo has no row in the panel table, so it is loaded separately and is always there once
  // the constructor has finished.
  logoScene_ = loadForm(kLogoForm, mainForm.get());
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    if (loading == Loading::AllAtStart || row.load == PanelLoad::kAtStart) {
      panelScenes_[static_cast<size_t>(row.panel)] = loadForm(row.form, mainForm.get());
      continue;
    }
    // Only the presence of the root is checked. A document read for this is a temporary that lasts
    // to the end of the statement, long enough for HasRoot, and is then released.
    const bool found = row.form.file == fn::kMainFormFile
                           ? HasRoot(mainForm.get(), row.form.root)
                           : HasRoot(ui::fmx::FormDocument::read(services_, formPath(row.form)).get(), row.form.root);
    // A form that is not there fails the start, as it did when it was read then.
    if (!found) throw std::runtime_error("Nie można wczytać wspólnego FMX: " + std::string(row.form.root));
  }
}

// The one accessor that may read a file. Null means a value outside the panels or a form that
// could not be read, so callers must check before using the scene.
Scene* SharedFmxUi::loadedScene(SharedUiPanel panel) {
  if (!IsPanel(panel)) return nullptr;
  SceneHandle& slot = panelScenes_[static_cast<size_t>(panel)];
  if (slot) return slot.get();
  // A failure is remembered for the life of this object; the file is not tried again even if it is
  // put back.
  if (unreadable_[static_cast<size_t>(panel)]) return nullptr;
  const SharedUiPanelRow& row = PanelRow(panel);
  try {
    slot = loadForm(row.form, nullptr);
  } catch (const std::runtime_error& failure) {
    // The start found the form; a file damaged or taken away since costs its panel, not the
    // program. Said once: some passes ask for their panel every time.
    std::fprintf(stderr, "Tolvane: %s\n", failure.what());
    // Set before the notice goes out, so a notice handler that asks for this panel again gets null
    // instead of a second read and a second notice.
    unreadable_[static_cast<size_t>(panel)] = true;
    const std::wstring text =
        Text(text_keys::kFormUnreadable) + L" " + std::wstring(row.form.root.begin(), row.form.root.end());
    if (notice_) {
      notice_(text);
    } else {
      // Without a notice handler the message goes to the status text.
      setStatusText(text);
    }
    return nullptr;
  }
  // The slot must be filled by now, since prepareScenes finds the scene through it. The table's
  // start state goes first, so that history, settings and language are written over it and not the
  // reverse.
  prepareScenes(panel);
  if (row.lateFill == LateFill::kUrlHistory) showUrlHistory();
  if (lateSettings_) lateSettings_->Apply(row.lateFill, *slot);
  if (lateLanguage_) lateLanguage_->Apply(row, *slot);
  // Runs after the language, so what it writes stands over the texts set just before.
  if (lateSettings_) lateSettings_->ApplyLive(row.lateFill, *slot);
  // Laid out as the last layout laid out the scenes read at start.
  if (layoutWidth_ > 0 && layoutHeight_ > 0) layout(layoutWidth_, layoutHeight_, 1);
  return slot.get();
}

// Used by loadedScene for scenes read from now on; those already loaded are not touched. The same
// holds for the settings below.
void SharedFmxUi::setLateSceneLanguage(std::unique_ptr<const LateSceneLanguage> language) {
  lateLanguage_ = std::move(language);
}

void SharedFmxUi::setLateSceneSettings(std::unique_ptr<const LateSceneSettings> settings) {
  lateSettings_ = std::move(settings);
}

SharedFmxUi::~SharedFmxUi() {
  if (inputPolicy_.captureMouse && mouseCaptured_) sdlcompat::CaptureMouse(false);
  // The window must still exist here, so form windows have to outlive this object or be unbound
  // first with bindFormWindow, which clears this pointer.
  if (textInputWindow_ != nullptr) sdlcompat::StopTextInput(textInputWindow_);
  // The default cursor is put back first, so that the one in use is not among those freed below.
  if (currentCursor_ != nullptr) SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor*& cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  // The members go in reverse order: the password form first, the logo last.
}

// ---- Scenes and windows ----

Scene* SharedFmxUi::scene(SharedUiPanel panel) const {
  // Never reads a file: null also stands for a panel not read yet, which loadedScene would load.
  return IsPanel(panel) ? panelScenes_[static_cast<size_t>(panel)].get() : nullptr;
}

// Asked every pass: no allocation.
std::array<std::pair<SharedUiPanel, Scene*>, kSharedUiPanelCount> SharedFmxUi::panels() const {
  // Panels not read yet are included with a null scene, so the array keeps its fixed size and
  // order.
  std::array<std::pair<SharedUiPanel, Scene*>, kSharedUiPanelCount> result;
  for (size_t i = 0; i < result.size(); ++i) result[i] = {kSharedUiPanelOrder[i], scene(kSharedUiPanelOrder[i])};
  return result;
}

std::vector<Scene*> SharedFmxUi::scenes() const {
  std::vector<Scene*> result;
  for (SharedUiPanel panel : kSharedUiPanelOrder) {
    // PanelJestNapi is taken out of its place and put right after PanelJestLektor: an order of A,
    // Napi, B, Lektor comes out as A, B, Lektor, Napi. findMenu takes the first match, so the
    // order can decide which menu wins. Entries may be null.
    if (panel == SharedUiPanel::PanelJestNapi) continue;
    result.push_back(scene(panel));
    if (panel == SharedUiPanel::PanelJestLektor) result.push_back(scene(SharedUiPanel::PanelJestNapi));
  }
  return result;
}

Scene* SharedFmxUi::formScene(SharedUiPanel panel) const {
  return IsPanel(panel) && PanelRow(panel).window == PanelWindow::kOwn ? scene(panel) : nullptr;
}

SDL_Window* SharedFmxUi::windowForPanel(SharedUiPanel panel) const {
  if (!IsPanel(panel)) return mainWindow_;
  switch (PanelRow(panel).window) {
    // May be null until bindFormWindow has given the form its window.
    case PanelWindow::kOwn: return formWindow(panel);
    case PanelWindow::kOpener: return messageHostWindow();
    case PanelWindow::kMain: return mainWindow_;
  }
  return mainWindow_;
}

bool SharedFmxUi::foreignWindow(SDL_Window* window) const {
  // Slots without a window hold null, so a null window counts as the program's own while such a
  // slot exists.
  return window != mainWindow_ && std::find(formWindows_.begin(), formWindows_.end(), window) == formWindows_.end();
}

SDL_Window* SharedFmxUi::messageHostWindow() const { return messageWindow_ != nullptr ? messageWindow_ : mainWindow_; }

// Passing null unbinds the form. Do that, or bind the new window, while the old one still exists,
// because text input may have to be stopped on it.
void SharedFmxUi::bindFormWindow(SharedUiPanel panel, SDL_Window* window) {
  if (!IsPanel(panel) || PanelRow(panel).window != PanelWindow::kOwn) {
    throw std::runtime_error("Panel nie jest osobnym formularzem FMX");
  }
  SDL_Window*& slot = formWindows_[static_cast<size_t>(panel)];
  SDL_Window* old = slot;
  // Binding the same window again changes nothing. For a replaced one, every reference to it held
  // here is dropped first: text input, input focus, an open message, then the capture and hover of
  // the form's scene.
  if (old != nullptr && old != window) {
    if (old == textInputWindow_) {
      sdlcompat::StopTextInput(textInputWindow_);
      textInputWindow_ = nullptr;
    }
    if (old == inputWindow_) inputWindow_ = nullptr;
    if (old == messageWindow_) closeMessageInWindow();
    Scene* own = scene(panel);
    ui::fmx::cancel_capture(own);
    ui::fmx::on_mouse_leave(own);
  }
  slot = window;
}

void SharedFmxUi::closeMessageInWindow() {
  // The message closes while messageWindow_ still names its window; clearing it afterwards makes
  // the main window the host again.
  closeMessage();
  messageWindow_ = nullptr;
}

// Null means that no logo is to be drawn behind the panels.
Scene* SharedFmxUi::playbackBackground(const player_core::PlayerState& state) const {
  const bool logo = player::core::playback_presentation::ShouldShowLogoPanel(
      !state.media_path.empty(), state.audio_only, state.settings.visual_plugin_off);
  return logo ? logoScene_.get() : nullptr;
}

void SharedFmxUi::forEachMainLayer(const LayerCallback& callback) const {
  for (SharedUiPanel panel : kMainLayers) {
    Scene* layer = scene(panel);
    // Unread and hidden panels are skipped, so the callback gets a real scene and may take it by
    // reference.
    if (layer == nullptr || !visible(panel)) continue;
    float dx = 0, dy = 0;
    // A panel slides along one axis at most: with topPanelOffset_ at -30, a kTop layer is called
    // with dx 0 and dy -30.
    switch (PanelRow(panel).slide) {
      case PanelSlide::kTop: dy = topPanelOffset_; break;
      case PanelSlide::kBottom: dy = bottomPanelOffset_; break;
      case PanelSlide::kSide: dx = speedSizeOffsetX_; break;
      case PanelSlide::kNone: break;
    }
    callback(*layer, dx, dy);
  }
}

// A fingerprint to compare with the previous one: it covers which scenes are drawn, their paint
// revisions and their offsets, so a slide counts as a change even when no scene was repainted.
uint64_t SharedFmxUi::drawnRevision() const {
  ui::fmx::Fingerprint print;
  const auto add = [&](const Scene* layer) {
    // The pointer goes in even when null, so a scene that appears or is replaced changes the value
    // whatever its revision.
    print.add(layer);
    if (layer != nullptr) print.add(layer->paint_revision);
  };
  // Counted whether or not the logo is showing, as that depends on the player state, which is not
  // known here.
  add(logoScene_.get());
  forEachMainLayer([&](Scene& layer, float dx, float dy) {
    add(&layer);
    print.add(dx);
    print.add(dy);
  });
  print.add(visible(SharedUiPanel::SliderPosHint));
  if (visible(SharedUiPanel::SliderPosHint)) add(scene(SharedUiPanel::SliderPosHint));
  print.add(messageVisible());
  // The message's window, offset and scale are added too, since moving it changes the picture
  // without touching its scene.
  if (messageVisible()) {
    add(scene(SharedUiPanel::GenericMessage));
    print.add(messageWindow_);
    print.add(messageOffsetX_);
    print.add(messageOffsetY_);
    print.add(messageScale_);
  }
  return print.value();
}

void SharedFmxUi::setPanelOffsets(float top, float bottom) {
  topPanelOffset_ = top;
  bottomPanelOffset_ = bottom;
}

// ---- Visibility ----

const ui::fmx::NodeHandle& SharedFmxUi::rootNode(SharedUiPanel panel) const {
  return passNodes_->root(panel, scene(panel));
}

bool SharedFmxUi::visible(SharedUiPanel panel) const {
  // For a kFlag row the root node is not asked, so changing that node alone neither shows nor
  // hides the panel.
  if (IsPanel(panel) && PanelRow(panel).show == PanelShow::kFlag) return settingsVisible_;
  return NodeVisible(rootNode(panel));
}

// Asked every pass.
bool SharedFmxUi::formModalVisible() const {
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    // kFlag rows are not counted, so the settings form alone does not make blocksMainInput true.
    if ((row.show == PanelShow::kModal || row.show == PanelShow::kMessage) && NodeVisible(rootNode(row.panel))) {
      return true;
    }
  }
  return false;
}

bool SharedFmxUi::blocksMainInput() const { return externalModal_ || formModalVisible(); }

// Drops the hover as well as the capture, for when something opens on top and the scenes below
// would miss the pointer leaving. cancelAllCaptures leaves the hover alone and serves closing.
void SharedFmxUi::resetPointerStates() {
  for (const auto& [panel, layer] : panels()) {
    ui::fmx::cancel_capture(layer);
    ui::fmx::on_mouse_leave(layer);
  }
}

void SharedFmxUi::cancelAllCaptures() {
  for (const auto& [panel, layer] : panels()) ui::fmx::cancel_capture(layer);
}

void SharedFmxUi::stopOsdDrag() { osdDragActive_ = false; }

void SharedFmxUi::setVisible(SharedUiPanel panel, bool show) {
  if (!IsPanel(panel)) {
    applyInputEffects();
    return;
  }
  const SharedUiPanelRow& row = PanelRow(panel);
  // setSettingsVisible applies the input effects itself, so nothing is left to do here.
  if (row.show == PanelShow::kFlag) {
    setSettingsVisible(show);
    return;
  }
  if (row.show == PanelShow::kModal) {
    stopOsdDrag();
    if (show) {
      resetPointerStates();
    } else {
      cancelAllCaptures();
    }
  }
  // Only showing may read the form; hiding a panel that was never read must not load it.
  Scene* own = show ? loadedScene(panel) : scene(panel);
  switch (row.show) {
    case PanelShow::kMessage:
      if (show) {
        resetPointerStates();
        // The cancel button follows messageConfirm_, which must therefore be set before the
        // message is shown. Hiding clears it, so the next message is a plain one unless it asks
        // again.
        ui::fmx::set_node_visible(own, message_form::kConfirmCancel, messageConfirm_);
      } else {
        messageConfirm_ = false;
      }
      break;
    case PanelShow::kExclusive:
      // The panels that share a place on the screen: one closes the others.
      if (show) {
        // Runs before this panel's own root is shown, so two exclusive panels are not visible
        // together when the input effects are applied.
        for (const SharedUiPanelRow& other : kSharedUiPanels) {
          if (other.show != PanelShow::kExclusive || other.panel == panel) continue;
          ui::fmx::set_node_visible(rootNode(other.panel), false);
          ui::fmx::cancel_capture(scene(other.panel));
          applyInputEffects();
        }
      } else {
        ui::fmx::cancel_capture(own);
      }
      break;
    case PanelShow::kLetsGo:
      if (!show) ui::fmx::cancel_capture(own);
      break;
    case PanelShow::kPlain:
    case PanelShow::kModal:
    case PanelShow::kFlag:
      break;
  }
  // The root is looked up only now, after loadedScene may have filled the slot.
  ui::fmx::set_node_visible(rootNode(panel), show);
  if (!show) {
    // These nodes are hidden on their own as well, or they would reappear with the root at the
    // next show.
    for (const std::string_view node : row.hiddenWithRoot) ui::fmx::set_node_visible(own, node.data(), false);
  }
  // Last, so that it works from the new visibility.
  applyInputEffects();
}

void SharedFmxUi::setSettingsVisible(bool show) {
  // A form that cannot be read is not shown: its window would stay empty.
  if (show && loadedScene(SharedUiPanel::SettingsForm) == nullptr) return;
  settingsVisible_ = show;
  stopOsdDrag();
  if (show) {
    // Opening settings also closes the URL dialog. That call comes back through setVisible, which
    // applies the input effects once with settingsVisible_ already set.
    resetPointerStates();
    setDialogVisible(false);
  } else {
    cancelAllCaptures();
  }
  applyInputEffects();
}

void SharedFmxUi::setDialogVisible(bool show) { setVisible(SharedUiPanel::OpenUrlDialog, show); }

void SharedFmxUi::setExternalModal(bool modal) {
  // Pointer states are dropped only on the change from false to true; repeating true does not
  // disturb them.
  if (modal && !externalModal_) {
    stopOsdDrag();
    resetPointerStates();
  }
  externalModal_ = modal;
  applyInputEffects();
}

// ---- Menus ----

bool SharedFmxUi::findMenu(const char* menuName, ui::fmx::PopupMenu* out) const {
  // The top menu's scene is asked first, so its menu wins over one of the same name elsewhere.
  if (ui::fmx::find_popup_menu(topMenuScene(), menuName, out)) return true;
  for (Scene* candidate : scenes()) {
    if (ui::fmx::find_popup_menu(candidate, menuName, out)) return true;
  }
  return false;
}

bool SharedFmxUi::contextMenu(float x, float y, ui::fmx::PopupMenu* out) const {
  if (out == nullptr || externalModal_ || formModalVisible()) return false;
  if (Scene* under = sceneAt(x, y, topPanelOffset_, bottomPanelOffset_)) {
    const SharedUiPanel panel = panelOfScene(under);
    ui::fmx::PopupMenu found;
    // The point is converted to the scene's own coordinates with the panel offsets, so a panel
    // that has slid is hit where it is drawn.
    if (ui::fmx::popup_menu_at_point(under, sceneX(panel, x), sceneY(panel, y, topPanelOffset_, bottomPanelOffset_),
                                     &found)) {
      // Only the name is taken from the scene under the pointer, as the menu itself may belong to
      // another scene. A name found nowhere gives false, without falling back to the default menu.
      return findMenu(found.name.c_str(), out);
    }
  }
  return ui::fmx::get_default_popup_menu(topMenuScene(), out);
}

// ---- Texts ----

std::wstring SharedFmxUi::Text(const player::platform::KeyedText& text) const {
  if (textLookup_) return textLookup_(text);
  // Without a lookup the built-in Polish text is used; a null one becomes an empty string, because
  // building a wstring from null is not allowed.
  return text.polish == nullptr ? std::wstring() : std::wstring(text.polish);
}

// Empties the list as it hands it over, so a later call returns only controls disabled since, such
// as those of a scene read at first use.
std::vector<std::string> SharedFmxUi::takeDisabledControls() { return std::exchange(disabledControls_, {}); }

}  // namespace tl
