// What the SDL user-interface hosts know of the form files beyond their objects' names
// (which each form's own list holds: form/main_form_names.h, settings/setup_form_names.h,
// core/password_form_names.h, host/url_form_names.h, host/message_form_names.h): where the
// files are and the controls each scene keeps enabled (host/shared_ui_panels.h says which
// root object of which file each panel shows).
// tests/assets checks every list against the committed form files.
#pragma once

#include <string_view>

#include "core/password_form_names.h"
#include "form/main_form_names.h"
#include "host/message_form_names.h"
#include "host/url_form_names.h"
#include "settings/setup_form_names.h"

namespace tl::form_names {

namespace main_form = ui::fmx::main_form;
namespace setup_form = player_setup::core::setup_form;

// Form files, relative to the assets folder. The settings and password forms are loaded from
// the folder of the main form file, the message box from the folder "forms".
inline constexpr std::string_view kMainFormFile = "fmx/UnitMain.fmx";
inline constexpr std::string_view kUrlFormFile = "fmx/UnitOpenURL.fmx";
inline constexpr std::string_view kMessageFormFile = "forms/GenericMessage.fmx";
inline constexpr std::string_view kSetupFormFile = "fmx/UnitSetup.fmx";
inline constexpr std::string_view kPasswordFormFile = "fmx/UnitPassword.fmx";

// The controls each scene keeps enabled; every other control of these scenes (buttons, edits,
// lists, check boxes, sliders, colour panels, spin boxes, grids and hand-cursor nodes) is
// disabled at start-up because this platform does not support it.
inline constexpr std::string_view kSetupFormAllowed[] = {
    setup_form::kTabControl1,        setup_form::kButtonSkipBack,       setup_form::kBtnGoRemote,
    setup_form::kCStopAfterMin,      setup_form::kCFullScreenStart,     setup_form::kCBright,
    setup_form::kCShowPreview,       setup_form::kCAutoStartNextFile,   setup_form::kCOneWindow,
    setup_form::kUrlForum,           setup_form::kBtnLicenses,          setup_form::kSnapShotDest1,
    setup_form::kSnapShotDest2,      setup_form::kCSubOS,               setup_form::kCSubOS2,
    setup_form::kCSubLang,           setup_form::kCSubNapisy24Check,    setup_form::kCSubNapisy24Upl,
    setup_form::kCSubNapiCheck,      setup_form::kESubOSUser,           setup_form::kESubOSPass,
    setup_form::kBtnRozoziZICards,   setup_form::kBtnRozoziZICheck,     setup_form::kBtnRozoziZIGet,
    setup_form::kBtnRozoziZIMyVoice, setup_form::kBtnRozoziZITest,      setup_form::kChkLectorInsertAudioTrack,
    setup_form::kChkLectorRebuild,   setup_form::kChkLectorVoiceSample, setup_form::kCLectorLang,
    setup_form::kERozoziZIUserCode,  setup_form::kERozoziZIUserEmail,   setup_form::kELectorVoiceSample,
    setup_form::kLRozoziZIMovieName, setup_form::kLRozoziZIMyTotal2,    setup_form::kLRozoziZIStatus,
    setup_form::kLRozoziZIUp,        setup_form::kLProgressAI,          setup_form::kProgressBarRozoziZI,
    setup_form::kSpeechAIVolume};
inline constexpr std::string_view kTopBarAllowed[] = {main_form::kBtAlwaysOnTop, main_form::kBtAlwaysOnTopFlat,
                                                      main_form::kBtClose, main_form::kBtMinimalize};
inline constexpr std::string_view kBottomBarAllowed[] = {
    main_form::kBtPlay, main_form::kBtPause, main_form::kBtBack, main_form::kBtStep, main_form::kBtFullScreen,
    main_form::kBtVolume, main_form::kBtOpen, main_form::kBtRepeat, main_form::kBtNext,
    ui::fmx::form_names::kPositionSlider, main_form::kLabelTime, main_form::kBtSetSound, main_form::kBtSetSub,
    main_form::kBtOpenTXT};
inline constexpr std::string_view kVolumePopupAllowed[] = {main_form::kSliderVolume, main_form::kSliderVolumeAI};
inline constexpr std::string_view kMessageBoxAllowed[] = {message_form::kConfirmAccept, message_form::kConfirmCancel};
inline constexpr std::string_view kUrlDialogAllowed[] = {url_form::kUrlEdit,   url_form::kBtClearHistory,
                                                         url_form::kUrlHistory, url_form::kBtCancel,
                                                         url_form::kBtEnqueue,  url_form::kBtPlay};
inline constexpr std::string_view kSubtitleNoticeAllowed[] = {main_form::kBtnSubDown};
inline constexpr std::string_view kVoiceOverNoticeAllowed[] = {main_form::kBtnNarratorDown};

}  // namespace tl::form_names
