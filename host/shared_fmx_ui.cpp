#include "host/shared_fmx_ui.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>
#include <tuple>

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

// The scenes the first window does not show, loaded when first shown or asked for.
constexpr SharedUiPanel kFirstUsePanels[] = {
    SharedUiPanel::OpenUrlDialog,     SharedUiPanel::GenericMessage, SharedUiPanel::SliderPosHint,
    SharedUiPanel::PanelJestLektor,   SharedUiPanel::PanelOSDTextColor, SharedUiPanel::PanelColorControl,
    SharedUiPanel::PanelSetNapisy,    SharedUiPanel::PanelList,         SharedUiPanel::PanelJestNapi,
    SharedUiPanel::PasswordDlg,       SharedUiPanel::SettingsForm,      SharedUiPanel::PanelSliderVolume};

bool HasRoot(const ui::fmx::FormDocument* form, const char* root) {
  return form != nullptr && form->header_line(root) < form->lines().size();
}

// The forms that come from files of their own rather than from the main form.
bool IsFormFile(SharedUiPanel panel) {
  return panel == SharedUiPanel::OpenUrlDialog || panel == SharedUiPanel::GenericMessage ||
         panel == SharedUiPanel::SettingsForm || panel == SharedUiPanel::PasswordDlg;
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
    : SharedFmxUi(services, mainWindowIn, mainFormPath, urlFormPath, devices, Loading::FirstUse) {}

SharedFmxUi::SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindowIn, const std::wstring& mainFormPath,
                         const std::wstring& urlFormPath, const UiDevices& devices, Loading loading)
    : devices_(devices), services_(services), mainFormPath_(mainFormPath), urlFormPath_(urlFormPath),
      mainWindow_(mainWindowIn), passNodes_(std::make_unique<SharedUiPassNodes>()) {
  if (mainWindow_ == nullptr) throw std::runtime_error("SDL: brak okna dla interfejsu FMX");
  const char* driver = SDL_GetCurrentVideoDriver();
  inputPolicy_ = SdlInputPolicy::ForDriver(driver == nullptr ? "" : driver);
  // No window has text input until an edit field of a shown panel takes the focus.
  sdlcompat::StopStartupTextInput();
  loadScenes(loading);
  prepareScenes(std::nullopt);

  using sdlcompat::SystemCursor;
  const SystemCursor kinds[] = {SystemCursor::Default, SystemCursor::Text,    SystemCursor::EwResize,
                                SystemCursor::Move,    SystemCursor::Pointer, SystemCursor::NeswResize};
  for (size_t i = 0; i < cursors_.size(); ++i) cursors_[i] = sdlcompat::CreateSystemCursor(kinds[i]);
}

bool SharedFmxUi::LoadsAtFirstUse(SharedUiPanel panel) {
  return std::find(std::begin(kFirstUsePanels), std::end(kFirstUsePanels), panel) != std::end(kFirstUsePanels);
}

