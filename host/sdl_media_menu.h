// tl::SdlMediaMenu: the host of the popup menus the player draws itself (the media menu and
// its submenus, the settings form's combo-box lists, the OSD time menu and every other menu a
// form file declares). Before a menu opens it fills the dynamic items from the running player
// and sets check marks and enabled states; a chosen item's command is carried out here or by
// the root's interceptor. It owns the player's one file dialog and the subtitle file that
// waits until the player can take it. One instance, a local of the application root; main
// thread only; not copyable.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/menu_command.h"
#include "core/popup_menu_controller.h"
#include "form/popup_menu.h"
#include "host/file_dialog.h"
#include "host/media_menu_shell.h"
#include "host/sdl_popup_windows.h"
#include "host/subtitle_file_source.h"
#include "lector/narrator_menu.h"
#include "platform/keyed_text.h"
#include "subtitles/subtitles_beside_media.h"

struct SDL_Window;
union SDL_Event;
struct libvlc_media_player_t;

namespace ui::fmx {
class Services;
}

namespace player_core {
struct PlayerState;
class SubtitleHost;
}  // namespace player_core

namespace tl {

class SharedFmxUi;

class SdlMediaMenu {
 public:
  // A subtitle file queued by OpenSubtitle for one player.
  struct PendingSubtitle {
    libvlc_media_player_t* player = nullptr;  // not owned; the player it was queued for
    std::string path;                         // UTF-8
    uint64_t deadlineMs = 0;                  // tick time after which the attach is given up
    SubtitleFileSource source = SubtitleFileSource::kUser;
    bool added = false;  // handed to the playback library (at most once), selected
    bool selectedLater = false;  // listed before it was selected: its cues are read again
    // Its code page and whether the library shows its lines, looked at off this thread.
    std::shared_future<player::core::subtitle_services::SubtitleFileLook> look;
  };

  // ---- Construction and lifetime ----

  // All borrowed and outliving this object; mainWindow is where menus and dialogs open until
  // another window takes over. `audio` and `narrator` (the voice-over) may be null; without
  // the voice-over the narrator entry stays disabled.
  SdlMediaMenu(player_core::PlayerState& state, SharedFmxUi& ui, ui::fmx::Services& services, SDL_Window* mainWindow,
               MediaMenuShell& shell, MediaMenuAudio* audio, player_core::NarratorMenu* narrator);
  // The popup windows go without closing the controller, then the controller's layers.
  ~SdlMediaMenu();
  SdlMediaMenu(const SdlMediaMenu&) = delete;
  SdlMediaMenu& operator=(const SdlMediaMenu&) = delete;

  // ---- Menus (sdl_media_menu.cpp, sdl_media_menu_prepare.cpp) ----

  // The form files' menu of that name at a pointer position in pixels of the window under the
  // pointer; a "__combo:" list of the settings form opens right under its combo box. An unknown
  // name shows nothing. Throws what DisplayScale::ForWindow and SdlPopupWindows::Open throw.
  void Show(const std::string& menuName, float x, float y);
  // Prepares and opens the menu at a point in the owner window's design units and blocks form
  // input. Throws as above.
  void Show(ui::fmx::PopupMenu menu, float x, float y);
  // Fills the dynamic items, check marks and enabled states in place; never fails on a
  // menu's contents. Reads track and device lists from the playback library.
  void Prepare(ui::fmx::PopupMenu& menu);
  // Form input stays blocked while a file dialog is open.
  void Close();
  // True when the event was the menu's; a chosen item's command runs before returning.
  bool Event(const SDL_Event& event);

  // ---- Commands (sdl_media_menu_commands.cpp) ----

