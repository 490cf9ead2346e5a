// The objects of the settings form file (fmx/UnitSetup.fmx, root object "frmSetup") that the
// program addresses by name: the controls the settings record is shown in and read from, the
// subtitle services' groups, the voice-over tab, and the image lists of flags and of the
// service status. Every folder that addresses the settings form names its objects from here,
// and tests/assets checks each table against the committed file: a missing name would make
// the form setters do nothing.
#pragma once

#include <string_view>

namespace player_setup::core::setup_form {

// The form file, in the folder named by the first entry inside the assets folder.
inline constexpr wchar_t kSetupFormFolder[] = L"fmx";
inline constexpr wchar_t kSetupFormFile[] = L"UnitSetup.fmx";
inline constexpr char kSetupForm[] = "frmSetup";
inline constexpr char kTabControl1[] = "TabControl1";
// The node the translation's Setup_Label section titles.
inline constexpr char kTitle[] = "title";

// General, playback and snapshot options, the sample text and the links.
inline constexpr char kCOneWindow[] = "COneWindow";
inline constexpr char kCStopAfterMin[] = "CStopAfterMin";
inline constexpr char kCFullScreenStart[] = "CFullScreenStart";
inline constexpr char kCBright[] = "CBright";
inline constexpr char kCShowPreview[] = "cShowPreview";
inline constexpr char kCRemoteOn[] = "CRemoteOn";
inline constexpr char kSnapShotDest1[] = "SnapShotDest1";
inline constexpr char kSnapShotDest2[] = "SnapShotDest2";
inline constexpr char kCAutoStartNextFile[] = "cAutoStartNextFile";
inline constexpr char kCIQLoadTXT[] = "CIQLoadTXT";
inline constexpr char kButtonSkipBack[] = "ButtonSkipBack";
inline constexpr char kFontVol[] = "FontVol";
inline constexpr char kEFontName[] = "EFontName";
inline constexpr char kPanelWzor[] = "PanelWzor";
inline constexpr char kBtnGoRemote[] = "btnGoRemote";
inline constexpr char kUrlForum[] = "UrlForum";
inline constexpr char kBtnLicenses[] = "btnLicenses";

// The subtitle services, their accounts and language, and the two groups of the Polish ones.
inline constexpr char kCSubOS[] = "CSubOS";
inline constexpr char kCSubOS2[] = "CSubOS2";
inline constexpr char kCSubNapisy24Check[] = "CSubNapisy24Check";
inline constexpr char kCSubNapisy24Upl[] = "CSubNapisy24Upl";
inline constexpr char kCSubNapiCheck[] = "CSubNapiCheck";
inline constexpr char kCSubNapiKill[] = "CSubNapiKill";
inline constexpr char kCSubNapiUpl[] = "CSubNapiUpl";
inline constexpr char kESubOSUser[] = "ESubOSUser";
inline constexpr char kESubOSPass[] = "ESubOSPass";
inline constexpr char kCSubLang[] = "CSubLang";
inline constexpr char kGSubNapisy24[] = "GSubNapisy24";
inline constexpr char kGSubNapi[] = "GSubNapi";

// The voice-over tab: the account, the voice, the jobs' buttons, status and progress, the
// account's counts and the service status button.
inline constexpr char kTabRozoziZI[] = "TabRozoziZI";
inline constexpr char kERozoziZIUserEmail[] = "eRozoziZIUserEmail";
inline constexpr char kERozoziZIUserCode[] = "eRozoziZIUserCode";
inline constexpr char kCLectorLang[] = "cLectorLang";
inline constexpr char kChkLectorVoiceSample[] = "chkLectorVoiceSample";
inline constexpr char kELectorVoiceSample[] = "eLectorVoiceSample";
inline constexpr char kChkLectorInsertAudioTrack[] = "chkLectorInsertAudioTrack";
inline constexpr char kChkLectorRebuild[] = "chkLectorRebuild";
inline constexpr char kSpeechAIVolume[] = "SpeechAIVolume";
inline constexpr char kBtnRozoziZIGet[] = "btnRozoziZIGet";
inline constexpr char kBtnRozoziZITest[] = "btnRozoziZITest";
inline constexpr char kBtnRozoziZICheck[] = "btnRozoziZICheck";
inline constexpr char kBtnRozoziZIMyVoice[] = "btnRozoziZIMyVoice";
inline constexpr char kBtnRozoziZICards[] = "btnRozoziZICards";
inline constexpr char kLRozoziZIStatus[] = "LRozoziZIStatus";
inline constexpr char kLRozoziZIUp[] = "LRozoziZIUp";
inline constexpr char kProgressBarRozoziZI[] = "ProgressBarRozoziZI";
inline constexpr char kLProgressAI[] = "LProgressAI";
inline constexpr char kLRozoziZIMovieName[] = "LRozoziZIMovieName";
inline constexpr char kLRozoziZIMyTotal2[] = "LRozoziZIMyTotal2";
inline constexpr char kLRozoziZIMyUsed2[] = "LRozoziZIMyUsed2";
inline constexpr char kLRozoziZIMyAvailable2[] = "LRozoziZIMyAvailable2";
inline constexpr char kBtnOnline[] = "btnOnline";

inline constexpr std::string_view kSetupFormNodes[] = {
    kTabControl1, kTitle, kCOneWindow, kCStopAfterMin, kCFullScreenStart, kCBright, kCShowPreview, kCRemoteOn,
    kSnapShotDest1, kSnapShotDest2, kCAutoStartNextFile, kCIQLoadTXT, kButtonSkipBack, kFontVol, kEFontName,
    kPanelWzor, kBtnGoRemote, kUrlForum, kBtnLicenses, kCSubOS, kCSubOS2, kCSubNapisy24Check, kCSubNapisy24Upl,
    kCSubNapiCheck, kCSubNapiKill, kCSubNapiUpl, kESubOSUser, kESubOSPass, kCSubLang, kGSubNapisy24, kGSubNapi,
    kTabRozoziZI, kERozoziZIUserEmail, kERozoziZIUserCode, kCLectorLang, kChkLectorVoiceSample,
    kELectorVoiceSample, kChkLectorInsertAudioTrack, kChkLectorRebuild, kSpeechAIVolume, kBtnRozoziZIGet,
    kBtnRozoziZITest, kBtnRozoziZICheck, kBtnRozoziZIMyVoice, kBtnRozoziZICards, kLRozoziZIStatus, kLRozoziZIUp,
    kProgressBarRozoziZI, kLProgressAI, kLRozoziZIMovieName, kLRozoziZIMyTotal2, kLRozoziZIMyUsed2,
    kLRozoziZIMyAvailable2, kBtnOnline,
};

// The image list of flag pictures. Its names are the subtitle language values, so it holds
// every name TrackFlagAssetName can give (the flag table, the base codes of the UI
// languages, "pb" and "tw") and the flags of the voice-over list ("ms").
inline constexpr char kFlagImageList[] = "ImageFlag";
inline constexpr std::string_view kFlagImages[] = {
    "ar", "az", "ba", "bd", "bg", "by", "ca", "cs", "da", "de", "el", "en", "es", "et", "fa",
    "fi", "fo", "fr", "ge", "he", "hi", "hk", "hr", "hu", "hy", "id", "ie", "in", "is", "it",
    "ja", "kh", "kk", "ko", "la", "lk", "lt", "lv", "mk", "mm", "mn", "ms", "mt", "my", "nl",
    "no", "np", "pb", "ph", "pk", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "te",
    "th", "tj", "tr", "tw", "tz", "ua", "uz", "vi", "za", "zh",
};

// The service status of kBtnOnline is image 0 (online) or 1 (offline) of this list.
inline constexpr char kOnlineImageList[] = "ImageOnline";
inline constexpr std::string_view kOnlineImages[] = {"online", "offline"};

}  // namespace player_setup::core::setup_form
