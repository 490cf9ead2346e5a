#include "host/shared_fmx_ui.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>

#include "core/panel_presentation.h"
#include "core/password_form_names.h"
#include "core/player_state.h"
#include "form/fingerprint.h"
#include "form/fmx.h"
#include "form/main_form_names.h"
#include "form/node_write.h"
#include "host/form_names.h"
#include "host/message_form_names.h"
#include "host/shared_ui_nodes.h"
#include "host/url_form_names.h"
#include "platform/sdl_compat.h"
#include "platform/utf8_codec.h"
#include "settings/setup_form_names.h"

namespace tl {

namespace fn = form_names;
namespace main_form = ui::fmx::main_form;
namespace password_form = player_core::password_form;
namespace setup_form = player_setup::core::setup_form;
using ui::fmx::Scene;

namespace {

struct DesignSize {
  float width;
  float height;
};

constexpr DesignSize kMainDesign{1280, 720};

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
  if (node == nullptr) return;
  if (IsControl(*node) && std::find(allowed.begin(), allowed.end(), node->name) == allowed.end()) {
    ui::fmx::detail::write_enabled(scene, *node, false);
    disabled.push_back(node->name);
  }
  for (auto& child : node->children) DisableUnsupported(scene, child.get(), allowed, disabled);
}

std::string FolderOf(const std::string& utf8Path) {
  return std::filesystem::path(utf8Path).parent_path().string();
}

// The assets folder is where the program was put, a name that need not be UTF-8: its bytes
// are kept (platform/utf8_codec.h).
std::wstring Joined(const std::string& folder, std::string_view file) {
  return tl::platform::NameToWide((std::filesystem::path(folder) / file).string());
}

}  // namespace

void SharedFmxUi::SceneDeleter::operator()(Scene* scene) const { ui::fmx::destroy_scene(scene); }

SharedFmxUi::SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindowIn, const std::wstring& mainFormPath,
                         const std::wstring& urlFormPath)
    : SharedFmxUi(services, mainWindowIn, mainFormPath, urlFormPath, sdlDevices_) {}

SharedFmxUi::SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindowIn, const std::wstring& mainFormPath,
                         const std::wstring& urlFormPath, const UiDevices& devices)
    : devices_(devices), mainWindow_(mainWindowIn), passNodes_(std::make_unique<SharedUiPassNodes>()) {
  if (mainWindow_ == nullptr) throw std::runtime_error("SDL: brak okna dla interfejsu FMX");
  const char* driver = SDL_GetCurrentVideoDriver();
  inputPolicy_ = SdlInputPolicy::ForDriver(driver == nullptr ? "" : driver);
  // No window has text input until an edit field of a shown panel takes the focus.
  sdlcompat::StopStartupTextInput();
  loadScenes(services, mainFormPath, urlFormPath);

  const std::pair<Scene*, const char*> hidden[] = {
      {osdTimeScene_.get(), main_form::kOsdTimePanel},
      {speedSizeScene_.get(), RootName(SharedUiPanel::PanelSpeedSize)},
      {osdTextColorScene_.get(), main_form::kOsdTextColorPanel},
      {passwordScene_.get(), password_form::kPasswordForm},
      {osdTimeScene_.get(), main_form::kPanelOSDTimeColor},
      {osdTimeScene_.get(), main_form::kPanelOSDTimeSet},
      {colorScene_.get(), RootName(SharedUiPanel::PanelColorControl)},
      {subtitleSettingsScene_.get(), RootName(SharedUiPanel::PanelSetNapisy)},
      {seekHintScene_.get(), RootName(SharedUiPanel::SliderPosHint)},
      {playlistScene_.get(), main_form::kListPanel},
      {subtitleNoticeScene_.get(), main_form::kSubtitleNotice},
      {lectorNoticeScene_.get(), main_form::kVoiceOverNotice},
      {osdTextScene_.get(), main_form::kOsdTextPanel},
      {osdTextScene_.get(), main_form::kPanelOSDTextSet}};
  for (const auto& [scene, name] : hidden) ui::fmx::set_node_visible(scene, name, false);

  const std::pair<Scene*, std::span<const std::string_view>> allowed[] = {
      {settingsScene_.get(), fn::kSetupFormAllowed},    {topMenuScene_.get(), fn::kTopBarAllowed},
      {bottomMenuScene_.get(), fn::kBottomBarAllowed},  {volumeScene_.get(), fn::kVolumePopupAllowed},
      {messageScene_.get(), fn::kMessageBoxAllowed},    {urlScene_.get(), fn::kUrlDialogAllowed},
      {subtitleNoticeScene_.get(), fn::kSubtitleNoticeAllowed},
      {lectorNoticeScene_.get(), fn::kVoiceOverNoticeAllowed}};
  for (const auto& [scene, names] : allowed) DisableUnsupported(*scene, scene->root.get(), names, disabledControls_);

  ui::fmx::set_node_visible(topMenuScene_.get(), RootName(SharedUiPanel::PanelTopMenu), true);
  ui::fmx::set_node_visible(bottomMenuScene_.get(), main_form::kBottomPanel, true);
  ui::fmx::set_node_visible(volumeScene_.get(), RootName(SharedUiPanel::PanelSliderVolume), false);
  ui::fmx::set_node_visible(urlScene_.get(), url_form::kOpenUrlDialog, false);
  ui::fmx::set_node_visible(messageScene_.get(), message_form::kGenericMessage, false);

  using sdlcompat::SystemCursor;
  const SystemCursor kinds[] = {SystemCursor::Default, SystemCursor::Text,    SystemCursor::EwResize,
                                SystemCursor::Move,    SystemCursor::Pointer, SystemCursor::NeswResize};
  for (size_t i = 0; i < cursors_.size(); ++i) cursors_[i] = sdlcompat::CreateSystemCursor(kinds[i]);
}

