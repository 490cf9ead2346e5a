/*
 * Pins down how the text identifier of a menu item turns into a change of player state. Decoding
 * gives a kind, a payload and a combo name; numeric payloads are then read by a strict parser, and
 * the command is applied to the state. One entry point handles general state and another handles
 * audio, which also needs the output's capabilities and returns a report of what changed. Both
 * tell the caller whether the kind was theirs, and the visualization kinds are accepted by both.
 * The tables list the expected result beside each input, so a new identifier or rule normally
 * means a new row.
 */
#include "core/menu_command_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "core/menu_payload_number.h"
#include "core/player_state.h"

namespace player_core {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of the type it prints. Without it a failed comparison would not show the fields in readable
// form.
void PrintTo(const DecodedMenuCommand& c, std::ostream* os) {
  *os << "{kind " << static_cast<int>(c.kind) << ", payload \"" << c.payload << "\", combo \"" << c.combo << "\"}";
}

}  // namespace player_core

namespace {

using player_core::DecodedMenuCommand;
using player_core::MenuCommandController;
using player_core::PlayerState;
using player_core::ReadPayloadNumber;
using player_core::audio::AudioCommandResult;
using player_core::audio::OutputCapabilities;
using Kind = player_core::MenuCommandKind;

// The argument order is payload, then combo, so in the tables the number of a combo item comes
// before the name of its combo.
DecodedMenuCommand Command(Kind kind, std::string payload = {}, std::string combo = {}) {
  return {kind, std::move(payload), std::move(combo)};
}

// Every identifier the system uses or builds, with what it must decode to.
TEST(MenuCommandController, EveryIdentifierDecodesToItsKindAndPayload) {
  // The S/PDIF, HDMI, headphone and binaural items each have a second name with a trailing 2 that
  // decodes to the same kind. Track payloads keep everything after the prefix, slashes included,
  // so "__track:audio:audio/1" gives "audio/1".
  struct Case {
    const char* name;
    DecodedMenuCommand want;
  } cases[] = {
      {"__opensub:result:3", Command(Kind::OpenSubtitlesResult, "3")},
      {"PlaylistAddFiles", Command(Kind::PlaylistAddFiles)},
      {"PlaylistAddList", Command(Kind::PlaylistAddList)},
      {"PlaylistAddFolder", Command(Kind::PlaylistAddFolder)},
      {"PlaylistAddFolderRecursive", Command(Kind::PlaylistAddFolderRecursive)},
      {"__combo_item:CSubLang:3", Command(Kind::ComboItem, "3", "CSubLang")},
      {"__track:audio:audio/1", Command(Kind::AudioTrack, "audio/1")},
      {"__track:video:video/0", Command(Kind::VideoTrack, "video/0")},
      {"__track:text:none", Command(Kind::SubtitleTrack, "none")},
      {"__track:text:0123456789abcdef0123456789abcdef/spu/2",
       Command(Kind::SubtitleTrack, "0123456789abcdef0123456789abcdef/spu/2")},
      {"__local_sub:4", Command(Kind::LocalSubtitle, "4")},
      {"__audioout:default", Command(Kind::AudioOutputDefault)},
      {"__audioout:pulse:alsa_output.pci", Command(Kind::AudioOutput, "pulse:alsa_output.pci")},
      {"__audioout:coreaudio:X", Command(Kind::AudioOutput, "coreaudio:X")},
      {"__audioout_sys:X", Command(Kind::AudioOutputSystem, "X")},
      {"__audio_visual:spectrum", Command(Kind::AudioVisualization, "spectrum")},
      {"MColorControl", Command(Kind::ColorControl)},
      {"MSizeUp", Command(Kind::SizeUp)},
      {"MSizeDown", Command(Kind::SizeDown)},
      {"MSPDIF", Command(Kind::Spdif)},
      {"MSPDIF2", Command(Kind::Spdif)},
      {"MHDMIPassthrough", Command(Kind::HdmiPassthrough)},
      {"MHDMIPassthrough2", Command(Kind::HdmiPassthrough)},
      {"MHeadphone", Command(Kind::Headphone)},
      {"MHeadphone2", Command(Kind::Headphone)},
      {"MBinaural", Command(Kind::Binaural)},
      {"MBinaural2", Command(Kind::Binaural)},
      {"MTXTOn", Command(Kind::SubtitlesOnOff)},
      {"MTXTSearch", Command(Kind::SubtitleOpenFile)},
      {"MTxtNapisy24", Command(Kind::SubtitleNapisy24)},
      {"MTXTOpenSubSearch", Command(Kind::SubtitleOpenSubtitlesSearch)},
      {"MTxtNapi", Command(Kind::SubtitleNapiProjekt)},
      {"MSendNapi", Command(Kind::SubtitleSendNapiProjekt)},
      {"MOpenVideo", Command(Kind::OpenVideo)},
      {"MOpenAudio", Command(Kind::OpenAudio)},
      {"MOpenAudioCD", Command(Kind::OpenAudioCd)},
      {"MOpenURL", Command(Kind::OpenUrl)},
      {"MAutoResume", Command(Kind::AutoResume)},
      {"MVisualPluginOff", Command(Kind::VisualizationOff)},
      {"MCloseNormal", Command(Kind::CloseNormal)},
      {"MCloseForce", Command(Kind::CloseForce)},
      {"MCloseHibernate", Command(Kind::CloseHibernate)},
      {"MCloseSuspend", Command(Kind::CloseSuspend)},
      {"MCloseLogout", Command(Kind::CloseLogout)},
      {"MCloseMonitor", Command(Kind::CloseMonitor)},
      {"MCloseTolvane", Command(Kind::ClosePlayer)},
      {"MFSnapShot", Command(Kind::Snapshot)},
      {"MFFlipHorizontal", Command(Kind::FlipHorizontal)},
      {"MFFlipVertical", Command(Kind::FlipVertical)},
      {"MFFlip90", Command(Kind::Rotate90)},
      {"MFullScreen", Command(Kind::FullScreen)},
      {"MPlayList", Command(Kind::PlaylistPanel)},
      {"MSetup", Command(Kind::Setup)},
      {"MNarrator", Command(Kind::Narrator)},
      {"MClose", Command(Kind::Close)},
      {"MAspOrg", Command(Kind::AspectOriginal)},
      {"MAsp16x9", Command(Kind::Aspect16x9)},
      {"MAsp4x3", Command(Kind::Aspect4x3)},
      {"MAspManual", Command(Kind::AspectFill)},
      {"MOSDTime1", Command(Kind::OsdTimeOff)},
      {"MOSDTime2", Command(Kind::OsdTimeClock)},
      {"MOSDTime3", Command(Kind::OsdTimeElapsed)},
      {"MOSDTime4", Command(Kind::OsdTimeRemaining)},
      {"__recent:file:7", Command(Kind::RecentFile, "7")},
      {"__recent:clear", Command(Kind::RecentClear)},
      {"__language:english", Command(Kind::UiLanguage, "english")},
  };
  // The whole command is compared, so a plain command that picks up a stray payload or combo name
  // fails too.
  for (const auto& c : cases) EXPECT_EQ(MenuCommandController::Decode(c.name), c.want) << c.name;
}

TEST(MenuCommandController, PrefixesCombosAndNonCommands) {
  // For combo items the text after the prefix is cut at its last colon, unless that colon is the
  // first character: "a:b:7" gives combo "a:b" and payload "7", ":7" stays whole as the payload,
  // and "::7" gives combo ":" and payload "7". Names without a payload must match in full, so a
  // different case, a trailing space or an extra letter decodes to None.
  struct Case {
    const char* name;
    DecodedMenuCommand want;
  } cases[] = {
      // A prefix alone is a command with an empty payload.
      {"__recent:file:", Command(Kind::RecentFile, "")},
      {"__opensub:result:", Command(Kind::OpenSubtitlesResult, "")},
      {"__language:", Command(Kind::UiLanguage, "")},
      {"__track:audio:", Command(Kind::AudioTrack, "")},
      // Combo items split at the last colon; a lone leading colon stays in the payload.
      {"__combo_item:a:b:7", Command(Kind::ComboItem, "7", "a:b")},
      {"__combo_item:7", Command(Kind::ComboItem, "7", "")},
      {"__combo_item::7", Command(Kind::ComboItem, ":7", "")},
      {"__combo_item:::7", Command(Kind::ComboItem, "7", ":")},
      {"__combo_item:CAudio:", Command(Kind::ComboItem, "", "CAudio")},
      {"__combo_item:", Command(Kind::ComboItem, "", "")},
      // "__audioout:default" is exact; anything longer is a device id.
      {"__audioout:defaults", Command(Kind::AudioOutput, "defaults")},
      {"__audioout:", Command(Kind::AudioOutput, "")},
      // Payloads keep every byte after the prefix.
      {"__track:text: spu/1 ", Command(Kind::SubtitleTrack, " spu/1 ")},
      {"__recent:clearX", Command(Kind::None)},
      {"", Command(Kind::None)},
      {"mopenvideo", Command(Kind::None)},
      {"MOpenVideo ", Command(Kind::None)},
      {"MSPDIF3", Command(Kind::None)},
      {"MOSDTime5", Command(Kind::None)},
      {"MCloseSystem", Command(Kind::None)},
      {"MNapiprojekt", Command(Kind::None)},
      {"__track:audio", Command(Kind::None)},
      {"__recent:empty", Command(Kind::None)},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuCommandController::Decode(c.name), c.want) << c.name;
}

TEST(MenuCommandController, PayloadNumbersNeverThrowAndRefuseWhatIsNoNumber) {
  // Each payload is read both as unsigned and as signed 32-bit, because the range depends on the
  // target type: "4294967295" fits only the unsigned one and "-1" only the signed one. The whole
  // text must be the number, so blanks, a plus sign, a hex prefix or trailing letters give no
  // value. Leading zeros are plain decimal: "0012" is 12.
  struct Case {
    const char* payload;
    std::optional<uint32_t> as_unsigned;
    std::optional<int32_t> as_signed;
  } cases[] = {
      {"0", 0u, 0},
      {"7", 7u, 7},
      {"0012", 12u, 12},
      {"4294967295", 4294967295u, std::nullopt},
      {"2147483647", 2147483647u, 2147483647},
      {"-1", std::nullopt, -1},
      {"-2147483648", std::nullopt, std::numeric_limits<int32_t>::min()},
      {"4294967296", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"none", std::nullopt, std::nullopt},
      {"3a", std::nullopt, std::nullopt},
      {" 3", std::nullopt, std::nullopt},
      {"3 ", std::nullopt, std::nullopt},
      {"+3", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The quotes in the message make blank and empty payloads visible when a row fails.
    EXPECT_EQ(ReadPayloadNumber<uint32_t>(c.payload), c.as_unsigned) << '"' << c.payload << '"';
    EXPECT_EQ(ReadPayloadNumber<int32_t>(c.payload), c.as_signed) << '"' << c.payload << '"';
  }
  // The payload of a bare prefix, as a handler of recent files would read it.
  EXPECT_EQ(ReadPayloadNumber<size_t>(MenuCommandController::Decode("__recent:file:").payload), std::nullopt);
  // Decoding and number reading together: the prefix is stripped, and "9" arrives as an index of
  // type `size_t`.
  EXPECT_EQ(ReadPayloadNumber<size_t>(MenuCommandController::Decode("__recent:file:9").payload), size_t{9});
}

TEST(MenuCommandController, ApplyStateChangesOnlyItsOwnKinds) {
  PlayerState state;
  // Starts as switched off, so that clearing the flag can be seen. This entry point does not check
  // the effect's name, as "anything" shows; the audio one refuses unknown names.
  state.settings.visual_plugin_off = true;
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::AudioVisualization, "anything")));
  EXPECT_FALSE(state.settings.visual_plugin_off);

  // The old value is read instead of assumed, so the test holds whatever the default is.
  const bool auto_resume = state.settings.auto_resume;
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::AutoResume)));
  EXPECT_EQ(state.settings.auto_resume, !auto_resume);
  // This command is a toggle despite its name: the first call sets the flag and the second clears
  // it again.
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::VisualizationOff)));
  EXPECT_TRUE(state.settings.visual_plugin_off);
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::VisualizationOff)));
  EXPECT_FALSE(state.settings.visual_plugin_off);

  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::FlipHorizontal)));
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::FlipVertical)));
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::Rotate90)));
  EXPECT_TRUE(state.flip_horizontal && state.flip_vertical && state.rotate_90);
  // A second rotation command undoes the first, so it switches a quarter turn on and off and does
  // not add up to 180 degrees.
  EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(Kind::Rotate90)));
  EXPECT_FALSE(state.rotate_90);

  // The same action again is set again: the root decides about clearing it.
  const struct {
    Kind kind;
    int32_t action;
  } after_playback[] = {{Kind::CloseNormal, 1},  {Kind::CloseForce, 2},   {Kind::CloseHibernate, 3},
                        {Kind::CloseSuspend, 4}, {Kind::CloseLogout, 5},  {Kind::CloseMonitor, 6},
                        {Kind::ClosePlayer, 7},  {Kind::ClosePlayer, 7}};
  // The state is shared by all rows, so each action must replace the one before it. The last two
  // rows send the same kind twice and expect 7 both times, not a return to 0.
  for (const auto& c : after_playback) {
    EXPECT_TRUE(MenuCommandController::ApplyState(state, Command(c.kind)));
    EXPECT_EQ(state.after_playback_action, c.action);
  }

  for (Kind other : {Kind::None, Kind::Snapshot, Kind::Headphone, Kind::OsdTimeClock, Kind::RecentFile,
                     Kind::AspectFill, Kind::UiLanguage}) {
    // Each kind gets a fresh state, so a change made by one cannot hide behind another. A false
    // result tells the caller that the command still has to be handled elsewhere.
    PlayerState untouched;
    EXPECT_FALSE(MenuCommandController::ApplyState(untouched, Command(other))) << static_cast<int>(other);
    EXPECT_EQ(untouched.after_playback_action, 0);
    EXPECT_FALSE(untouched.flip_horizontal);
  }
}

