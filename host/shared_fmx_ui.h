// tl::SharedFmxUi: the one form user interface of the player. It owns every form scene the
// user sees outside popup menus (the logo and thirteen panels over the video, the message
// box, and the settings, URL and password forms that live in windows of their own), shows
// and hides them, lays them out for the main window, turns SDL events into form actions, and
// answers the overlay-panel logic as its player_core::OsdHost. Created once by the root after
// the main window and the scene renderer; main thread only; not copyable.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/osd_controller.h"
#include "core/osd_host.h"
#include "core/osd_state.h"
#include "form/action.h"
#include "form/node_handle.h"
#include "form/popup_menu.h"
#include "host/late_scene_language.h"
#include "host/late_scene_settings.h"
#include "host/shared_ui_panel.h"
#include "host/shared_ui_panels.h"
#include "host/ui_devices.h"
#include "platform/keyed_text.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace ui::fmx {
struct Scene;
class Services;
class FormDocument;
}  // namespace ui::fmx

namespace player_core {
struct PlayerState;
}

namespace tl {

class SharedUiPassNodes;

// What input dispatch returns for one control that acted (never of kind None).
struct SharedUiAction {
  SharedUiPanel panel = SharedUiPanel::PanelBottomMenu;
  ui::fmx::Action action;
};

// How input is taken on one SDL video driver.
struct SdlInputPolicy {
  bool captureMouse = false;      // SDL mouse capture while a scene holds the pointer
  bool commandShortcuts = false;  // Command, not Control, is the editing shortcut modifier

  // "cocoa", "x11" or "wayland"; any other name (or null) throws std::runtime_error
  // "FMX: brak adaptera wejścia dla sterownika SDL".
  static SdlInputPolicy ForDriver(const char* driverName);
};

class SharedFmxUi : public player_core::OsdHost {
 public:
  struct SceneDeleter {
    void operator()(ui::fmx::Scene* scene) const;
  };
  using SceneHandle = std::unique_ptr<ui::fmx::Scene, SceneDeleter>;
  // The UI text in the current language, else the entry's Polish text.
  using TextLookup = std::function<std::wstring(const player::platform::KeyedText& text)>;
  using SizeChangedCallback = std::function<void(float widthRatio, float heightRatio)>;
  using LayerCallback = std::function<void(ui::fmx::Scene& scene, float dx, float dy)>;

  // ---- Construction and lifetime ----

