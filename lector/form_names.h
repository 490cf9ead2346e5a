// The form objects the voice-over presenter addresses by name, per form file and root object.
// The voice-over is not written yet; it looks these names up, and tests/assets checks every
// list against the committed form files.
#pragma once

#include <string_view>

namespace player_core::lector_form_names {

// fmx/UnitSetup.fmx, root "frmSetup": the voice-over tab.
inline constexpr std::string_view kSetupForm = "frmSetup";
inline constexpr std::string_view kSetupFormNodes[] = {
    "TabRozoziZI",         "eRozoziZIUserEmail",   "eRozoziZIUserCode",   "cLectorLang",
    "chkLectorVoiceSample", "eLectorVoiceSample",  "chkLectorInsertAudioTrack", "chkLectorRebuild",
    "SpeechAIVolume",      "btnRozoziZIGet",       "btnRozoziZITest",     "btnRozoziZICheck",
    "btnRozoziZIMyVoice",  "LRozoziZIStatus",      "ProgressBarRozoziZI", "LProgressAI",
    "LRozoziZIMovieName",  "LRozoziZIMyTotal2",    "LRozoziZIMyUsed2",    "LRozoziZIMyAvailable2",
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
