// The form objects the settings store and the language code address by name, per form file and
// root object. A missing name makes the form setters do nothing, so tests/assets checks every
// list against the committed form files.
#pragma once

#include <string_view>

namespace player_setup::core::form_names {

// fmx/UnitSetup.fmx, root "frmSetup": the controls the record is shown in and read from,
// the sample text, the two Polish service groups and the node the Setup_Label section titles.
inline constexpr std::string_view kSetupForm = "frmSetup";
inline constexpr std::string_view kSetupFormNodes[] = {
    "COneWindow",         "CStopAfterMin",     "CFullScreenStart",   "CBright",
    "cShowPreview",       "CRemoteOn",         "SnapShotDest1",      "SnapShotDest2",
    "cAutoStartNextFile", "CIQLoadTXT",        "CSubOS",             "CSubOS2",
    "CSubNapisy24Check",  "CSubNapisy24Upl",   "CSubNapiCheck",      "CSubNapiKill",
    "CSubNapiUpl",        "chkLectorInsertAudioTrack", "ButtonSkipBack", "FontVol",
    "SpeechAIVolume",     "ESubOSUser",        "ESubOSPass",         "eRozoziZIUserEmail",
    "eRozoziZIUserCode",  "EFontName",         "PanelWzor",          "CSubLang",
    "cLectorLang",        "GSubNapisy24",      "GSubNapi",           "title",
};

// The settings form's image list of flag pictures. Its names are the subtitle language values,
// so it holds every name TrackFlagAssetName can give (the flag table, the base codes of the UI
// languages, "pb" and "tw") and the flags of the voice-over list ("ms").
inline constexpr std::string_view kFlagImageList = "ImageFlag";
inline constexpr std::string_view kFlagImages[] = {
    "ar", "az", "ba", "bd", "bg", "by", "ca", "cs", "da", "de", "el", "en", "es", "et", "fa",
    "fi", "fo", "fr", "ge", "he", "hi", "hk", "hr", "hu", "hy", "id", "ie", "in", "is", "it",
    "ja", "kh", "kk", "ko", "la", "lk", "lt", "lv", "mk", "mm", "mn", "ms", "mt", "my", "nl",
    "no", "np", "pb", "ph", "pk", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "te",
    "th", "tj", "tr", "tw", "tz", "ua", "uz", "vi", "za", "zh",
};

// fmx/UnitMain.fmx: the colour sliders Load and Save read and write (root "PanelColorControl")
// and the repeat button whose two states Load sets (root "PanelBottomMenu").
inline constexpr std::string_view kColorPanel = "PanelColorControl";
inline constexpr std::string_view kColorPanelNodes[] = {"SliderBright", "SliderContrast",
                                                        "SliderSaturation"};
inline constexpr std::string_view kBottomPanel = "PanelBottomMenu";
inline constexpr std::string_view kBottomPanelNodes[] = {"BtRepeat"};

}  // namespace player_setup::core::form_names
