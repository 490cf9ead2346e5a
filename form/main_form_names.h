// The objects of the main form file (fmx/UnitMain.fmx) that the program addresses by name:
// per root object, the scene of one panel, its name and the nodes looked up in it; then the
// popup menus and their items. Every folder that addresses the main form names its objects
// from here, and tests/assets checks each table against the committed file, so a renamed
// node breaks a test instead of a panel.
#pragma once

#include <string_view>

#include "form/form_names.h"

namespace ui::fmx::main_form {

// Root "ImageTOLLogo": the logo shown without media.
inline constexpr char kLogo[] = "ImageTOLLogo";

// Root "PanelTopMenu": the title bar, its drawn window buttons and the space kept free for
// native ones.
inline constexpr char kTopPanel[] = "PanelTopMenu";
inline constexpr char kLabelFileName[] = "LabelFileName";
inline constexpr char kBtMinimalize[] = "BtMinimalize";
inline constexpr char kBtClose[] = "BtClose";
inline constexpr char kBtAlwaysOnTop[] = "btAlwaysOnTop";
inline constexpr char kBtAlwaysOnTopFlat[] = "btAlwaysOnTopFlat";
inline constexpr char kMacWindowControlsSpace[] = "MacWindowControlsSpace";
inline constexpr std::string_view kTopPanelNodes[] = {
    kLabelFileName, kBtMinimalize, kBtClose, kBtAlwaysOnTop, kBtAlwaysOnTopFlat, kMacWindowControlsSpace,
};

// Root "PanelBottomMenu": the control bar with the position slider the form runtime drives
// (form/form_names.h).
inline constexpr char kBottomPanel[] = "PanelBottomMenu";
inline constexpr char kPanelBottomMenuMid[] = "PanelBottomMenuMid";
inline constexpr char kBtSetSub[] = "btSetSub";
inline constexpr char kLabelTime[] = "LabelTime";
inline constexpr char kBtPause[] = "btPause";
inline constexpr char kBtPlay[] = "BtPlay";
inline constexpr char kBtBack[] = "BtBack";
inline constexpr char kBtStep[] = "BtStep";
inline constexpr char kBtNext[] = "btNext";
inline constexpr char kBtFullScreen[] = "BtFullScreen";
inline constexpr char kBtRepeat[] = "BtRepeat";
inline constexpr char kBtVolume[] = "BtVolume";
inline constexpr char kBtOpen[] = "BtOpen";
inline constexpr char kBtOpenTXT[] = "BtOpenTXT";
inline constexpr char kBtSetSound[] = "btSetSound";
inline constexpr std::string_view kBottomPanelNodes[] = {
    kPanelBottomMenuMid, kBtSetSub, kLabelTime, kBtPause, kBtPlay, kBtBack, kBtStep, kBtNext, kBtFullScreen,
    kBtRepeat, kBtVolume, kBtOpen, kBtOpenTXT, kBtSetSound, form_names::kPositionSlider,
    form_names::kPositionSliderThumb,
};

// Root "PanelSliderVolume": the volume popup with the voice-over's own volume.
inline constexpr char kVolumePanel[] = "PanelSliderVolume";
inline constexpr char kSliderVolume[] = "SliderVolume";
inline constexpr char kSliderVolumeAI[] = "SliderVolumeAI";
inline constexpr std::string_view kVolumePanelNodes[] = {kSliderVolume, kSliderVolumeAI};

// Root "PanelColorControl": the picture's colour sliders.
inline constexpr char kColorPanel[] = "PanelColorControl";
inline constexpr char kSliderBright[] = "SliderBright";
inline constexpr char kSliderContrast[] = "SliderContrast";
inline constexpr char kSliderSaturation[] = "SliderSaturation";
inline constexpr char kBtColorControlReset[] = "btColorControlReset";
inline constexpr std::string_view kColorPanelNodes[] = {
    kSliderBright, kSliderContrast, kSliderSaturation, kBtColorControlReset,
};

// Root "PanelSetNapisy": the subtitle style.
inline constexpr char kSubtitlePanel[] = "PanelSetNapisy";
inline constexpr char kNapisyWielkosc[] = "NapisyWielkosc";
inline constexpr char kNapisyPoziom[] = "NapisyPoziom";
inline constexpr char kNapisyObwodka[] = "NapisyObwodka";
inline constexpr char kColorPanelSubtitle[] = "ColorPanelSubtitle";
inline constexpr char kSubFontType1isPresset[] = "SubFontType1isPresset";
inline constexpr char kSubFontType2isPresset[] = "SubFontType2isPresset";
inline constexpr char kSubFontType3isPresset[] = "SubFontType3isPresset";
inline constexpr std::string_view kSubtitlePanelNodes[] = {
    kNapisyWielkosc, kNapisyPoziom, kNapisyObwodka, kColorPanelSubtitle, kSubFontType1isPresset,
    kSubFontType2isPresset, kSubFontType3isPresset,
};

// Root "SliderPosHint": the seek hint above the position slider.
inline constexpr char kSeekHint[] = "SliderPosHint";
inline constexpr char kImagePreview[] = "ImagePreview";
inline constexpr char kSliderPosHintTime[] = "SliderPosHintTime";
inline constexpr std::string_view kSeekHintNodes[] = {kImagePreview, kSliderPosHintTime};

// Root "PanelList": the playlist and radio panel, its grid and toolbar.
inline constexpr char kListPanel[] = "PanelList";
inline constexpr char kPlayListOSD[] = "PlayListOSD";
inline constexpr char kPlaylistGlyphColumn[] = "PlaylistGlyphColumn";
inline constexpr char kPlaylistCheckColumn[] = "PlaylistCheckColumn";
inline constexpr char kPlaylistTitleColumn[] = "PlaylistTitleColumn";
inline constexpr char kPlaylistToolbar[] = "PlaylistToolbar";
inline constexpr char kPlaylistAdd[] = "PlaylistAdd";
inline constexpr char kPlaylistRemove[] = "PlaylistRemove";
inline constexpr char kPlaylistClear[] = "PlaylistClear";
inline constexpr char kPlaylistSave[] = "PlaylistSave";
inline constexpr char kPlaylistToolbarSeparator[] = "PlaylistToolbarSeparator";
inline constexpr char kPlaylistPrev[] = "PlaylistPrev";
inline constexpr char kPlaylistPlay[] = "PlaylistPlay";
inline constexpr char kPlaylistNext[] = "PlaylistNext";
// The toolbar's buttons, which the scene renderer draws as vector glyphs.
inline constexpr std::string_view kListPanelGlyphButtons[] = {
    kPlaylistAdd, kPlaylistRemove, kPlaylistClear, kPlaylistSave, kPlaylistPrev, kPlaylistPlay, kPlaylistNext,
};
inline constexpr std::string_view kListPanelNodes[] = {
    kPlayListOSD, kPlaylistGlyphColumn, kPlaylistCheckColumn, kPlaylistTitleColumn, kPlaylistToolbar,
    kPlaylistAdd, kPlaylistRemove, kPlaylistClear, kPlaylistSave, kPlaylistToolbarSeparator, kPlaylistPrev,
    kPlaylistPlay, kPlaylistNext,
};

// Root "PanelJestNapi": the notice of subtitles found for the film.
inline constexpr char kSubtitleNotice[] = "PanelJestNapi";
inline constexpr char kBtnSubDown[] = "btnSubDown";
inline constexpr std::string_view kSubtitleNoticeNodes[] = {kBtnSubDown};

// Root "PanelJestLektor": the notice of a voice-over for the film.
inline constexpr char kVoiceOverNotice[] = "PanelJestLektor";
inline constexpr char kBtnNarratorDown[] = "btnNarratorDown";
inline constexpr std::string_view kVoiceOverNoticeNodes[] = {kBtnNarratorDown};

// Root "PanelOSDText": the on-screen text and its settings.
inline constexpr char kOsdTextPanel[] = "PanelOSDText";
inline constexpr char kOSDText[] = "OSDText";
inline constexpr char kPanelOSDTextSet[] = "PanelOSDTextSet";
inline constexpr char kBtnSetupText[] = "BtnSetupText";
inline constexpr char kBtnColorText[] = "BtnColorText";
inline constexpr std::string_view kOsdTextPanelNodes[] = {kOSDText, kPanelOSDTextSet, kBtnSetupText, kBtnColorText};

// Root "PanelOSDTextColor": the on-screen text's colours.
inline constexpr char kOsdTextColorPanel[] = "PanelOSDTextColor";
inline constexpr char kPanelOSDTextColorPanel[] = "PanelOSDTextColorPanel";
inline constexpr std::string_view kOsdTextColorPanelNodes[] = {kPanelOSDTextColorPanel};

// Root "PanelOSDTime": the on-screen time, its settings and colours.
inline constexpr char kOsdTimePanel[] = "PanelOSDTime";
inline constexpr char kOSDTime[] = "OSDTime";
inline constexpr char kPanelOSDTimeSet[] = "PanelOSDTimeSet";
inline constexpr char kBtnSetupTime[] = "BtnSetupTime";
inline constexpr char kBtnColorTime[] = "BtnColorTime";
inline constexpr char kPanelOSDTimeColor[] = "PanelOSDTimeColor";
inline constexpr char kPanelOSDTimeColorPanel[] = "PanelOSDTimeColorPanel";
inline constexpr std::string_view kOsdTimePanelNodes[] = {
    kOSDTime, kPanelOSDTimeSet, kBtnSetupTime, kBtnColorTime, kPanelOSDTimeColor, kPanelOSDTimeColorPanel,
};

// Root "PanelSpeedSize": the zoom and the list buttons.
inline constexpr char kSpeedSizePanel[] = "PanelSpeedSize";
inline constexpr char kBtSizeUp[] = "BtSizeUp";
inline constexpr char kBtSizeDown[] = "BtSizeDown";
inline constexpr char kBtShowPlayList[] = "btShowPlayList";
inline constexpr char kBtShowRadio[] = "btShowRadio";
inline constexpr char kBtShowSearchMovie[] = "btShowSearchMovie";
inline constexpr std::string_view kSpeedSizePanelNodes[] = {
    kBtSizeUp, kBtSizeDown, kBtShowPlayList, kBtShowRadio, kBtShowSearchMovie,
};

// The popup menus: the media menu (the form's default popup menu, form/form_names.h), the
// open and subtitle menus, the audio track menu and the OSD time menu.
inline constexpr char kMenuOpen[] = "MenuOpen";
inline constexpr char kMenuTXT[] = "MenuTXT";
inline constexpr char kPopupMenuAudioTrack[] = "PopupMenuAudioTrack";
inline constexpr char kOSDTimeMenu[] = "OSDTimeMenu";
inline constexpr std::string_view kMenus[] = {
    form_names::kDefaultPopupMenu, kMenuOpen, kMenuTXT, kPopupMenuAudioTrack, kOSDTimeMenu,
};

// Menu items: every fixed command identifier, the submenus the media menu fills, filters or
// inserts before, and the groups the native menu bar takes.
inline constexpr char kPlaylistAddFiles[] = "PlaylistAddFiles";
inline constexpr char kPlaylistAddList[] = "PlaylistAddList";
inline constexpr char kPlaylistAddFolder[] = "PlaylistAddFolder";
inline constexpr char kPlaylistAddFolderRecursive[] = "PlaylistAddFolderRecursive";
inline constexpr char kMColorControl[] = "MColorControl";
inline constexpr char kMSizeUp[] = "MSizeUp";
inline constexpr char kMSizeDown[] = "MSizeDown";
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
inline constexpr char kMScreenMode[] = "MScreenMode";
inline constexpr char kMSoundMode[] = "MSoundMode";
inline constexpr std::string_view kMenuItems[] = {
    kPlaylistAddFiles, kPlaylistAddList, kPlaylistAddFolder, kPlaylistAddFolderRecursive, kMColorControl,
    kMSizeUp, kMSizeDown, kMSPDIF, kMSPDIF2, kMHDMIPassthrough, kMHDMIPassthrough2, kMHeadphone, kMHeadphone2,
    kMBinaural, kMBinaural2, kMTXTOn, kMTXTSearch, kMTxtNapisy24, kMTXTOpenSubSearch, kMTxtNapi, kMSendNapi,
    kMOpenVideo, kMOpenAudio, kMOpenAudioCD, kMOpenURL, kMAutoResume, kMVisualPluginOff, kMCloseNormal,
    kMCloseForce, kMCloseHibernate, kMCloseSuspend, kMCloseLogout, kMCloseMonitor, kMCloseTolvane, kMFSnapShot,
    kMFFlipHorizontal, kMFFlipVertical, kMFFlip90, kMFullScreen, kMPlayList, kMSetup, kMNarrator, kMClose,
    kMAspOrg, kMAsp16x9, kMAsp4x3, kMAspManual, kMOSDTime1, kMOSDTime2, kMOSDTime3, kMOSDTime4, kMNapiprojekt,
    kMCloseSystem, kMLastOpen, kMLangMenu, kMstrAudio, kMstrAudio2, kMstrVideo, kMTXTStream, kLastTXT,
    kMVisPlugins, kMTXTOpenSub, kLastTXTOS, kMAudioRenderer, kMAudioRenderer2, kMScreenMode, kMSoundMode,
};

}  // namespace ui::fmx::main_form