  // services: the scene renderer's, borrowed; outlives this object. mainWindow must not be
  // null ("SDL: brak okna dla interfejsu FMX"). The form paths are wide paths of
  // "fmx/UnitMain.fmx" and "fmx/UnitOpenURL.fmx" under the assets folder; the settings and
  // password forms come from the main form's folder, the message box from "forms" beside it.
  // Throws std::runtime_error "Nie można wczytać wspólnego FMX: " + root object when a scene
  // cannot be loaded (the forms left to their first use are looked for at once), and what
  // SdlInputPolicy::ForDriver throws. The clock and the touch devices are SDL's unless
  // `devices` (borrowed, outliving this object) is given.
  SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindow, const std::wstring& mainFormPath,
              const std::wstring& urlFormPath);
  SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindow, const std::wstring& mainFormPath,
              const std::wstring& urlFormPath, const UiDevices& devices);
  // Which scenes the constructor loads: the program's start leaves the panels the first window
  // does not show to their first use; loading all of them at once is what those are compared to.
  enum class Loading { FirstUse, AllAtStart };
  SharedFmxUi(ui::fmx::Services& services, SDL_Window* mainWindow, const std::wstring& mainFormPath,
              const std::wstring& urlFormPath, const UiDevices& devices, Loading loading);
  ~SharedFmxUi() override;
  SharedFmxUi(const SharedFmxUi&) = delete;
  SharedFmxUi& operator=(const SharedFmxUi&) = delete;

  // ---- Scenes and windows ----

  // The panels the first window does not show (the URL dialog, the message box, the seek
  // hint, the voice-over and subtitle notices, the on-screen text colour panel, the picture
  // and subtitle-style panels, the playlist panel, the password form, the settings form, the
  // volume popup) are loaded at their first use: showing one, or loadedScene. Until then their
  // scene is null wherever a scene is asked for without loading, and they count as hidden.
  static bool LoadsAtFirstUse(SharedUiPanel panel);
  // The panel's scene, loaded now when it was not yet: hidden, disabled and laid out as at
  // start, given the record's values and translated. Null for a value outside 0..16, and for
  // a form that can no longer be read (a file damaged or gone since the start): the user is
  // told once (setNotice), the panel stays away and the program goes on without it.
  ui::fmx::Scene* loadedScene(SharedUiPanel panel);
  // How the user is told what the forms cannot do (the root's expiring status line); the
  // status line as it is without one.
  using Notice = std::function<void(const std::wstring& text)>;
  void setNotice(Notice notice) { notice_ = std::move(notice); }
  // Translates each scene loaded after start-up; installed by the language code.
  void setLateSceneLanguage(std::unique_ptr<const LateSceneLanguage> language);
  // Gives each scene loaded after start-up the values the start gives the loaded ones.
  void setLateSceneSettings(std::unique_ptr<const LateSceneSettings> settings);

  // The seventeen panels in the panel order, each with its scene (which may be null).
  std::array<std::pair<SharedUiPanel, ui::fmx::Scene*>, kSharedUiPanelCount> panels() const;
  // The same scenes in the same order, except that 11 comes before 10.
  std::vector<ui::fmx::Scene*> scenes() const;
  // The scene of any panel; null for a value outside 0..16.
  ui::fmx::Scene* scene(SharedUiPanel panel) const;
  // The scene of panel 0, 5 or 16; null for any other panel.
  ui::fmx::Scene* formScene(SharedUiPanel panel) const;
  // The SDL window that shows the panel (may be null for an unbound form window).
  SDL_Window* windowForPanel(SharedUiPanel panel) const;
  // Panels 0, 5 and 16 only, else std::runtime_error "Panel nie jest osobnym formularzem
  // FMX". Lets go of the old window (text input, input window, a message box shown there).
  void bindFormWindow(SharedUiPanel panel, SDL_Window* window);
  // The logo while nothing is open, or for audio without a visualization; else null.
  ui::fmx::Scene* playbackBackground(const player_core::PlayerState& state) const;
  // Every visible main-window panel in drawing order 2, 3, 4, 13, 14, 15, 9, 10, 11, 12,
  // 6, 7 with its slide offsets.
  void forEachMainLayer(const LayerCallback& callback) const;
  // One number for everything the forms draw in the main window: the logo's, the visible
  // panels' and the shown seek hint's and message box's paint revisions, which panels show
  // and where they slide to. It moves whenever the drawn forms may look different.
  uint64_t drawnRevision() const;
  // The top and bottom panels' current slide offsets (design units), every pass.
  void setPanelOffsets(float top, float bottom);

  // ---- Visibility ----

  bool visible(SharedUiPanel panel) const;
  // The colour and subtitle settings panels exclude each other. Applies input effects.
  void setVisible(SharedUiPanel panel, bool visible);
  void setSettingsVisible(bool visible);
  void setDialogVisible(bool visible);
  // A popup menu, native menu or file dialog is open and blocks the forms.
  void setExternalModal(bool modal);
  // True while an external modal, the password form, the message box or the URL dialog is up.
  bool blocksMainInput() const;

  // ---- Menus ----

  // A popup menu of the scenes by name ("__combo:<node>" builds one from a combo box).
  bool findMenu(const char* menuName, ui::fmx::PopupMenu* out) const;
  // The menu of a right click at (x, y) in main-window units; false, out untouched, while a
  // modal is up; the main form's default popup menu where no scene offers one.
  bool contextMenu(float x, float y, ui::fmx::PopupMenu* out) const;

  // ---- Texts ----

  std::wstring Text(const player::platform::KeyedText& text) const;
  // Moves the names of the controls disabled at start-up out.
  std::vector<std::string> takeDisabledControls();

  // ---- Layout (design units; every scene at scale 1) ----

  // width and height: the main window's size divided by its window scale. Any argument not
  // above 0 throws std::runtime_error "SDL nie zwrócił poprawnego rozmiaru powierzchni FMX".
  void layout(float width, float height, float scale);
  // Lays out as layout does when the size or scale, a scene's layout revision or what this
  // host places by itself (the form windows the message box is drawn in, the playlist
  // panel's share, the status line) moved since the last layout; otherwise does nothing.
  // True when it laid out.
  bool layoutIfMoved(float width, float height, float scale);
  void layoutMessage();
  void layoutPlaylistPanel();
  void layoutSubtitleNotice();
  void layoutStatusText();
  void setPlaylistPanelSizeRatios(float widthRatio, float heightRatio);
  // Called once per user resize that moved a ratio by more than 0.0001.
  void setPlaylistPanelSizeChangedCallback(SizeChangedCallback callback);
  bool beginPlaylistPanelResize(float x, float y);
  void updatePlaylistPanelResize(float x, float y);
  void endPlaylistPanelResize();
  bool beginOsdPanelDrag(float x, float y);
  void moveOsdPanel(float x, float y);

  // ---- Input dispatch (window coordinates) ----

  // The actions the event produced, in order. Throws std::runtime_error "SDL przekazał
  // niepoprawny tekst UTF-8" for ill-formed text input, and what applyInputEffects throws.
  std::vector<SharedUiAction> dispatch(const SDL_Event& event, float topOffset, float bottomOffset);
  // Switches SDL text input and mouse capture to match the scenes.
  void applyInputEffects();
  bool hasPointerCapture() const;
  std::vector<std::pair<SharedUiPanel, ui::fmx::Scene*>> inputPanels() const;
  ui::fmx::Scene* capturedScene() const;
  ui::fmx::Scene* focusedEditScene() const;
  ui::fmx::Scene* sceneAt(float x, float y, float topOffset, float bottomOffset) const;
  // The point belongs to the form panels rather than to the video.
  bool interactiveAt(float x, float y, float topOffset, float bottomOffset) const;
  float sceneX(SharedUiPanel panel, float x) const;
  float sceneY(SharedUiPanel panel, float y, float topOffset, float bottomOffset) const;
  void updateCursor(float x, float y, float topOffset, float bottomOffset);
  bool hasDismissiblePlaybackPanels() const;
  // A left press on the video that closed panels; the root then drops the event.
  bool dismissPlaybackPanels(const SDL_Event& event, player_core::OsdState& state, bool statusShowing);
  // A left double click on the main window's video.
  bool videoDoubleClick(const SDL_Event& event, float topOffset, float bottomOffset) const;

  // ---- Message box, status line, URL dialog ----

  // Drawn in the front-most form window: password, else settings, else the main window.
  void showMessage(const std::wstring& text, bool confirm);
  void closeMessage();
  bool messageVisible() const;
  // The caller keeps the expiry; the empty text hides the line.
  void setStatusText(const std::wstring& text);
  void applyStatusText(const std::wstring& text);
  // True when the line changed.
  bool updateBufferingNotice(bool waiting, bool mayShow);
  bool dialogVisible() const;
  void focusUrlEdit();
  // The whole address in the edit selected, so that typing replaces it.
  void selectUrlText();
  bool urlEditFocused() const;
  void setUrlText(const std::wstring& text);
  std::wstring urlText() const;
  void setUrlStatus(const std::wstring& text, bool isError);
  void refreshUrlHistory(const std::vector<std::wstring>& entries);
  void clearUrlHistory();

  // ---- Overlay panels (player_core::OsdHost and the root's calls around it) ----

  uint64_t NowMs() const override;
  bool HasScene(player_core::OsdPanel panel) const override;
  bool GetLayerRect(player_core::OsdPanel panel, player_core::OsdRect* out) const override;
  bool GetSceneBounds(player_core::OsdPanel panel, player_core::OsdRect* out) const override;
  bool GetSpeedSizeNodeBounds(player_core::OsdRect* out) const override;
  bool IsPlaybackPausedOrStopped() const override;
  bool IsColorVisible() const override;
  bool IsVolumeVisible() const override;
  bool IsPanelVisible(player_core::OsdPanel panel) const override;
  void SetPanelVisible(player_core::OsdPanel panel, bool visible) override;
  bool IsLayerInteractiveAt(player_core::OsdInteractiveLayer layer, float x, float y) const override;
  int32_t CursorForLayer(player_core::OsdInteractiveLayer layer, float x, float y) const override;
  // Hides the pointer over the playing video in full screen, else shows it. Every pass.
  void updatePlaybackCursor(const player_core::OsdState& state, bool forceShown) const;
  // The faint hover display of the on-screen text and time panels.
  void updateOsdHover(player_core::OsdState& state, bool statusShowing, const wchar_t* hoverText);
  // Touches on a touch screen (not a trackpad) wake the panels.
  void wakePanelsForTouch(player_core::OsdState& state, const SDL_Event& event);

  // ---- Scenes, windows and state the root and the other hosts read ----

  // Each scene by name; null only when its form has no such root object. Asking for a panel
  // loaded at its first use (LoadsAtFirstUse) by name loads it, except the picture, subtitle
  // style, playlist and subtitle-notice panels, the password form, the settings form and the
  // volume popup: null until their first use, as the start, the saves and the passes write into
  // them and read them only once loaded (the record, and the voice-over presenter for its tab
  // and sliders, hold their values), and the password presenter asks for its form through
  // loadedScene.
  ui::fmx::Scene* logoScene() const { return logoScene_.get(); }
  ui::fmx::Scene* urlScene() { return loadedScene(SharedUiPanel::OpenUrlDialog); }
  ui::fmx::Scene* messageScene() { return loadedScene(SharedUiPanel::GenericMessage); }
  ui::fmx::Scene* topMenuScene() const { return scene(SharedUiPanel::PanelTopMenu); }
  ui::fmx::Scene* bottomMenuScene() const { return scene(SharedUiPanel::PanelBottomMenu); }
  ui::fmx::Scene* volumeScene() const { return scene(SharedUiPanel::PanelSliderVolume); }  // null until shown
  ui::fmx::Scene* settingsScene() const { return scene(SharedUiPanel::SettingsForm); }     // null until shown
  ui::fmx::Scene* colorScene() const { return scene(SharedUiPanel::PanelColorControl); }
  ui::fmx::Scene* subtitleSettingsScene() const { return scene(SharedUiPanel::PanelSetNapisy); }
  ui::fmx::Scene* seekHintScene() { return loadedScene(SharedUiPanel::SliderPosHint); }
  ui::fmx::Scene* playlistScene() const { return scene(SharedUiPanel::PanelList); }
  ui::fmx::Scene* subtitleNoticeScene() const { return scene(SharedUiPanel::PanelJestNapi); }
  ui::fmx::Scene* lectorNoticeScene() { return loadedScene(SharedUiPanel::PanelJestLektor); }
  ui::fmx::Scene* osdTextScene() const { return scene(SharedUiPanel::PanelOSDText); }
  ui::fmx::Scene* osdTimeScene() const { return scene(SharedUiPanel::PanelOSDTime); }
  ui::fmx::Scene* speedSizeScene() const { return scene(SharedUiPanel::PanelSpeedSize); }
  ui::fmx::Scene* osdTextColorScene() { return loadedScene(SharedUiPanel::PanelOSDTextColor); }
  ui::fmx::Scene* passwordScene() const { return scene(SharedUiPanel::PasswordDlg); }

  SDL_Window* mainWindow() const { return mainWindow_; }
  // The window of the last event that named one; null: the main window.
  SDL_Window* inputWindow() const { return inputWindow_; }
  void setInputWindow(SDL_Window* window) { inputWindow_ = window; }
  SDL_Window* messageWindow() const { return messageWindow_; }  // null: the main window
  SDL_Window* textInputWindow() const { return textInputWindow_; }  // where SDL text input is started

  bool settingsVisible() const { return settingsVisible_; }
  bool externalModal() const { return externalModal_; }
  // The root keeps it every pass; the overlay logic reads it through IsPlaybackPausedOrStopped.
  void setPlaybackPausedOrStopped(bool pausedOrStopped) { playbackPausedOrStopped_ = pausedOrStopped; }
  // A left press closed panels and its release is still to come.
  bool dismissPending() const { return dismissPending_; }
  void setDismissPending(bool pending) { dismissPending_ = pending; }
  bool playlistResizing() const { return playlistResizing_; }
  bool osdDragActive() const { return osdDragActive_; }

  // Design units; 0 before the first layout.
  float layoutWidth() const { return layoutWidth_; }
  float layoutHeight() const { return layoutHeight_; }
  // Where and how large the message box is drawn in its window (pixels, scale).
  float messageOffsetX() const { return messageOffsetX_; }
  float messageOffsetY() const { return messageOffsetY_; }
  float messageScale() const { return messageScale_; }
  // Written by the root every pass.
  void setSpeedSizeOffsetX(float offset) { speedSizeOffsetX_ = offset; }
  float playlistWidthRatio() const { return playlistWidthRatio_; }
  float playlistHeightRatio() const { return playlistHeightRatio_; }

  const std::wstring& statusText() const { return statusText_; }
  const player_core::BufferingNotice& bufferingNotice() const { return bufferingNotice_; }
  // The controls disabled at start-up, and at the first use of a panel loaded then, that
  // takeDisabledControls has not moved out yet.
  const std::vector<std::string>& disabledControls() const { return disabledControls_; }
  // Empty until the language code installs one; Text then answers in Polish.
  const TextLookup& textLookup() const { return textLookup_; }
  void setTextLookup(TextLookup lookup) { textLookup_ = std::move(lookup); }

 private:
  void loadScenes(Loading loading);
  // A scene from its form file; the main form's from `mainForm` when given. Throws the
  // constructor's text for a scene that cannot be read.
  SceneHandle loadForm(const PanelForm& form, const ui::fmx::FormDocument* mainForm);
  // The start's hidden nodes, disabled controls and shown panels, for every loaded scene or
  // for `only`.
  void prepareScenes(std::optional<SharedUiPanel> only);
  std::wstring formPath(const PanelForm& form) const;
  // The form window bound to a panel of its own window; null while none is.
  SDL_Window* formWindow(SharedUiPanel panel) const { return formWindows_[static_cast<size_t>(panel)]; }
  // Not main and not a bound form window: the events of a popup or another program's window.
  bool foreignWindow(SDL_Window* window) const;
  void showUrlHistory();
  void resetPointerStates();
  void cancelAllCaptures();
  void stopOsdDrag();
  bool formModalVisible() const;
  SDL_Window* effectiveInputWindow() const;
  SDL_Window* messageHostWindow() const;
  SharedUiPanel panelOfScene(const ui::fmx::Scene* scene) const;
  float bottomLimit() const;
  // The scenes' layout revisions and what this host places by itself, hashed, for a
  // layout at this size and scale.
  uint64_t layoutInputs(float width, float height, float scale) const;
  void relayoutPlaylistColumns();
  void closeMessageInWindow();
  std::vector<SharedUiAction> dispatchEvent(const SDL_Event& event, float topOffset, float bottomOffset,
                                            bool* applyEffects);
  void dispatchKey(const SDL_Event& event, std::vector<SharedUiAction>& out);
  void dispatchText(const SDL_Event& event);
  void dispatchMotion(float x, float y, float topOffset, float bottomOffset, std::vector<SharedUiAction>& out);
  bool dispatchButton(const SDL_Event& event, float topOffset, float bottomOffset,
                      std::vector<SharedUiAction>& out);
  bool dispatchWheel(const SDL_Event& event, float topOffset, float bottomOffset);
  void append(std::vector<SharedUiAction>& out, const ui::fmx::Scene* scene, ui::fmx::Action action) const;
  ui::fmx::Scene* layerScene(player_core::OsdInteractiveLayer layer, bool* shown) const;
  // The panel's root object, kept from the pass that first asked (passNodes_).
  const ui::fmx::NodeHandle& rootNode(SharedUiPanel panel) const;
  // The status line with the text at the opacity; measured and placed only for a new text or
  // a line shown anew.
  void showStatusLine(const std::wstring& text, float opacity);

  // ---- State ----

  SdlUiDevices sdlDevices_;
  const UiDevices& devices_;  // sdlDevices_ unless the constructor was given others
  TextLookup textLookup_;  // empty until the language code installs it
  ui::fmx::Services& services_;  // borrowed, outlives this object
  std::wstring mainFormPath_, urlFormPath_;
  std::unique_ptr<const LateSceneLanguage> lateLanguage_;
  std::unique_ptr<const LateSceneSettings> lateSettings_;

  SceneHandle logoScene_;
  std::array<SceneHandle, kSharedUiPanelCount> panelScenes_;  // by panel value; null until read
  std::array<bool, kSharedUiPanelCount> unreadable_{};          // read late and failed: not read again
  Notice notice_;

  bool settingsVisible_ = false;
  bool externalModal_ = false;
  bool messageConfirm_ = false;
  SDL_Window* mainWindow_ = nullptr;  // not owned
  // Default, text, horizontal resize, move, hand pointer, diagonal (NE-SW) resize.
  std::array<SDL_Cursor*, 6> cursors_{};
  SDL_Cursor* currentCursor_ = nullptr;  // not owned
  std::array<SDL_Window*, kSharedUiPanelCount> formWindows_{};  // by panel value, for the own-window rows
  SDL_Window* inputWindow_ = nullptr;      // the window of the last event that named one
  SDL_Window* messageWindow_ = nullptr;    // null: the main window
  SDL_Window* textInputWindow_ = nullptr;  // where SDL text input is started
  bool mouseCaptured_ = false;
  bool dismissPending_ = false;
  bool playlistResizing_ = false;
  bool playlistResizeCorner_ = false;
  SdlInputPolicy inputPolicy_;
  bool playbackPausedOrStopped_ = true;  // kept by the root
  bool osdDragActive_ = false;
  SharedUiPanel osdDragPanel_ = SharedUiPanel::PanelOSDTime;
  float osdDragOffsetX_ = 0, osdDragOffsetY_ = 0;
  float layoutWidth_ = 0, layoutHeight_ = 0;  // design units; 0 before the first layout
  // layoutInputs when layoutIfMoved last laid out, taken after that layout.
  std::optional<uint64_t> laidOutInputs_;
  float messageOffsetX_ = 0, messageOffsetY_ = 0;
  float messageScale_ = 1;
  float speedSizeOffsetX_ = 0;  // written by the root every pass
  float playlistWidthRatio_ = 0, playlistHeightRatio_ = 0;
  float resizePressX_ = 0, resizePressY_ = 0, resizeStartWidth_ = 0, resizeStartHeight_ = 0;
  float resizeStartRight_ = 0, resizeStartTop_ = 0;
  SizeChangedCallback playlistSizeChanged_;
  float topPanelOffset_ = 0, bottomPanelOffset_ = 0;
  float pointerX_ = 0, pointerY_ = 0;
  std::vector<std::string> disabledControls_;
  // The URL history last given, shown by the dialog once it is loaded; unset: the form's own.
  std::optional<std::vector<std::wstring>> urlHistory_;
  std::wstring statusText_;
  player_core::BufferingNotice bufferingNotice_;
  std::unique_ptr<SharedUiPassNodes> passNodes_;
};

}  // namespace tl