// Gathers the three audio settings under test into one value, so that a single comparison also
// catches a change to a setting the command should have left alone. In the rows below mode 0 is
// off, 1 is headphone and 2 is binaural.
struct AudioSettings {
  bool spdif;
  bool hdmi;
  int32_t headphone_mode;
  bool operator==(const AudioSettings&) const = default;
};

void PrintTo(const AudioSettings& s, std::ostream* os) {
  *os << "{spdif " << s.spdif << ", hdmi " << s.hdmi << ", mode " << s.headphone_mode << "}";
}

AudioSettings Read(const PlayerState& state) {
  return {state.settings.audio_spdif, state.settings.audio_hdmi_passthrough, state.settings.audio_headphone_mode};
}

// Values are stored unchecked, which lets a test set up states that the commands themselves would
// not leave behind, such as both passthroughs on or a mode of 7.
void Store(PlayerState& state, const AudioSettings& s) {
  state.settings.audio_spdif = s.spdif;
  state.settings.audio_hdmi_passthrough = s.hdmi;
  state.settings.audio_headphone_mode = s.headphone_mode;
}

TEST(MenuCommandController, PassthroughAndMixCommandsFollowTheCapabilities) {
  // The first capability is the headphone one; the three sets separate a refusal for lack of
  // headphone support from one for lack of passthrough support.
  const OutputCapabilities all{true, true, true};
  const OutputCapabilities none{false, false, false};
  const OutputCapabilities headphone_only{true, false, false};
  // `mix_mode` is the reported value, not the stored one: with headphone support, stored modes 0,
  // 1 and 2 are reported as 0, 5 and 2, and without it the report is 0 even while mode 1 stays
  // stored. `output_changed` is expected only for accepted passthrough commands; a headphone
  // command leaves it false even when it clears a passthrough flag.
  struct Case {
    const char* what;
    Kind kind;
    AudioSettings before;
    OutputCapabilities caps;
    AudioSettings after;
    bool changed;
    bool settings_changed;
    bool output_changed;
    int32_t mix_mode;
  } cases[] = {
      {"headphone without the capability changes nothing", Kind::Headphone, {true, false, 1}, none,
       {true, false, 1}, false, false, false, 0},
      {"binaural without the capability", Kind::Binaural, {false, false, 0}, none,
       {false, false, 0}, false, false, false, 0},
      {"S/PDIF wins over HDMI, then headphone toggles on", Kind::Headphone, {true, true, 0}, all,
       {true, false, 1}, true, true, false, 5},
      {"headphone toggles off", Kind::Headphone, {false, false, 1}, all, {false, false, 0}, true, true, false, 0},
      {"binaural replaces headphone", Kind::Binaural, {false, false, 1}, all, {false, false, 2}, true, true, false,
       2},
      {"the root's headphone call clears both passthroughs", Kind::Headphone, {true, true, 0}, headphone_only,
       {false, false, 1}, true, true, false, 5},
      {"a stored mode outside 0..2 counts as off", Kind::Binaural, {false, false, 7}, all, {false, false, 2}, true,
       true, false, 2},
      {"S/PDIF on turns HDMI off", Kind::Spdif, {false, true, 0}, all, {true, false, 0}, true, true, true, 0},
      {"S/PDIF off", Kind::Spdif, {true, false, 2}, all, {false, false, 2}, true, true, true, 2},
      {"HDMI on turns S/PDIF off", Kind::HdmiPassthrough, {true, false, 0}, all, {false, true, 0}, true, true, true,
       0},
      {"S/PDIF without the capability", Kind::Spdif, {false, true, 1}, headphone_only, {false, true, 1}, false,
       false, false, 5},
  };
  for (const auto& c : cases) {
    // Every row starts from its own state. For example {true, true, 0} with all capabilities first
    // loses HDMI, because S/PDIF wins, and then gets mode 1, which ends as {true, false, 1}.
    PlayerState state;
    Store(state, c.before);
    const AudioCommandResult result = MenuCommandController::ApplyAudioCommand(state, Command(c.kind), c.caps);
    // A refused command still counts as handled: this flag says that the kind belongs here, and
    // `changed` says whether anything happened.
    EXPECT_TRUE(result.handled) << c.what;
    EXPECT_EQ(Read(state), c.after) << c.what;
    EXPECT_EQ(result.changed, c.changed) << c.what;
    EXPECT_EQ(result.settingsChanged, c.settings_changed) << c.what;
    EXPECT_EQ(result.outputChanged, c.output_changed) << c.what;
    EXPECT_EQ(result.mixMode, c.mix_mode) << c.what;
    // Only a visualization command names an effect, so these rows must leave it empty.
    EXPECT_TRUE(result.effect.empty()) << c.what;
  }
}

