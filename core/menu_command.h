// The one vocabulary of user commands: every menu item name, in the form files' popup
// menus, in the menus built at run time and in the native menu bar, decodes to a kind and
// a payload; the keyboard map (app/keyboard_map.cpp) and the form clicks
// (core/fmx_click_routes.h) name kinds too, and app/command_table.cpp says who carries
// each out. The identifiers are case-sensitive ASCII.
#pragma once

#include <cstdint>
#include <string>

namespace player_core {

// The identifier that gives each kind follows it; "+ x" marks a prefix with its payload.
// The kinds from TogglePause on have no menu item: keys and clicks give them.
enum class MenuCommandKind : int32_t {
  None = 0,                         // not a command
  OpenSubtitlesResult = 1,          // "__opensub:result:" + row
  PlaylistAddFiles = 2,             // "PlaylistAddFiles"
  PlaylistAddList = 3,              // "PlaylistAddList"
  PlaylistAddFolder = 4,            // "PlaylistAddFolder"
  PlaylistAddFolderRecursive = 5,   // "PlaylistAddFolderRecursive"
  ComboItem = 6,                    // "__combo_item:" + combo + ":" + index
  AudioTrack = 7,                   // "__track:audio:" + id
  VideoTrack = 8,                   // "__track:video:" + id
  SubtitleTrack = 9,                // "__track:text:" + id, or "none"
  LocalSubtitle = 10,               // "__local_sub:" + index
  AudioOutputDefault = 11,          // "__audioout:default"
  AudioOutput = 12,                 // "__audioout:" + device id
  AudioOutputSystem = 13,           // "__audioout_sys:" + text; nothing carries it out
  AudioVisualization = 14,          // "__audio_visual:" + effect id
  ColorControl = 15,                // "MColorControl"
  SizeUp = 16,                      // "MSizeUp"
  SizeDown = 17,                    // "MSizeDown"
  Spdif = 18,                       // "MSPDIF", "MSPDIF2"
  HdmiPassthrough = 19,             // "MHDMIPassthrough", "MHDMIPassthrough2"
  Headphone = 20,                   // "MHeadphone", "MHeadphone2"
  Binaural = 21,                    // "MBinaural", "MBinaural2"
  SubtitlesOnOff = 22,              // "MTXTOn"
  SubtitleOpenFile = 23,            // "MTXTSearch"
  SubtitleNapisy24 = 24,            // "MTxtNapisy24"
  SubtitleOpenSubtitlesSearch = 25, // "MTXTOpenSubSearch"
  SubtitleNapiProjekt = 26,         // "MTxtNapi"
  SubtitleSendNapiProjekt = 27,     // "MSendNapi"
  OpenVideo = 28,                   // "MOpenVideo"
  OpenAudio = 29,                   // "MOpenAudio"
  OpenAudioCd = 30,                 // "MOpenAudioCD"; nothing carries it out
  OpenUrl = 31,                     // "MOpenURL"
  AutoResume = 32,                  // "MAutoResume"
  VisualizationOff = 33,            // "MVisualPluginOff"
  CloseNormal = 34,                 // "MCloseNormal"
  CloseForce = 35,                  // "MCloseForce"
  CloseHibernate = 36,              // "MCloseHibernate"
  CloseSuspend = 37,                // "MCloseSuspend"
  CloseLogout = 38,                 // "MCloseLogout"
  CloseMonitor = 39,                // "MCloseMonitor"
  ClosePlayer = 40,                 // "MCloseTolvane"
  Snapshot = 41,                    // "MFSnapShot"
  FlipHorizontal = 42,              // "MFFlipHorizontal"
  FlipVertical = 43,                // "MFFlipVertical"
  Rotate90 = 44,                    // "MFFlip90"
  FullScreen = 45,                  // "MFullScreen"
  PlaylistPanel = 46,               // "MPlayList"
  Setup = 47,                       // "MSetup"
  Narrator = 48,                    // "MNarrator"
  Close = 49,                       // "MClose"
  AspectOriginal = 50,              // "MAspOrg"
  Aspect16x9 = 51,                  // "MAsp16x9"
  Aspect4x3 = 52,                   // "MAsp4x3"
  AspectFill = 53,                  // "MAspManual"
  OsdTimeOff = 54,                  // "MOSDTime1"
  OsdTimeClock = 55,                // "MOSDTime2"
  OsdTimeElapsed = 56,              // "MOSDTime3"
  OsdTimeRemaining = 57,            // "MOSDTime4"
  RecentFile = 58,                  // "__recent:file:" + index
  RecentClear = 59,                 // "__recent:clear"
  UiLanguage = 60,                  // "__language:" + UI language name
  // The playback commands (core/playback_commands.h).
  TogglePause = 61,                 // a stopped or failed media is reopened
  Stop = 62,
  VolumeUp = 63,
  VolumeDown = 64,
  ToggleMute = 65,
  SeekForward = 66,                 // chained presses add up
  SeekBackward = 67,
  NextFrame = 68,
  RateUp = 69,
  RateDown = 70,
  SubtitleDelayUp = 71,
  SubtitleDelayDown = 72,
  ToggleRepeatFragment = 73,        // A, then A-B, then off
  // The full-screen picture, in this order (the feedback texts follow it).
  MoveVideoUp = 74,
  MoveVideoDown = 75,
  MoveVideoRight = 76,
  MoveVideoLeft = 77,
  StretchVideoLess = 78,
  StretchVideoMore = 79,
  BrightnessUp = 80,
  BrightnessDown = 81,
  NextAspect = 82,
  MediaInfo = 83,                   // the playback's details on the status line
  Escape = 84,                      // leaves full screen, else closes the small panels
  SetPassword = 85,
  Minimize = 86,
  PlayNext = 87,                    // the next media, as at the end of one
  PlayPrevious = 88,
  ToggleSettings = 89,
  // The main window's buttons.
  ResetVideoColor = 90,
  PlaylistSaveAs = 91,              // the save dialog for a PLS playlist
  PlaylistNextRow = 92,             // the list panel's own "next"
  LoadRadioCatalogue = 93,
  DownloadNoticeSubtitle = 94,      // the subtitle the notice offers
  AcceptVoiceOverNotice = 95,       // the voice-over the notice offers
  SearchMovie = 96,                 // nothing carries it out
  // The overlay panels' own buttons (host/sdl_panel_actions.h).
  CycleTimeLabel = 97,
  ToggleOsdTextSettings = 98,
  ToggleOsdTextColorPanel = 99,
  ToggleOsdTimeColorPanel = 100,
  // The main window minimised: a playing media pauses when the settings ask it to.
  PauseOnMinimize = 101,
};

inline constexpr MenuCommandKind kLastMenuCommandKind = MenuCommandKind::PauseOnMinimize;

struct DecodedMenuCommand {
  MenuCommandKind kind = MenuCommandKind::None;
  // The text after a prefix (may be empty); the item part of a combo item.
  std::string payload;
  std::string combo;  // the combo box name of a combo item

  bool operator==(const DecodedMenuCommand&) const = default;
};

}  // namespace player_core
