// The form objects the settings store and the language code address by name, per form file and
// root object. A missing name makes the form setters do nothing, so tests/assets checks every
// list against the committed form files.
#pragma once

#include <string_view>

namespace player_setup::core::form_names {

// fmx/UnitSetup.fmx, root "frmSetup": the controls the record is shown in and read from,
// the sample text, the two Polish service groups and the node the Setup_Label section titles.
inline constexpr char kSetupForm[] = "frmSetup";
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
inline constexpr char kCSubOS[] = "CSubOS";
inline constexpr char kCSubOS2[] = "CSubOS2";
inline constexpr char kCSubNapisy24Check[] = "CSubNapisy24Check";
inline constexpr char kCSubNapisy24Upl[] = "CSubNapisy24Upl";
inline constexpr char kCSubNapiCheck[] = "CSubNapiCheck";
inline constexpr char kCSubNapiKill[] = "CSubNapiKill";
inline constexpr char kCSubNapiUpl[] = "CSubNapiUpl";
inline constexpr char kChkLectorInsertAudioTrack[] = "chkLectorInsertAudioTrack";
inline constexpr char kButtonSkipBack[] = "ButtonSkipBack";
inline constexpr char kFontVol[] = "FontVol";
inline constexpr char kSpeechAIVolume[] = "SpeechAIVolume";
inline constexpr char kESubOSUser[] = "ESubOSUser";
inline constexpr char kESubOSPass[] = "ESubOSPass";
inline constexpr char kERozoziZIUserEmail[] = "eRozoziZIUserEmail";
inline constexpr char kERozoziZIUserCode[] = "eRozoziZIUserCode";
inline constexpr char kEFontName[] = "EFontName";
inline constexpr char kPanelWzor[] = "PanelWzor";
inline constexpr char kCSubLang[] = "CSubLang";
inline constexpr char kCLectorLang[] = "cLectorLang";
inline constexpr char kGSubNapisy24[] = "GSubNapisy24";
inline constexpr char kGSubNapi[] = "GSubNapi";
inline constexpr char kTitle[] = "title";
inline constexpr std::string_view kSetupFormNodes[] = {
    kCOneWindow, kCStopAfterMin, kCFullScreenStart, kCBright, kCShowPreview, kCRemoteOn, kSnapShotDest1,
    kSnapShotDest2, kCAutoStartNextFile, kCIQLoadTXT, kCSubOS, kCSubOS2, kCSubNapisy24Check, kCSubNapisy24Upl,
    kCSubNapiCheck, kCSubNapiKill, kCSubNapiUpl, kChkLectorInsertAudioTrack, kButtonSkipBack, kFontVol,
    kSpeechAIVolume, kESubOSUser, kESubOSPass, kERozoziZIUserEmail, kERozoziZIUserCode, kEFontName, kPanelWzor,
    kCSubLang, kCLectorLang, kGSubNapisy24, kGSubNapi, kTitle,
};

// The settings form's image list of flag pictures. Its names are the subtitle language values,
// so it holds every name TrackFlagAssetName can give (the flag table, the base codes of the UI
// languages, "pb" and "tw") and the flags of the voice-over list ("ms").
inline constexpr char kFlagImageList[] = "ImageFlag";
inline constexpr std::string_view kFlagImages[] = {
    "ar", "az", "ba", "bd", "bg", "by", "ca", "cs", "da", "de", "el", "en", "es", "et", "fa",
    "fi", "fo", "fr", "ge", "he", "hi", "hk", "hr", "hu", "hy", "id", "ie", "in", "is", "it",
    "ja", "kh", "kk", "ko", "la", "lk", "lt", "lv", "mk", "mm", "mn", "ms", "mt", "my", "nl",
    "no", "np", "pb", "ph", "pk", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "te",
    "th", "tj", "tr", "tw", "tz", "ua", "uz", "vi", "za", "zh",
};

// fmx/UnitMain.fmx: the colour sliders Load and Save read and write (root "PanelColorControl")
// and the repeat button whose two states Load sets (root "PanelBottomMenu").
inline constexpr char kColorPanel[] = "PanelColorControl";
inline constexpr char kSliderBright[] = "SliderBright";
inline constexpr char kSliderContrast[] = "SliderContrast";
inline constexpr char kSliderSaturation[] = "SliderSaturation";
inline constexpr std::string_view kColorPanelNodes[] = {kSliderBright, kSliderContrast, kSliderSaturation};
inline constexpr char kBottomPanel[] = "PanelBottomMenu";
inline constexpr char kBtRepeat[] = "BtRepeat";
inline constexpr std::string_view kBottomPanelNodes[] = {kBtRepeat};

}  // namespace player_setup::core::form_names