// What the start gives every scene: the nodes it hides, the controls this platform does not
// support, the panels shown at once. A scene loaded at its first use gets its own rows of it.
void SharedFmxUi::prepareScenes(std::optional<SharedUiPanel> only) {
  const auto mine = [&](SharedUiPanel panel) { return (!only || *only == panel) && scene(panel) != nullptr; };
  const std::pair<SharedUiPanel, const char*> hidden[] = {
      {SharedUiPanel::PanelOSDTime, main_form::kOsdTimePanel},
      {SharedUiPanel::PanelSpeedSize, RootName(SharedUiPanel::PanelSpeedSize)},
      {SharedUiPanel::PanelOSDTextColor, main_form::kOsdTextColorPanel},
      {SharedUiPanel::PasswordDlg, password_form::kPasswordForm},
      {SharedUiPanel::PanelOSDTime, main_form::kPanelOSDTimeColor},
      {SharedUiPanel::PanelOSDTime, main_form::kPanelOSDTimeSet},
      {SharedUiPanel::PanelColorControl, RootName(SharedUiPanel::PanelColorControl)},
      {SharedUiPanel::PanelSetNapisy, RootName(SharedUiPanel::PanelSetNapisy)},
      {SharedUiPanel::SliderPosHint, RootName(SharedUiPanel::SliderPosHint)},
      {SharedUiPanel::PanelList, main_form::kListPanel},
      {SharedUiPanel::PanelJestNapi, main_form::kSubtitleNotice},
      {SharedUiPanel::PanelJestLektor, main_form::kVoiceOverNotice},
      {SharedUiPanel::PanelOSDText, main_form::kOsdTextPanel},
      {SharedUiPanel::PanelOSDText, main_form::kPanelOSDTextSet}};
  for (const auto& [panel, name] : hidden) {
    if (mine(panel)) ui::fmx::set_node_visible(scene(panel), name, false);
  }

  const std::pair<SharedUiPanel, std::span<const std::string_view>> allowed[] = {
      {SharedUiPanel::SettingsForm, fn::kSetupFormAllowed},
      {SharedUiPanel::PanelTopMenu, fn::kTopBarAllowed},
      {SharedUiPanel::PanelBottomMenu, fn::kBottomBarAllowed},
      {SharedUiPanel::PanelSliderVolume, fn::kVolumePopupAllowed},
      {SharedUiPanel::GenericMessage, fn::kMessageBoxAllowed},
      {SharedUiPanel::OpenUrlDialog, fn::kUrlDialogAllowed},
      {SharedUiPanel::PanelJestNapi, fn::kSubtitleNoticeAllowed},
      {SharedUiPanel::PanelJestLektor, fn::kVoiceOverNoticeAllowed}};
  for (const auto& [panel, names] : allowed) {
    if (!mine(panel)) continue;
    Scene* own = scene(panel);
    DisableUnsupported(*own, own->root.get(), names, disabledControls_);
  }

  const std::tuple<SharedUiPanel, const char*, bool> shown[] = {
      {SharedUiPanel::PanelTopMenu, RootName(SharedUiPanel::PanelTopMenu), true},
      {SharedUiPanel::PanelBottomMenu, main_form::kBottomPanel, true},
      {SharedUiPanel::PanelSliderVolume, RootName(SharedUiPanel::PanelSliderVolume), false},
      {SharedUiPanel::OpenUrlDialog, url_form::kOpenUrlDialog, false},
      {SharedUiPanel::GenericMessage, message_form::kGenericMessage, false}};
  for (const auto& [panel, name, show] : shown) {
    if (mine(panel)) ui::fmx::set_node_visible(scene(panel), name, show);
  }
  // The service's state is unknown until the form, once shown, has asked.
  if (mine(SharedUiPanel::SettingsForm)) {
    ui::fmx::set_node_text(scene(SharedUiPanel::SettingsForm), setup_form::kBtnOnline, L"\u2014");
  }
}

SharedFmxUi::SceneHandle SharedFmxUi::loadPanelScene(SharedUiPanel panel, const ui::fmx::FormDocument* mainForm) {
  const char* root = RootName(panel);
  const auto checked = [root](Scene* loaded) {
    SceneHandle scene(loaded);
    if (!scene) throw std::runtime_error(std::string("Nie można wczytać wspólnego FMX: ") + root);
    return scene;
  };
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog:
      return checked(ui::fmx::load_scene_from_fmx(services_, formPath(panel), root, 600, 268));
    case SharedUiPanel::GenericMessage:
      return checked(ui::fmx::load_scene_from_fmx(services_, formPath(panel), root, 560, 260));
    case SharedUiPanel::SettingsForm:
      return checked(ui::fmx::load_scene_from_fmx(services_, formPath(panel), root, 640, 480));
    case SharedUiPanel::PasswordDlg:
      return checked(ui::fmx::load_scene_from_fmx(services_, formPath(panel), root, 309, 130));
    default:
      break;
  }
  // A panel of the main form loaded on its own reads the file again: keeping the read of the
  // whole file for it would hold far more than the panel.
  std::unique_ptr<ui::fmx::FormDocument> own;
  if (mainForm == nullptr) {
    own = ui::fmx::FormDocument::read(services_, mainFormPath_);
    mainForm = own.get();
  }
  return checked(mainForm != nullptr ? ui::fmx::load_scene_from_fmx(services_, *mainForm, root, kMainDesign.width,
                                                                    kMainDesign.height)
                                     : nullptr);
}

std::wstring SharedFmxUi::formPath(SharedUiPanel panel) const {
  const std::string mainFolder = FolderOf(tl::platform::WideToName(mainFormPath_));
  const auto inMainFolder = [&](std::string_view relative) {
    return Joined(mainFolder, std::filesystem::path(relative).filename().string());
  };
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog: return urlFormPath_;
    case SharedUiPanel::GenericMessage: return Joined(FolderOf(mainFolder), fn::kMessageFormFile);
    case SharedUiPanel::SettingsForm: return inMainFolder(fn::kSetupFormFile);
    case SharedUiPanel::PasswordDlg: return inMainFolder(fn::kPasswordFormFile);
    default: return mainFormPath_;
  }
}

