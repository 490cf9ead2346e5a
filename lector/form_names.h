// The form objects the voice-over presenter addresses by name, per form file and root object.
// Tests/assets checks every list against the committed form files.
#pragma once

#include <string_view>

namespace player_core::lector_form_names {

// fmx/UnitSetup.fmx, root "frmSetup": the voice-over tab. The controls the jobs address
// are named one by one; the list holds every node the tab's code looks up.
inline constexpr std::string_view kSetupForm = "frmSetup";
inline constexpr const char* kGetButton = "btnRozoziZIGet";
inline constexpr const char* kCheckButton = "btnRozoziZICheck";
inline constexpr const char* kMyVoiceButton = "btnRozoziZIMyVoice";
inline constexpr const char* kRebuildCheck = "chkLectorRebuild";
inline constexpr const char* kStatusLabel = "LRozoziZIStatus";
inline constexpr const char* kProgressBar = "ProgressBarRozoziZI";
inline constexpr const char* kProgressLabel = "LProgressAI";
inline constexpr const char* kMyTotalLabel = "LRozoziZIMyTotal2";
inline constexpr const char* kMyUsedLabel = "LRozoziZIMyUsed2";
inline constexpr const char* kMyAvailableLabel = "LRozoziZIMyAvailable2";
inline constexpr std::string_view kSetupFormNodes[] = {
    "TabRozoziZI",         "eRozoziZIUserEmail",   "eRozoziZIUserCode",   "cLectorLang",
    "chkLectorVoiceSample", "eLectorVoiceSample",  "chkLectorInsertAudioTrack", kRebuildCheck,
    "SpeechAIVolume",      kGetButton,             "btnRozoziZITest",     kCheckButton,
    kMyVoiceButton,        kStatusLabel,           kProgressBar,          kProgressLabel,
    "LRozoziZIMovieName",  kMyTotalLabel,          kMyUsedLabel,          kMyAvailableLabel,
    "btnOnline"};
// The service status of "btnOnline" is image 0 (online) or 1 (offline) of its image list.
inline constexpr std::string_view kOnlineImageList = "ImageOnline";
inline constexpr std::string_view kOnlineImages[] = {"online", "offline"};

// fmx/UnitMain.fmx: the voice-over volume of the volume popup and the two notices.
inline constexpr std::string_view kVolumePanel = "PanelSliderVolume";
inline constexpr std::string_view kVolumePanelNodes[] = {"PanelSliderVolume", "SliderVolumeAI"};
inline constexpr std::string_view kVoiceOverNotice = "PanelJestLektor";
inline constexpr std::string_view kVoiceOverNoticeNodes[] = {"PanelJestLektor", "btnNarratorDown"};
inline constexpr std::string_view kSubtitleNotice = "PanelJestNapi";
inline constexpr std::string_view kSubtitleNoticeNodes[] = {"PanelJestNapi"};

}  // namespace player_core::lector_form_names