// The media menu host calls the visualization commands with every capability false; they
// must not switch the headphone mix or the passthroughs off and have that saved.
TEST(MenuCommandController, VisualizationCommandsLeaveTheOtherAudioSettingsAlone) {
  const OutputCapabilities none{false, false, false};
  // S/PDIF on and binaural mode are both values that a command could wrongly reset, so a loss
  // shows up in the comparison.
  const AudioSettings stored{true, false, 2};
  {
    PlayerState state;
    Store(state, stored);
    state.settings.visual_plugin_off = true;
    const AudioCommandResult result =
        MenuCommandController::ApplyAudioCommand(state, Command(Kind::AudioVisualization, "scope"), none);
    // The reported mix mode is 0 because the headphone capability is missing, while the stored
    // mode stays 2. Saving the reported value as the setting would lose the user's choice.
    EXPECT_EQ(result, (AudioCommandResult{true, true, true, false, 0, "scope"}));
    EXPECT_EQ(Read(state), stored);
    EXPECT_FALSE(state.settings.visual_plugin_off);
    // Choosing an effect stores its id as wide text and also switches visualization back on.
    EXPECT_EQ(state.settings.visualization_effect, L"scope");
  }
  {
    PlayerState state;
    Store(state, stored);
    // A known effect is stored first, so that the unknown id "bars" can be seen not to replace it.
    state.settings.visualization_effect = L"vuMeter";
    const AudioCommandResult result =
        MenuCommandController::ApplyAudioCommand(state, Command(Kind::AudioVisualization, "bars"), none);
    // An unknown id is handled but changes nothing, so the caller has no new effect to apply.
    EXPECT_EQ(result, (AudioCommandResult{true, false, false, false, 0, ""}));
    EXPECT_EQ(Read(state), stored);
    EXPECT_EQ(state.settings.visualization_effect, L"vuMeter");
  }
  {
    PlayerState state;
    Store(state, stored);
    const AudioCommandResult result =
        MenuCommandController::ApplyAudioCommand(state, Command(Kind::VisualizationOff), none);
    EXPECT_EQ(result, (AudioCommandResult{true, true, true, false, 0, ""}));
    EXPECT_EQ(Read(state), stored);
    // A fresh state has visualization enabled, so one toggle ends with it switched off. The stored
    // effect name plays no part in this.
    EXPECT_TRUE(state.settings.visual_plugin_off);
  }
  // With the headphone capability the mix mode still reports the stored mode.
  {
    PlayerState state;
    Store(state, stored);
    // Compare the cases above: the same stored mode 2 is reported as 0 without the headphone
    // capability and as 2 with it.
    EXPECT_EQ(MenuCommandController::ApplyAudioCommand(state, Command(Kind::VisualizationOff), {true, false, false})
                  .mixMode,
              2);
    EXPECT_EQ(Read(state), stored);
  }
}