  // Any identifier, decoded and carried out by the shell (the root's command table, which
  // hands the menu's own commands back to their rows below).
  void Execute(const std::string& identifier);
  // The menu's own commands, each a row of its table (host/media_menu_commands.h).
  void DownloadOpenSubtitlesResult(const player_core::DecodedMenuCommand& command);
  void AddPlaylistFiles(const player_core::DecodedMenuCommand& command);
  void AddPlaylistList(const player_core::DecodedMenuCommand& command);
  void AddPlaylistFolder(const player_core::DecodedMenuCommand& command);
  void AddPlaylistFolderRecursive(const player_core::DecodedMenuCommand& command);
  void ChooseComboItem(const player_core::DecodedMenuCommand& command);
  void SelectAudioTrack(const player_core::DecodedMenuCommand& command);
  void SelectVideoTrack(const player_core::DecodedMenuCommand& command);
  void SelectSubtitleTrack(const player_core::DecodedMenuCommand& command);
  void OpenLocalSubtitle(const player_core::DecodedMenuCommand& command);
  void SelectDefaultAudioOutput(const player_core::DecodedMenuCommand& command);
  void SelectAudioOutput(const player_core::DecodedMenuCommand& command);
  // AudioVisualization and VisualizationOff.
  void ChangeVisualization(const player_core::DecodedMenuCommand& command);
  void ToggleSubtitles(const player_core::DecodedMenuCommand& command);
  void OpenSubtitleFile(const player_core::DecodedMenuCommand& command);
  void DownloadNapisy24(const player_core::DecodedMenuCommand& command);
  void SearchOpenSubtitles(const player_core::DecodedMenuCommand& command);
  void DownloadNapiProjekt(const player_core::DecodedMenuCommand& command);
  void SendNapiProjekt(const player_core::DecodedMenuCommand& command);
  // OpenVideo and OpenAudio.
  void OpenMediaFile(const player_core::DecodedMenuCommand& command);
  void ShowUrlDialog(const player_core::DecodedMenuCommand& command);
  void ShowSettings(const player_core::DecodedMenuCommand& command);
  void ShowNarratorSettings(const player_core::DecodedMenuCommand& command);
  // Closes the menu; `window` becomes the given one (may be null), which, when not null, also
  // becomes the form user interface's input window; then Execute.
  void ExecuteForWindow(const std::string& identifier, SDL_Window* window);

  // ---- Subtitle files and the per-pass poll (sdl_media_menu_subtitle.cpp) ----

  // Queues the file for the current player, replacing any queued one; without a player shows
  // "PlayVideoFirst" and returns false. `look` is the file's look when it was looked at; else
  // the file is looked at on a thread of its own (the look beside the media taken for it when
  // it is one of those files), and one the library would show nothing of ends the queue with
  // "SubtitleLoadError". Reads nothing of the disk.
  bool OpenSubtitle(const std::string& path, SubtitleFileSource source,
                    std::optional<player::core::subtitle_services::SubtitleFileLook> look = std::nullopt);
  // The look at the subtitle files beside the current media, for the ones the menu offers.
  void TakeLooksBeside(const player::core::subtitle_services::SubtitlesBesideMedia& beside);
  void CancelPendingSubtitle();
  // Once per frame pass: the queued subtitle's next step, then a finished file dialog.
  void Poll();

  // ---- Settings the root installs right after construction ----

  bool systemLanguagePolish = false;
  // The subtitle services' host is built after the menu: null until the root installs it.
  player_core::SubtitleHost* subtitleHost = nullptr;  // not owned
  // Commands the root carries out; menu items of no supported command are disabled.
  std::vector<player_core::MenuCommandKind> hostCommands;
  // The same list while it is still being worked out; when valid, the next menu waits for it
  // and it replaces `hostCommands`.
  std::future<std::vector<player_core::MenuCommandKind>> pendingHostCommands;

  // ---- Owned parts (the root draws the popup windows and opens dialogs on the file dialog) ----

  player_core::PopupMenuController controller;
  SdlPopupWindows popupWindows;  // drives `controller`
  FileDialog fileDialog;
  std::optional<PendingSubtitle> pendingSubtitle;
  SDL_Window* window = nullptr;  // of the last menu or command; file dialogs open on it
  // Of the current media's subtitle files (TakeLooksBeside).
  std::vector<player::core::subtitle_services::SubtitleFileLook> looksBeside;

 private:
  SDL_Window* ownerWindow() const;
  void prepareLanguages(ui::fmx::PopupMenuItem& item) const;
  void prepareTracks(std::vector<ui::fmx::PopupMenuItem>& items);
  void prepareSubtitleTracks(std::vector<ui::fmx::PopupMenuItem>& items, ui::fmx::PopupMenuItem& streams);
  void prepareOpenSubtitlesResults(ui::fmx::PopupMenuItem& item) const;
  void selectSubtitle(const std::string& id);
  void openDialog(FileSelectionPurpose purpose, const std::string& location);
  bool polishSubtitleServices() const;
  void chooseAudioOutput(const std::string& id);
  void attachPendingSubtitle();
  void takeDialogResult();
  void showMessage(const player::platform::KeyedText& text);
  void syncExternalModal();

  player_core::PlayerState& state;
  SharedFmxUi& ui;
  MediaMenuShell& shell;
  MediaMenuAudio* const audio;          // may be null
  player_core::NarratorMenu* const narrator;  // may be null
};

}  // namespace tl