void SharedFmxUi::loadScenes(Loading loading) {
  // The main form's panels share one read of its large file.
  const std::unique_ptr<ui::fmx::FormDocument> mainForm = ui::fmx::FormDocument::read(services_, mainFormPath_);
  const char* logoRoot = fn::kPanelScenes[0].root.data();
  logoScene_.reset(mainForm ? ui::fmx::load_scene_from_fmx(services_, *mainForm, logoRoot, kMainDesign.width,
                                                           kMainDesign.height)
                            : nullptr);
  if (!logoScene_) throw std::runtime_error(std::string("Nie można wczytać wspólnego FMX: ") + logoRoot);
  for (const SharedUiPanel panel :
       {SharedUiPanel::PanelTopMenu, SharedUiPanel::PanelBottomMenu, SharedUiPanel::PanelSliderVolume,
        SharedUiPanel::OpenUrlDialog, SharedUiPanel::GenericMessage, SharedUiPanel::SettingsForm,
        SharedUiPanel::PanelColorControl, SharedUiPanel::PanelSetNapisy, SharedUiPanel::SliderPosHint,
        SharedUiPanel::PanelList, SharedUiPanel::PanelJestNapi, SharedUiPanel::PanelJestLektor,
        SharedUiPanel::PanelOSDText, SharedUiPanel::PanelOSDTime, SharedUiPanel::PanelSpeedSize,
        SharedUiPanel::PanelOSDTextColor, SharedUiPanel::PasswordDlg}) {
    if (loading == Loading::AllAtStart || !LoadsAtFirstUse(panel)) {
      *slotOf(panel) = loadPanelScene(panel, mainForm.get());
    } else if (!HasRoot(IsFormFile(panel) ? ui::fmx::FormDocument::read(services_, formPath(panel)).get()
                                          : mainForm.get(),
                        RootName(panel))) {
      // A form that is not there fails the start, as it did when it was loaded then.
      throw std::runtime_error(std::string("Nie można wczytać wspólnego FMX: ") + RootName(panel));
    }
  }
}

Scene* SharedFmxUi::loadedScene(SharedUiPanel panel) {
  SceneHandle* slot = slotOf(panel);
  if (slot == nullptr) return nullptr;
  if (*slot) return slot->get();
  *slot = loadPanelScene(panel, nullptr);
  prepareScenes(panel);
  if (panel == SharedUiPanel::OpenUrlDialog) showUrlHistory();
  if (lateSettings_) lateSettings_->Apply(panel, **slot);
  if (lateLanguage_) lateLanguage_->Apply(panel, **slot);
  if (lateSettings_) lateSettings_->ApplyLive(panel, **slot);
  // Laid out as the last layout laid out the scenes loaded at start.
  if (layoutWidth_ > 0 && layoutHeight_ > 0) layout(layoutWidth_, layoutHeight_, 1);
  return slot->get();
}

void SharedFmxUi::setLateSceneLanguage(std::unique_ptr<const LateSceneLanguage> language) {
  lateLanguage_ = std::move(language);
}

void SharedFmxUi::setLateSceneSettings(std::unique_ptr<const LateSceneSettings> settings) {
  lateSettings_ = std::move(settings);
}

SharedFmxUi::SceneHandle* SharedFmxUi::slotOf(SharedUiPanel panel) {
  switch (panel) {
    case SharedUiPanel::OpenUrlDialog: return &urlScene_;
    case SharedUiPanel::GenericMessage: return &messageScene_;
    case SharedUiPanel::PanelTopMenu: return &topMenuScene_;
    case SharedUiPanel::PanelBottomMenu: return &bottomMenuScene_;
    case SharedUiPanel::PanelSliderVolume: return &volumeScene_;
    case SharedUiPanel::SettingsForm: return &settingsScene_;
    case SharedUiPanel::PanelColorControl: return &colorScene_;
    case SharedUiPanel::PanelSetNapisy: return &subtitleSettingsScene_;
    case SharedUiPanel::SliderPosHint: return &seekHintScene_;
    case SharedUiPanel::PanelList: return &playlistScene_;
    case SharedUiPanel::PanelJestNapi: return &subtitleNoticeScene_;
    case SharedUiPanel::PanelJestLektor: return &lectorNoticeScene_;
    case SharedUiPanel::PanelOSDText: return &osdTextScene_;
    case SharedUiPanel::PanelOSDTime: return &osdTimeScene_;
    case SharedUiPanel::PanelSpeedSize: return &speedSizeScene_;
    case SharedUiPanel::PanelOSDTextColor: return &osdTextColorScene_;
    case SharedUiPanel::PasswordDlg: return &passwordScene_;
  }
  return nullptr;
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

// Asked every pass: no allocation.
std::array<std::pair<SharedUiPanel, Scene*>, kSharedUiPanelCount> SharedFmxUi::panels() const {
  std::array<std::pair<SharedUiPanel, Scene*>, kSharedUiPanelCount> result;
  for (size_t i = 0; i < result.size(); ++i) result[i] = {kSharedUiPanelOrder[i], scene(kSharedUiPanelOrder[i])};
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
  Scene* own = show ? loadedScene(panel) : scene(panel);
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
  if (show) loadedScene(SharedUiPanel::SettingsForm);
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
  if (show) loadedScene(SharedUiPanel::OpenUrlDialog);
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