void SharedFmxUi::loadScenes(ui::fmx::Services& services, const std::wstring& mainFormPath,
                             const std::wstring& urlFormPath) {
  const auto checked = [](ui::fmx::Scene* loaded, const char* root) {
    SceneHandle scene(loaded);
    if (!scene) throw std::runtime_error(std::string("Nie można wczytać wspólnego FMX: ") + root);
    return scene;
  };
  const auto load = [&](const std::wstring& path, const char* root, DesignSize size) {
    return checked(ui::fmx::load_scene_from_fmx(services, path, root, size.width, size.height), root);
  };
  // The main form's panels share one read of its large file.
  const std::unique_ptr<ui::fmx::FormDocument> mainForm = ui::fmx::FormDocument::read(services, mainFormPath);
  const auto fromMain = [&](const char* root) {
    return checked(mainForm ? ui::fmx::load_scene_from_fmx(services, *mainForm, root, kMainDesign.width,
                                                           kMainDesign.height)
                            : nullptr,
                   root);
  };
  const auto main = [&](SharedUiPanel panel) { return fromMain(RootName(panel)); };
  const std::string mainFolder = FolderOf(tl::platform::WideToName(mainFormPath));
  const std::string assetsFolder = FolderOf(mainFolder);
  const auto fileName = [](std::string_view relative) {
    return std::filesystem::path(relative).filename().string();
  };

  logoScene_ = fromMain(fn::kPanelScenes[0].root.data());
  topMenuScene_ = main(SharedUiPanel::PanelTopMenu);
  bottomMenuScene_ = main(SharedUiPanel::PanelBottomMenu);
  volumeScene_ = main(SharedUiPanel::PanelSliderVolume);
  urlScene_ = load(urlFormPath, url_form::kOpenUrlDialog, {600, 268});
  messageScene_ = load(Joined(assetsFolder, fn::kMessageFormFile), message_form::kGenericMessage, {560, 260});
  settingsScene_ = load(Joined(mainFolder, fileName(fn::kSetupFormFile)), RootName(SharedUiPanel::SettingsForm),
                       {640, 480});
  ui::fmx::set_node_text(settingsScene_.get(), setup_form::kBtnOnline, L"\u2014");
  colorScene_ = main(SharedUiPanel::PanelColorControl);
  subtitleSettingsScene_ = main(SharedUiPanel::PanelSetNapisy);
  seekHintScene_ = main(SharedUiPanel::SliderPosHint);
  playlistScene_ = main(SharedUiPanel::PanelList);
  subtitleNoticeScene_ = main(SharedUiPanel::PanelJestNapi);
  lectorNoticeScene_ = main(SharedUiPanel::PanelJestLektor);
  osdTextScene_ = main(SharedUiPanel::PanelOSDText);
  osdTimeScene_ = main(SharedUiPanel::PanelOSDTime);
  speedSizeScene_ = main(SharedUiPanel::PanelSpeedSize);
  osdTextColorScene_ = main(SharedUiPanel::PanelOSDTextColor);
  passwordScene_ = load(Joined(mainFolder, fileName(fn::kPasswordFormFile)), password_form::kPasswordForm, {309, 130});
}

