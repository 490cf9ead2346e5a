// The form files, root objects, nodes, menus and menu items the SDL user-interface hosts
// address by name, per form file and root object, and the controls each scene keeps enabled.
// tests/assets checks every list against the committed form files, so a renamed node breaks a
// test instead of a panel.
#pragma once

#include <string_view>

namespace tl::form_names {

// Form files, relative to the assets folder. The settings and password forms are loaded from
// the folder of the main form file, the message box from the folder "forms".
inline constexpr std::string_view kMainFormFile = "fmx/UnitMain.fmx";
inline constexpr std::string_view kUrlFormFile = "fmx/UnitOpenURL.fmx";
inline constexpr std::string_view kMessageFormFile = "forms/GenericMessage.fmx";
inline constexpr std::string_view kSetupFormFile = "fmx/UnitSetup.fmx";
inline constexpr std::string_view kPasswordFormFile = "fmx/UnitPassword.fmx";

// One scene of the form user interface: the panel value, its root object and form file.
struct PanelScene {
  int panel;  // tl::SharedUiPanel; -1 for the logo, which has none
  std::string_view root;
  std::string_view file;
};

inline constexpr PanelScene kPanelScenes[] = {
    {-1, "ImageTOLLogo", kMainFormFile},     {0, "OpenUrlDialog", kUrlFormFile},
    {1, "GenericMessage", kMessageFormFile}, {2, "PanelTopMenu", kMainFormFile},
    {3, "PanelBottomMenu", kMainFormFile},   {4, "PanelSliderVolume", kMainFormFile},
    {5, "frmSetup", kSetupFormFile},         {6, "PanelColorControl", kMainFormFile},
    {7, "PanelSetNapisy", kMainFormFile},    {8, "SliderPosHint", kMainFormFile},
    {9, "PanelList", kMainFormFile},         {10, "PanelJestNapi", kMainFormFile},
    {11, "PanelJestLektor", kMainFormFile},  {12, "PanelOSDText", kMainFormFile},
    {13, "PanelOSDTime", kMainFormFile},     {14, "PanelSpeedSize", kMainFormFile},
    {15, "PanelOSDTextColor", kMainFormFile}, {16, "PasswordDlg", kPasswordFormFile},
};

// Nodes read or changed by the form UI's construction, layout, input, message box, status
// line, URL dialog, overlay host and panel adapters, named once here and listed per root
// object below.
inline constexpr char kPanelBottomMenu[] = "PanelBottomMenu";
inline constexpr char kPanelList[] = "PanelList";
inline constexpr char kPlaylistGlyphColumn[] = "PlaylistGlyphColumn";
inline constexpr char kPlaylistCheckColumn[] = "PlaylistCheckColumn";
inline constexpr char kPanelJestNapi[] = "PanelJestNapi";
inline constexpr char kBtnSubDown[] = "btnSubDown";
inline constexpr char kPanelJestLektor[] = "PanelJestLektor";
inline constexpr char kBtnNarratorDown[] = "btnNarratorDown";
inline constexpr char kPanelOsdText[] = "PanelOSDText";
inline constexpr char kOsdText[] = "OSDText";
inline constexpr char kPanelOsdTextSet[] = "PanelOSDTextSet";
inline constexpr char kBtnColorText[] = "BtnColorText";
inline constexpr char kBtnSetupText[] = "BtnSetupText";
inline constexpr char kPanelOsdTime[] = "PanelOSDTime";
inline constexpr char kOsdTime[] = "OSDTime";
inline constexpr char kPanelOsdTimeSet[] = "PanelOSDTimeSet";
inline constexpr char kBtnColorTime[] = "BtnColorTime";
inline constexpr char kBtnSetupTime[] = "BtnSetupTime";
inline constexpr char kPanelOsdTimeColor[] = "PanelOSDTimeColor";
inline constexpr char kPanelOsdTimeColorPanel[] = "PanelOSDTimeColorPanel";
inline constexpr char kPanelOsdTextColor[] = "PanelOSDTextColor";
inline constexpr char kPanelOsdTextColorPanel[] = "PanelOSDTextColorPanel";
inline constexpr char kGenericMessage[] = "GenericMessage";
inline constexpr char kMessageText[] = "MessageText";
inline constexpr char kConfirmAccept[] = "ConfirmAccept";
inline constexpr char kConfirmCancel[] = "ConfirmCancel";
inline constexpr char kOpenUrlDialog[] = "OpenUrlDialog";
inline constexpr char kUrlEdit[] = "UrlEdit";
inline constexpr char kUrlHistory[] = "UrlHistory";
inline constexpr char kBtClearHistory[] = "BtClearHistory";
inline constexpr char kLStatus[] = "LStatus";
inline constexpr char kBtCancel[] = "BtCancel";
inline constexpr char kBtEnqueue[] = "BtEnqueue";
inline constexpr char kBtPlay[] = "BtPlay";
inline constexpr char kBtnOnline[] = "btnOnline";
inline constexpr char kPasswordDlg[] = "PasswordDlg";

inline constexpr std::string_view kBottomPanelNodes[] = {kPanelBottomMenu};
inline constexpr std::string_view kListPanelNodes[] = {kPanelList, kPlaylistGlyphColumn, kPlaylistCheckColumn};
inline constexpr std::string_view kSubtitleNoticeNodes[] = {kPanelJestNapi, kBtnSubDown};
inline constexpr std::string_view kVoiceOverNoticeNodes[] = {kPanelJestLektor, kBtnNarratorDown};
inline constexpr std::string_view kOsdTextNodes[] = {kPanelOsdText, kOsdText, kPanelOsdTextSet, kBtnColorText,
                                                     kBtnSetupText};
inline constexpr std::string_view kOsdTimeNodes[] = {kPanelOsdTime,     kOsdTime,           kPanelOsdTimeSet,
                                                     kBtnColorTime,     kBtnSetupTime,      kPanelOsdTimeColor,
                                                     kPanelOsdTimeColorPanel};
inline constexpr std::string_view kOsdTextColorNodes[] = {kPanelOsdTextColor, kPanelOsdTextColorPanel};
inline constexpr std::string_view kSeekHintNodes[] = {"SliderPosHint", "ImagePreview", "SliderPosHintTime"};
inline constexpr std::string_view kMessageNodes[] = {kGenericMessage, kMessageText, kConfirmAccept, kConfirmCancel};
inline constexpr std::string_view kUrlDialogNodes[] = {kOpenUrlDialog, kUrlEdit,  kUrlHistory, kBtClearHistory,
                                                       kLStatus,       kBtCancel, kBtEnqueue,  kBtPlay};
inline constexpr char kTabRozoziZI[] = "TabRozoziZI";
inline constexpr std::string_view kSetupFormNodes[] = {kBtnOnline, kTabRozoziZI, "TabControl1"};
inline constexpr std::string_view kPasswordFormNodes[] = {kPasswordDlg};

// The controls each scene keeps enabled; every other control of these scenes (buttons, edits,
// lists, check boxes, sliders, colour panels, spin boxes, grids and hand-cursor nodes) is
// disabled at start-up because this platform does not support it.
inline constexpr std::string_view kSetupFormAllowed[] = {
    "TabControl1",        "ButtonSkipBack",     "btnGoRemote",        "CStopAfterMin",
    "CFullScreenStart",   "CBright",            "cShowPreview",       "cAutoStartNextFile",
    "COneWindow",         "UrlForum",           "btnLicenses",        "SnapShotDest1",
    "SnapShotDest2",      "CSubOS",             "CSubOS2",            "CSubLang",
    "CSubNapisy24Check",  "CSubNapisy24Upl",    "CSubNapiCheck",      "ESubOSUser",
    "ESubOSPass",         "btnRozoziZICards",   "btnRozoziZICheck",   "btnRozoziZIGet",
    "btnRozoziZIMyVoice", "btnRozoziZITest",    "chkLectorInsertAudioTrack", "chkLectorRebuild",
    "chkLectorVoiceSample", "cLectorLang",      "eRozoziZIUserCode",  "eRozoziZIUserEmail",
    "eLectorVoiceSample", "LRozoziZIMovieName", "LRozoziZIMyTotal2",  "LRozoziZIStatus",
    "LRozoziZIUp",        "LProgressAI",        "ProgressBarRozoziZI", "SpeechAIVolume"};
inline constexpr std::string_view kTopBarAllowed[] = {"btAlwaysOnTop", "btAlwaysOnTopFlat", "BtClose",
                                                      "BtMinimalize"};
inline constexpr std::string_view kBottomBarAllowed[] = {
    "BtPlay", "btPause", "BtBack",   "BtStep",     "BtFullScreen", "BtVolume", "BtOpen",
    "BtRepeat", "btNext", "SliderPos", "LabelTime", "btSetSound",   "btSetSub", "BtOpenTXT"};
inline constexpr std::string_view kVolumePopupAllowed[] = {"SliderVolume", "SliderVolumeAI"};
inline constexpr std::string_view kMessageBoxAllowed[] = {"ConfirmAccept", "ConfirmCancel"};
inline constexpr std::string_view kUrlDialogAllowed[] = {"UrlEdit",  "BtClearHistory", "UrlHistory",
                                                         "BtCancel", "BtEnqueue",      "BtPlay"};
inline constexpr std::string_view kSubtitleNoticeAllowed[] = {"btnSubDown"};
inline constexpr std::string_view kVoiceOverNoticeAllowed[] = {"btnNarratorDown"};

// Popup menus of the main form file the media menu shows and prepares, and the items it fills,
// inserts before, enables or carries out.
inline constexpr std::string_view kMainFormMenus[] = {"PopupMenu", "MenuOpen", "MenuTXT", "PopupMenuAudioTrack",
                                                      "OSDTimeMenu"};
inline constexpr char kMLastOpen[] = "MLastOpen";
inline constexpr char kMLangMenu[] = "MLangMenu";
inline constexpr char kMstrAudio[] = "MstrAudio";
inline constexpr char kMstrAudio2[] = "MstrAudio2";
inline constexpr char kMstrVideo[] = "MstrVideo";
inline constexpr char kMTXTStream[] = "MTXTStream";
inline constexpr char kLastTXT[] = "LastTXT";
inline constexpr char kMVisPlugins[] = "MVisPlugins";
inline constexpr char kMTXTOpenSub[] = "MTXTOpenSub";
inline constexpr char kLastTXTOS[] = "LastTXTOS";
inline constexpr char kMAudioRenderer[] = "MAudioRenderer";
inline constexpr char kMAudioRenderer2[] = "MAudioRenderer2";
inline constexpr std::string_view kMainFormMenuItems[] = {
    kMLastOpen,          kMLangMenu,          kMstrAudio,        kMstrAudio2,       kMstrVideo,
    kMTXTStream,         kLastTXT,            kMVisPlugins,      "MVisualPluginOff", kMTXTOpenSub,
    "MTXTOpenSubSearch", kLastTXTOS,          kMAudioRenderer,   kMAudioRenderer2,  "MHeadphone",
    "MHeadphone2",       "MSPDIF",            "MHDMIPassthrough", "MBinaural",      "MSendNapi",
    "MOpenAudioCD",      "MTxtNapisy24",      "MTxtNapi",        "MTXTOn",          "MTXTSearch",
    "MOpenVideo",        "MOpenAudio",        "MOpenURL",        "MFullScreen",     "MSetup",
    "MNarrator",         "MClose",            "MPlayList",       "PlaylistAddFiles", "PlaylistAddList",
    "PlaylistAddFolder", "PlaylistAddFolderRecursive"};

// The settings form's image list of flags, whose pictures the media menu shows beside tracks
// and search results.
inline constexpr std::string_view kFlagImageList = "ImageFlag";

}  // namespace tl::form_names