TEST(MenuCommandController, EveryVisualizationIdIsAcceptedExactly) {
  // Walks the program's own effect table, so an effect added there is tested without a change
  // here. Each one starts from a fresh state and must report a change.
  for (const auto& effect : player_core::audio::kVisualizationEffects) {
    PlayerState state;
    const AudioCommandResult result =
        MenuCommandController::ApplyAudioCommand(state, Command(Kind::AudioVisualization, effect.id), {});
    EXPECT_TRUE(result.changed) << effect.id;
    EXPECT_EQ(result.effect, effect.id);
  }
  // Ids are matched byte for byte: a capital letter, a trailing blank or an empty id is refused.
  for (const char* id : {"Spectrum", "vumeter", "", "spectrum "}) {
    PlayerState state;
    EXPECT_FALSE(MenuCommandController::ApplyAudioCommand(state, Command(Kind::AudioVisualization, id), {}).changed)
        << id;
  }
}

TEST(MenuCommandController, OtherKindsAreNotAudioCommands) {
  for (Kind kind : {Kind::None, Kind::AutoResume, Kind::AudioOutput, Kind::OpenVideo}) {
    PlayerState state;
    // Both passthroughs on and a mode of 9 are just what an accepted headphone command would tidy
    // up. Finding them unchanged shows that no clean-up runs for kinds that are not handled here.
    Store(state, {true, true, 9});
    // The result must equal a default one, which means not handled. AudioOutput is among these
    // kinds, so choosing an output device does not go through this call.
    EXPECT_EQ(MenuCommandController::ApplyAudioCommand(state, Command(kind), {true, true, true}),
              AudioCommandResult{})
        << static_cast<int>(kind);
    EXPECT_EQ(Read(state), (AudioSettings{true, true, 9}));
  }
}

}  // namespace