SharedFmxUi::~SharedFmxUi() {
  if (inputPolicy_.captureMouse && mouseCaptured_) sdlcompat::CaptureMouse(false);
  if (textInputWindow_ != nullptr) sdlcompat::StopTextInput(textInputWindow_);
  if (currentCursor_ != nullptr) SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor*& cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  // The members go in reverse order: the password form first, the logo last.
}

// ---- Scenes and windows ----

Scene* SharedFmxUi::scene(SharedUiPanel panel) const {
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog: return urlScene_.get();
    case SharedUiPanel::GenericMessage: return messageScene_.get();
    case SharedUiPanel::PanelTopMenu: return topMenuScene_.get();
    case SharedUiPanel::PanelBottomMenu: return bottomMenuScene_.get();
    case SharedUiPanel::PanelSliderVolume: return volumeScene_.get();
    case SharedUiPanel::SettingsForm: return settingsScene_.get();
    case SharedUiPanel::PanelColorControl: return colorScene_.get();
    case SharedUiPanel::PanelSetNapisy: return subtitleSettingsScene_.get();
    case SharedUiPanel::SliderPosHint: return seekHintScene_.get();
    case SharedUiPanel::PanelList: return playlistScene_.get();
    case SharedUiPanel::PanelJestNapi: return subtitleNoticeScene_.get();
    case SharedUiPanel::PanelJestLektor: return lectorNoticeScene_.get();
    case SharedUiPanel::PanelOSDText: return osdTextScene_.get();
    case SharedUiPanel::PanelOSDTime: return osdTimeScene_.get();
    case SharedUiPanel::PanelSpeedSize: return speedSizeScene_.get();
    case SharedUiPanel::PanelOSDTextColor: return osdTextColorScene_.get();
    case SharedUiPanel::PasswordDlg: return passwordScene_.get();
  }
  return nullptr;
}

std::vector<std::pair<SharedUiPanel, Scene*>> SharedFmxUi::panels() const {
  std::vector<std::pair<SharedUiPanel, Scene*>> result;
  for (SharedUiPanel panel : kSharedUiPanelOrder) result.emplace_back(panel, scene(panel));
  return result;
}

std::vector<Scene*> SharedFmxUi::scenes() const {
  std::vector<Scene*> result;
  for (SharedUiPanel panel : kSharedUiPanelOrder) {
    if (panel == SharedUiPanel::PanelJestNapi) continue;
    result.push_back(scene(panel));
    if (panel == SharedUiPanel::PanelJestLektor) result.push_back(subtitleNoticeScene_.get());
  }
  return result;
}

Scene* SharedFmxUi::formScene(SharedUiPanel panel) const {
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog:
    case SharedUiPanel::SettingsForm:
    case SharedUiPanel::PasswordDlg:
      return scene(panel);
    default:
      return nullptr;
  }
}

SDL_Window* SharedFmxUi::windowForPanel(SharedUiPanel panel) const {
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog: return urlWindow_;
    case SharedUiPanel::SettingsForm: return settingsWindow_;
    case SharedUiPanel::PasswordDlg: return passwordWindow_;
    case SharedUiPanel::GenericMessage: return messageHostWindow();
    default: return mainWindow_;
  }
}

SDL_Window* SharedFmxUi::messageHostWindow() const { return messageWindow_ != nullptr ? messageWindow_ : mainWindow_; }

