// The form objects and menu items the player core addresses by name, per form file and root
// object. A missing name makes the form setters do nothing, so tests/assets checks every list
// against the committed form files.
#pragma once

#include <string_view>

namespace player_core::form_names {

// fmx/UnitMain.fmx, one list per root object (the panel's scene).
inline constexpr char kTopPanel[] = "PanelTopMenu";
// The names are plain char arrays, so each ends in a null and also converts to a string_view whose
// length leaves that null out. Being inline constexpr, they exist once in the program however many
// source files include the header, and a view made from one stays valid for the whole run.
inline constexpr char kLabelFileName[] = "LabelFileName";
inline constexpr char kBtMinimalize[] = "BtMinimalize";
inline constexpr char kBtClose[] = "BtClose";
// The value starts with a small b although the constant's name has a capital. String comparison is
// case-sensitive, so `btAlwaysOnTop` and `BtAlwaysOnTop` would be two different objects; the
// spelling inside the quotes is the one that has to match the form, as with `btPause` beside
// `BtPlay` below.
inline constexpr char kBtAlwaysOnTop[] = "btAlwaysOnTop";
inline constexpr char kBtAlwaysOnTopFlat[] = "btAlwaysOnTopFlat";
// The array takes its size from its entries, so a new name needs no count changed. It does need an
// entry here: a constant left out of its list still compiles, but a walk over the list never sees
// it. The root's own name, kTopPanel, is not an entry.
inline constexpr std::string_view kTopPanelNodes[] = {
    kLabelFileName, kBtMinimalize, kBtClose, kBtAlwaysOnTop, kBtAlwaysOnTopFlat,
};
inline constexpr char kBottomPanel[] = "PanelBottomMenu";
inline constexpr char kPanelBottomMenuMid[] = "PanelBottomMenuMid";
inline constexpr char kBtSetSub[] = "btSetSub";
inline constexpr char kLabelTime[] = "LabelTime";
// The click table gives the pause and play buttons the same command, TogglePause, so a click on
// either one flips the state instead of setting a fixed one.
inline constexpr char kBtPause[] = "btPause";
inline constexpr char kBtPlay[] = "BtPlay";
// The skip pair shares one step from FmxActionServices and differs only in sign: with a step of
// 5000 milliseconds, BtBack seeks by -5000 and BtStep by 5000.
inline constexpr char kBtBack[] = "BtBack";
inline constexpr char kBtStep[] = "BtStep";
inline constexpr char kBtNext[] = "btNext";
inline constexpr char kBtFullScreen[] = "BtFullScreen";
inline constexpr char kSliderPos[] = "SliderPos";
// A click here becomes the effect StoreRepeatAndSave and not a user command, because the button's
// own state has to be read into the settings before they are saved.
inline constexpr char kBtRepeat[] = "BtRepeat";
inline constexpr char kBtVolume[] = "BtVolume";
inline constexpr std::string_view kBottomPanelNodes[] = {
    kPanelBottomMenuMid, kBtSetSub, kLabelTime, kBtPause, kBtPlay, kBtBack, kBtStep, kBtNext, kBtFullScreen,
    kSliderPos, kBtRepeat, kBtVolume,
};
inline constexpr char kVolumePanel[] = "PanelSliderVolume";
inline constexpr char kSliderVolume[] = "SliderVolume";
inline constexpr char kSliderVolumeAI[] = "SliderVolumeAI";
inline constexpr std::string_view kVolumePanelNodes[] = {kSliderVolume, kSliderVolumeAI};
inline constexpr char kColorPanel[] = "PanelColorControl";
inline constexpr char kSliderBright[] = "SliderBright";
inline constexpr char kSliderContrast[] = "SliderContrast";
inline constexpr char kSliderSaturation[] = "SliderSaturation";
inline constexpr char kBtColorControlReset[] = "btColorControlReset";
// Of these four only the reset button has a row in the click table. The sliders deliver a value,
// which a click row has no place for.
inline constexpr std::string_view kColorPanelNodes[] = {
    kSliderBright, kSliderContrast, kSliderSaturation, kBtColorControlReset,
};
inline constexpr char kSubtitlePanel[] = "PanelSetNapisy";
inline constexpr char kNapisyWielkosc[] = "NapisyWielkosc";
inline constexpr char kNapisyPoziom[] = "NapisyPoziom";
inline constexpr char kNapisyObwodka[] = "NapisyObwodka";
inline constexpr char kColorPanelSubtitle[] = "ColorPanelSubtitle";
inline constexpr char kSubFontType1isPresset[] = "SubFontType1isPresset";
inline constexpr char kSubFontType2isPresset[] = "SubFontType2isPresset";
inline constexpr char kSubFontType3isPresset[] = "SubFontType3isPresset";
// None of these nodes has a row in kClickRoutes, so looking there does not show how input on them
// is handled.
inline constexpr std::string_view kSubtitlePanelNodes[] = {
    kNapisyWielkosc, kNapisyPoziom, kNapisyObwodka, kColorPanelSubtitle, kSubFontType1isPresset,
    kSubFontType2isPresset, kSubFontType3isPresset,
};
inline constexpr char kOsdTimePanel[] = "PanelOSDTime";
inline constexpr char kOSDTime[] = "OSDTime";
inline constexpr char kBtnSetupTime[] = "BtnSetupTime";
inline constexpr char kBtnColorTime[] = "BtnColorTime";
// For the time display the colour panel is a node inside the `PanelOSDTime` scene and is listed
// under that root. The text display differs: its colour panel has a root of its own, so code for
// one cannot be copied to the other by changing names alone.
inline constexpr char kPanelOSDTimeColorPanel[] = "PanelOSDTimeColorPanel";
inline constexpr std::string_view kOsdTimePanelNodes[] = {
    kOSDTime, kBtnSetupTime, kBtnColorTime, kPanelOSDTimeColorPanel,
};
inline constexpr char kOsdTextPanel[] = "PanelOSDText";
inline constexpr char kPanelOSDTextSet[] = "PanelOSDTextSet";
inline constexpr char kBtnSetupText[] = "BtnSetupText";
inline constexpr char kBtnColorText[] = "BtnColorText";
inline constexpr std::string_view kOsdTextPanelNodes[] = {kPanelOSDTextSet, kBtnSetupText, kBtnColorText};
// This root and the node below it differ only by the ending `Panel`. Swapping the two constants
// compiles, but the lookup then finds nothing and the setter silently does nothing.
inline constexpr char kOsdTextColorPanel[] = "PanelOSDTextColor";
inline constexpr char kPanelOSDTextColorPanel[] = "PanelOSDTextColorPanel";
inline constexpr std::string_view kOsdTextColorPanelNodes[] = {kPanelOSDTextColorPanel};
inline constexpr char kSpeedSizePanel[] = "PanelSpeedSize";
inline constexpr char kBtSizeUp[] = "BtSizeUp";
inline constexpr char kBtSizeDown[] = "BtSizeDown";
inline constexpr char kBtShowPlayList[] = "btShowPlayList";
inline constexpr char kBtShowRadio[] = "btShowRadio";
inline constexpr char kBtShowSearchMovie[] = "btShowSearchMovie";
// btShowRadio is the one entry without a click row, because its effects depend on the player state
// and the controller routes it itself. The other four map to fixed commands.
inline constexpr std::string_view kSpeedSizePanelNodes[] = {
    kBtSizeUp, kBtSizeDown, kBtShowPlayList, kBtShowRadio, kBtShowSearchMovie,
};
inline constexpr char kSubtitleNotice[] = "PanelJestNapi";
inline constexpr char kBtnSubDown[] = "btnSubDown";
// A list of one entry keeps the same type as the longer ones, so the same loop can walk it.
inline constexpr std::string_view kSubtitleNoticeNodes[] = {kBtnSubDown};
inline constexpr char kVoiceOverNotice[] = "PanelJestLektor";
inline constexpr char kBtnNarratorDown[] = "btnNarratorDown";
inline constexpr std::string_view kVoiceOverNoticeNodes[] = {kBtnNarratorDown};
inline constexpr char kListPanel[] = "PanelList";
inline constexpr char kPlayListOSD[] = "PlayListOSD";
inline constexpr char kPlaylistGlyphColumn[] = "PlaylistGlyphColumn";
inline constexpr char kPlaylistCheckColumn[] = "PlaylistCheckColumn";
inline constexpr char kPlaylistTitleColumn[] = "PlaylistTitleColumn";
inline constexpr char kPlaylistToolbar[] = "PlaylistToolbar";
inline constexpr char kPlaylistRemove[] = "PlaylistRemove";
inline constexpr char kPlaylistClear[] = "PlaylistClear";
inline constexpr char kPlaylistSave[] = "PlaylistSave";
inline constexpr char kPlaylistToolbarSeparator[] = "PlaylistToolbarSeparator";
inline constexpr char kPlaylistPrev[] = "PlaylistPrev";
inline constexpr char kPlaylistPlay[] = "PlaylistPlay";
inline constexpr char kPlaylistNext[] = "PlaylistNext";
// Unlike the lists above, this one also holds the root's own name, so `PanelList` is itself
// checked as a node. Among the toolbar buttons, save, previous and next have fixed click rows,
// while remove, clear and play are decided from the player state.
inline constexpr std::string_view kListPanelNodes[] = {
    kListPanel, kPlayListOSD, kPlaylistGlyphColumn, kPlaylistCheckColumn, kPlaylistTitleColumn,
    kPlaylistToolbar, kPlaylistRemove, kPlaylistClear, kPlaylistSave, kPlaylistToolbarSeparator, kPlaylistPrev,
    kPlaylistPlay, kPlaylistNext,
};

// Popup menus of the main form file named by the action routing.
inline constexpr char kOSDTimeMenu[] = "OSDTimeMenu";
// Holds whole popup menus, the kind of name a ShowPopupMenu effect carries. The entries inside a
// menu, such as `MOSDTime1`, belong in kMainFormMenuItems instead.
inline constexpr std::string_view kMainFormMenus[] = {kOSDTimeMenu};

// Menu items of the main form file: every fixed command identifier, and the submenus the menu
// model fills or filters.
inline constexpr char kPlaylistAddFiles[] = "PlaylistAddFiles";
inline constexpr char kPlaylistAddList[] = "PlaylistAddList";
inline constexpr char kPlaylistAddFolder[] = "PlaylistAddFolder";
inline constexpr char kPlaylistAddFolderRecursive[] = "PlaylistAddFolderRecursive";
inline constexpr char kMColorControl[] = "MColorControl";
inline constexpr char kMSizeUp[] = "MSizeUp";
inline constexpr char kMSizeDown[] = "MSizeDown";
// From here to `MBinaural2` the names come in pairs, the second ending in 2. They are separate
// objects: looking up one does not reach the other, so a change meant for both has to name both.
inline constexpr char kMSPDIF[] = "MSPDIF";
inline constexpr char kMSPDIF2[] = "MSPDIF2";
inline constexpr char kMHDMIPassthrough[] = "MHDMIPassthrough";
inline constexpr char kMHDMIPassthrough2[] = "MHDMIPassthrough2";
inline constexpr char kMHeadphone[] = "MHeadphone";
inline constexpr char kMHeadphone2[] = "MHeadphone2";
inline constexpr char kMBinaural[] = "MBinaural";
inline constexpr char kMBinaural2[] = "MBinaural2";
inline constexpr char kMTXTOn[] = "MTXTOn";
inline constexpr char kMTXTSearch[] = "MTXTSearch";
// The capitals vary between `MTxt` and `MTXT` in this group. They are part of the names, so making
// them uniform here would break the lookup unless the form changes too.
inline constexpr char kMTxtNapisy24[] = "MTxtNapisy24";
inline constexpr char kMTXTOpenSubSearch[] = "MTXTOpenSubSearch";
inline constexpr char kMTxtNapi[] = "MTxtNapi";
inline constexpr char kMSendNapi[] = "MSendNapi";
inline constexpr char kMOpenVideo[] = "MOpenVideo";
inline constexpr char kMOpenAudio[] = "MOpenAudio";
inline constexpr char kMOpenAudioCD[] = "MOpenAudioCD";
inline constexpr char kMOpenURL[] = "MOpenURL";
inline constexpr char kMAutoResume[] = "MAutoResume";
inline constexpr char kMVisualPluginOff[] = "MVisualPluginOff";
inline constexpr char kMCloseNormal[] = "MCloseNormal";
inline constexpr char kMCloseForce[] = "MCloseForce";
inline constexpr char kMCloseHibernate[] = "MCloseHibernate";
inline constexpr char kMCloseSuspend[] = "MCloseSuspend";
inline constexpr char kMCloseLogout[] = "MCloseLogout";
inline constexpr char kMCloseMonitor[] = "MCloseMonitor";
inline constexpr char kMCloseTolvane[] = "MCloseTolvane";
inline constexpr char kMFSnapShot[] = "MFSnapShot";
inline constexpr char kMFFlipHorizontal[] = "MFFlipHorizontal";
inline constexpr char kMFFlipVertical[] = "MFFlipVertical";
inline constexpr char kMFFlip90[] = "MFFlip90";
inline constexpr char kMFullScreen[] = "MFullScreen";
inline constexpr char kMPlayList[] = "MPlayList";
inline constexpr char kMSetup[] = "MSetup";
inline constexpr char kMNarrator[] = "MNarrator";
inline constexpr char kMClose[] = "MClose";
inline constexpr char kMAspOrg[] = "MAspOrg";
inline constexpr char kMAsp16x9[] = "MAsp16x9";
inline constexpr char kMAsp4x3[] = "MAsp4x3";
inline constexpr char kMAspManual[] = "MAspManual";
inline constexpr char kMOSDTime1[] = "MOSDTime1";
inline constexpr char kMOSDTime2[] = "MOSDTime2";
inline constexpr char kMOSDTime3[] = "MOSDTime3";
inline constexpr char kMOSDTime4[] = "MOSDTime4";
inline constexpr char kMNapiprojekt[] = "MNapiprojekt";
inline constexpr char kMCloseSystem[] = "MCloseSystem";
// The entries follow the order of the constants above, which makes a missing one easy to spot. A
// new item takes two edits, the constant and its entry; a changed spelling takes one, since the
// text stands only in the constant.
inline constexpr std::string_view kMainFormMenuItems[] = {
    kPlaylistAddFiles, kPlaylistAddList, kPlaylistAddFolder, kPlaylistAddFolderRecursive, kMColorControl,
    kMSizeUp, kMSizeDown, kMSPDIF, kMSPDIF2, kMHDMIPassthrough, kMHDMIPassthrough2, kMHeadphone, kMHeadphone2,
    kMBinaural, kMBinaural2, kMTXTOn, kMTXTSearch, kMTxtNapisy24, kMTXTOpenSubSearch, kMTxtNapi, kMSendNapi,
    kMOpenVideo, kMOpenAudio, kMOpenAudioCD, kMOpenURL, kMAutoResume, kMVisualPluginOff, kMCloseNormal,
    kMCloseForce, kMCloseHibernate, kMCloseSuspend, kMCloseLogout, kMCloseMonitor, kMCloseTolvane, kMFSnapShot,
    kMFFlipHorizontal, kMFFlipVertical, kMFFlip90, kMFullScreen, kMPlayList, kMSetup, kMNarrator, kMClose,
    kMAspOrg, kMAsp16x9, kMAsp4x3, kMAspManual, kMOSDTime1, kMOSDTime2, kMOSDTime3, kMOSDTime4, kMNapiprojekt,
    kMCloseSystem,
};

// fmx/UnitPassword.fmx, root "PasswordDlg": the password dialog presenter's objects.
inline constexpr char kPasswordForm[] = "PasswordDlg";
inline constexpr char kPassword[] = "Password";
inline constexpr char kRetypePass[] = "RetypePass";
inline constexpr char kLRetypePass[] = "LRetypePass";
inline constexpr char kPassOK[] = "PassOK";
inline constexpr char kBtOK[] = "BtOK";
inline constexpr char kBtCancel[] = "BtCancel";
// The dialog's root is an entry here too, as in kListPanelNodes, so the form's own name is covered
// along with its controls.
inline constexpr std::string_view kPasswordFormNodes[] = {
    kPasswordForm, kPassword, kRetypePass, kLRetypePass, kPassOK, kBtOK, kBtCancel,
};

// fmx/UnitSetup.fmx, root "frmSetup": the controls the settings-form actions route.
inline constexpr char kSetupForm[] = "frmSetup";
inline constexpr char kBtnGoRemote[] = "btnGoRemote";
inline constexpr char kUrlForum[] = "UrlForum";
inline constexpr char kBtnLicenses[] = "btnLicenses";
// The root name kSetupForm is left out of this list, unlike the password form's, so a walk over it
// covers the three controls only.
inline constexpr std::string_view kSetupFormNodes[] = {kBtnGoRemote, kUrlForum, kBtnLicenses};

}  // namespace player_core::form_names