void SharedFmxUi::bindFormWindow(SharedUiPanel panel, SDL_Window* window) {
  SDL_Window** slot = nullptr;
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog: slot = &urlWindow_; break;
    case SharedUiPanel::SettingsForm: slot = &settingsWindow_; break;
    case SharedUiPanel::PasswordDlg: slot = &passwordWindow_; break;
    default: throw std::runtime_error("Panel nie jest osobnym formularzem FMX");
  }
  SDL_Window* old = *slot;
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
  *slot = window;
}

void SharedFmxUi::closeMessageInWindow() {
  closeMessage();
  messageWindow_ = nullptr;
}

Scene* SharedFmxUi::playbackBackground(const player_core::PlayerState& state) const {
  const bool logo = player::core::playback_presentation::ShouldShowLogoPanel(
      !state.media_path.empty(), state.audio_only, state.settings.visual_plugin_off);
  return logo ? logoScene_.get() : nullptr;
}

void SharedFmxUi::forEachMainLayer(const LayerCallback& callback) const {
  static constexpr SharedUiPanel kDrawOrder[] = {
      SharedUiPanel::PanelTopMenu,   SharedUiPanel::PanelBottomMenu,   SharedUiPanel::PanelSliderVolume,
      SharedUiPanel::PanelOSDTime,   SharedUiPanel::PanelSpeedSize,    SharedUiPanel::PanelOSDTextColor,
      SharedUiPanel::PanelList,      SharedUiPanel::PanelJestNapi,     SharedUiPanel::PanelJestLektor,
      SharedUiPanel::PanelOSDText,   SharedUiPanel::PanelColorControl, SharedUiPanel::PanelSetNapisy};
  for (SharedUiPanel panel : kDrawOrder) {
    Scene* layer = scene(panel);
    if (layer == nullptr || !visible(panel)) continue;
    const float dx = panel == SharedUiPanel::PanelSpeedSize ? speedSizeOffsetX_ : 0.0f;
    const float dy = panel == SharedUiPanel::PanelTopMenu      ? topPanelOffset_
                     : panel == SharedUiPanel::PanelBottomMenu ? bottomPanelOffset_
                                                               : 0.0f;
    callback(*layer, dx, dy);
  }
}

uint64_t SharedFmxUi::drawnRevision() const {
  ui::fmx::Fingerprint print;
  const auto add = [&](const Scene* layer) {
    print.add(layer);
    if (layer != nullptr) print.add(layer->paint_revision);
  };
  add(logoScene_.get());
  forEachMainLayer([&](Scene& layer, float dx, float dy) {
    add(&layer);
    print.add(dx);
    print.add(dy);
  });
  print.add(visible(SharedUiPanel::SliderPosHint));
  if (visible(SharedUiPanel::SliderPosHint)) add(seekHintScene_.get());
  print.add(messageVisible());
  if (messageVisible()) {
    add(messageScene_.get());
    print.add(messageWindow_);
    print.add(messageOffsetX_);
    print.add(messageOffsetY_);
    print.add(messageScale_);
  }
  return print.value();
}

std::vector<SharedFmxUi::LayerRevision> SharedFmxUi::layerRevisions() const {
  std::vector<LayerRevision> layers;
  forEachMainLayer([&](Scene& layer, float, float) { layers.push_back({&layer, layer.paint_revision}); });
  return layers;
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
  if (panel == SharedUiPanel::SettingsForm) return settingsVisible_;
  return NodeVisible(rootNode(panel));
}

bool SharedFmxUi::formModalVisible() const {
  return NodeVisible(rootNode(SharedUiPanel::PasswordDlg)) || NodeVisible(rootNode(SharedUiPanel::GenericMessage)) ||
         NodeVisible(rootNode(SharedUiPanel::OpenUrlDialog));
}

bool SharedFmxUi::blocksMainInput() const { return externalModal_ || formModalVisible(); }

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
  Scene* own = scene(panel);
  const ui::fmx::NodeHandle& root = rootNode(panel);
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog:
      setDialogVisible(show);
      return;
    case SharedUiPanel::SettingsForm:
      setSettingsVisible(show);
      return;
    case SharedUiPanel::GenericMessage:
      if (show) {
        resetPointerStates();
        ui::fmx::set_node_visible(own, message_form::kConfirmCancel, messageConfirm_);
      } else {
        messageConfirm_ = false;
      }
      ui::fmx::set_node_visible(root, show);
      break;
    case SharedUiPanel::PanelTopMenu:
    case SharedUiPanel::PanelBottomMenu:
    case SharedUiPanel::PanelSliderVolume:
    case SharedUiPanel::PanelList:
    case SharedUiPanel::PanelJestNapi:
    case SharedUiPanel::PanelJestLektor:
    case SharedUiPanel::PanelOSDText:
      if (!show) ui::fmx::cancel_capture(own);
      ui::fmx::set_node_visible(root, show);
      break;
    case SharedUiPanel::PanelColorControl:
    case SharedUiPanel::PanelSetNapisy: {
      // The two picture panels share a place on the screen: one closes the other.
      if (show) {
        const SharedUiPanel other = panel == SharedUiPanel::PanelColorControl ? SharedUiPanel::PanelSetNapisy
                                                                              : SharedUiPanel::PanelColorControl;
        ui::fmx::set_node_visible(rootNode(other), false);
        ui::fmx::cancel_capture(scene(other));
        applyInputEffects();
      } else {
        ui::fmx::cancel_capture(own);
      }
      ui::fmx::set_node_visible(root, show);
      break;
    }
    case SharedUiPanel::SliderPosHint:
    case SharedUiPanel::PanelSpeedSize:
    case SharedUiPanel::PanelOSDTextColor:
      ui::fmx::set_node_visible(root, show);
      break;
    case SharedUiPanel::PanelOSDTime:
      ui::fmx::set_node_visible(root, show);
      if (!show) {
        ui::fmx::set_node_visible(passNodes_->osdTimeSet.in(own), false);
        ui::fmx::set_node_visible(passNodes_->osdTimeColor.in(own), false);
      }
      break;
    case SharedUiPanel::PasswordDlg:
      stopOsdDrag();
      if (show) {
        resetPointerStates();
      } else {
        cancelAllCaptures();
      }
      ui::fmx::set_node_visible(root, show);
      break;
  }
  applyInputEffects();
}

void SharedFmxUi::setSettingsVisible(bool show) {
  settingsVisible_ = show;
  stopOsdDrag();
  if (show) {
    resetPointerStates();
    setDialogVisible(false);
  } else {
    cancelAllCaptures();
  }
  applyInputEffects();
}

void SharedFmxUi::setDialogVisible(bool show) {
  stopOsdDrag();
  if (show) {
    resetPointerStates();
  } else {
    cancelAllCaptures();
  }
  ui::fmx::set_node_visible(rootNode(SharedUiPanel::OpenUrlDialog), show);
  applyInputEffects();
}

void SharedFmxUi::setExternalModal(bool modal) {
  if (modal && !externalModal_) {
    stopOsdDrag();
    resetPointerStates();
  }
  externalModal_ = modal;
  applyInputEffects();
}

// ---- Menus ----

bool SharedFmxUi::findMenu(const char* menuName, ui::fmx::PopupMenu* out) const {
  if (ui::fmx::find_popup_menu(topMenuScene_.get(), menuName, out)) return true;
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
    if (ui::fmx::popup_menu_at_point(under, sceneX(panel, x), sceneY(panel, y, topPanelOffset_, bottomPanelOffset_),
                                     &found)) {
      return findMenu(found.name.c_str(), out);
    }
  }
  return ui::fmx::get_default_popup_menu(topMenuScene_.get(), out);
}

// ---- Texts ----

std::wstring SharedFmxUi::Text(const player::platform::KeyedText& text) const {
  if (textLookup_) return textLookup_(text);
  return text.polish == nullptr ? std::wstring() : std::wstring(text.polish);
}

std::vector<std::string> SharedFmxUi::takeDisabledControls() { return std::exchange(disabledControls_, {}); }

}  // namespace tl
