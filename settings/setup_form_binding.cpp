/*
 * Moves values between the settings record and the named controls of the settings form, in both
 * directions. Tables pair each check box with the record member it shows, and filling and reading
 * back walk the same tables, so the two directions cannot drift apart. Numbers are read into a
 * local that starts at the record's own value, then rounded or limited before they are stored. The
 * language boxes are read back as codes, and the visibility of the Polish service groups is worked
 * out from those, so it comes last. Nothing is kept here between calls.
 */
#include "settings/setup_form_binding.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "settings/polish_language.h"
#include "form/node_access.h"
#include "settings/setup_form_names.h"
#include "settings/language_codes.h"
#include "platform/settings_services.h"
#include "settings/subtitle_language_list.h"

namespace player_setup::core {
namespace {

namespace names = setup_form;

// A member pointer lets one loop serve every box. A row added to a table below is both shown and
// read back, except the snapshot row, which is shown separately as a radio pair.
struct CheckBox {
  const char* name;
  bool State::*member;
};

// The check boxes that SyncGeneralOptions reads back ("SnapShotDest2" is the radio pair).
constexpr CheckBox kGeneralChecks[] = {
    {names::kCOneWindow, &State::one_window},     {names::kCStopAfterMin, &State::stop_after_min},
    {names::kCFullScreenStart, &State::full_screen_start}, {names::kCBright, &State::bright},
    {names::kCShowPreview, &State::show_preview}, {names::kSnapShotDest2, &State::snapshot_dest},
    {names::kCRemoteOn, &State::remote_on},
};

// The check boxes that SyncSubtitleServiceOptions reads back.
constexpr CheckBox kServiceChecks[] = {
    {names::kCSubOS, &State::sub_os},
    {names::kCSubOS2, &State::sub_os2},
    {names::kCSubNapisy24Check, &State::sub_napisy24_check},
    {names::kCSubNapisy24Upl, &State::sub_napisy24_upload},
    {names::kCSubNapiCheck, &State::sub_napi_check},
    {names::kCSubNapiKill, &State::sub_napi_kill},
    {names::kCSubNapiUpl, &State::sub_napi_upload},
};

// The check boxes that only Save reads back.
constexpr CheckBox kSavedChecks[] = {
    {names::kCAutoStartNextFile, &State::auto_start_next_file},
    {names::kCIQLoadTXT, &State::iq_load_txt},
    {names::kChkLectorInsertAudioTrack, &State::lector_insert_audio_track},
};

// The volume to show, derived from the stored distance: volume 150 with distance 40 gives 110,
// volume 30 gives 0. The subtraction is done in 64 bits so that extreme members cannot overflow
// before the limits apply.
int SpeechVolume(const State& state) {
  const int64_t value = int64_t{state.volume} - state.ai_track_volume_div;
  return value < 1 ? 0 : (value > 200 ? 200 : static_cast<int>(value));
}

void ReadChecks(State& state, ui::fmx::Scene* scene, const CheckBox* begin, const CheckBox* end) {
  for (const CheckBox* c = begin; c != end; ++c) ui::fmx::get_node_checked(scene, c->name, &(state.*c->member));
}

// The three vectors run in parallel: entry i of each describes the same row, so every choice must
// add to all of them. The rows are set before one is selected by its value.
void FillSubtitleLanguages(const player::platform::SettingsServices& services, const State& state,
                           ui::fmx::Scene* scene) {
  std::vector<std::wstring> texts;
  std::vector<std::wstring> values;
  std::vector<int> images;
  for (auto& choice : SubtitleLanguageComboChoices(services, scene)) {
    texts.push_back(std::move(choice.text));
    values.push_back(std::move(choice.value));
    images.push_back(choice.image_index);
  }
  ui::fmx::set_node_items_with_values(scene, names::kCSubLang, texts, values);
  ui::fmx::set_node_item_image_indices(scene, names::kCSubLang, names::kFlagImageList, images);
  const std::wstring code = state.sub_lang.empty() ? services.system_language_code() : state.sub_lang;
  // When no row carries the code, the box shows a text instead, which GetSceneComboValue can still
  // read back.
  if (!ui::fmx::set_node_item_value(scene, names::kCSubLang, code.c_str())) {
    ui::fmx::set_node_text(scene, names::kCSubLang, LanguageTextFromCodeOrText(services, state.sub_lang).c_str());
  }
}

void FillLectorLanguages(const player::platform::SettingsServices& services, const State& state,
                         ui::fmx::Scene* scene) {
  std::vector<std::wstring> texts;
  std::vector<std::wstring> codes;
  for (const auto& item : kLanguageComboItems) {
    texts.emplace_back(item.text);
    codes.emplace_back(item.code);
  }
  ui::fmx::set_node_items_with_values(scene, names::kCLectorLang, texts, codes);
  std::vector<std::wstring> flags;
  ui::fmx::get_image_list_names(scene, names::kFlagImageList, &flags);
  std::vector<int> images;
  for (const auto& item : kLanguageComboItems) {
    // The form wants a position in the image list, so the flag's name is searched there without
    // regard to case, first match winning. A flag that is not found still adds -1, which keeps the
    // images in step with the rows.
    int index = -1;
    for (size_t j = 0; j < flags.size() && index < 0; ++j) {
      if (EqualInsensitive(flags[j], item.flag)) index = static_cast<int>(j);
    }
    images.push_back(index);
  }
  ui::fmx::set_node_item_image_indices(scene, names::kCLectorLang, names::kFlagImageList, images);
  // The member may hold a list text as well as a code, and the rows are keyed by code, so "German
  // (de)" is reduced to "de" before the selection.
  const std::wstring code = state.lector_lang.empty() ? services.system_language_code()
                                                      : LanguageCodeFromComboText(state.lector_lang);
  if (!ui::fmx::set_node_item_value(scene, names::kCLectorLang, code.c_str())) {
    ui::fmx::set_node_text(scene, names::kCLectorLang, LanguageTextFromCodeOrText(services, code).c_str());
  }
}

}  // namespace

// The limits are tested before rounding because converting a double outside the integer's range
// has no defined result. 2.5 gives 3 and -2.5 gives -3.
int32_t RoundToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(std::lround(value));
}

void ApplyStateToSetupScene(const player::platform::SettingsServices& services, const State& state,
                            ui::fmx::Scene* scene) {
  if (scene == nullptr) return;
  for (const auto& c : kGeneralChecks) {
    // The snapshot member belongs to two radio buttons. Setting it here when false would only
    // clear the second button and select neither; the line after the loops checks the chosen one.
    if (c.member != &State::snapshot_dest) ui::fmx::set_node_checked(scene, c.name, state.*c.member);
  }
  for (const auto& c : kSavedChecks) ui::fmx::set_node_checked(scene, c.name, state.*c.member);
  for (const auto& c : kServiceChecks) ui::fmx::set_node_checked(scene, c.name, state.*c.member);
  ui::fmx::set_node_checked(scene, state.snapshot_dest ? names::kSnapShotDest2 : names::kSnapShotDest1, true);

  ui::fmx::set_node_value(scene, names::kButtonSkipBack, state.skip_back_time);
  // The control counts in steps of 12.5: a stored 100 shows as 8, and SyncSaveOnlyOptions
  // multiplies it back.
  ui::fmx::set_node_value(scene, names::kFontVol, RoundToInt(state.font_vol / 12.5));
  ui::fmx::set_node_value(scene, names::kSpeechAIVolume, SpeechVolume(state));

  ui::fmx::set_node_text(scene, names::kESubOSUser, state.sub_os_user.c_str());
  ui::fmx::set_node_text(scene, names::kESubOSPass, state.sub_os_pass.c_str());

  ui::fmx::set_node_items(scene, names::kEFontName, services.enumerate_font_families());
  ui::fmx::set_node_text(scene, names::kEFontName, state.font_family.c_str());
  ui::fmx::set_node_font_family(scene, names::kPanelWzor, state.font_family.c_str());

  FillSubtitleLanguages(services, state, scene);
  FillLectorLanguages(services, state, scene);
  ApplySubtitleServiceVisibility(state, scene, player_core::IsPolishLanguage(services.system_language_code()));

  ui::fmx::set_node_text(scene, names::kERozoziZIUserEmail, state.lector_user_email.c_str());
  ui::fmx::set_node_text(scene, names::kERozoziZIUserCode, state.lector_user_code.c_str());
}

void SyncGeneralOptions(State* state, ui::fmx::Scene* scene) {
  if (state == nullptr || scene == nullptr) return;
  ReadChecks(*state, scene, std::begin(kGeneralChecks), std::end(kGeneralChecks));
  double skip = state->skip_back_time;
  ui::fmx::get_node_value(scene, names::kButtonSkipBack, &skip);
  state->skip_back_time = RoundToInt(skip);
}

void SyncSubtitleServiceOptions(State* state, ui::fmx::Scene* scene, bool polish_mode) {
  if (state == nullptr) return;
  if (scene != nullptr) {
    ReadChecks(*state, scene, std::begin(kServiceChecks), std::end(kServiceChecks));
    ui::fmx::get_node_text(scene, names::kESubOSUser, &state->sub_os_user);
    ui::fmx::get_node_text(scene, names::kESubOSPass, &state->sub_os_pass);
  }
  // Runs without a scene too: the member then comes back as its own fallback and is still reduced
  // to a code.
  state->sub_lang = LanguageCodeFromComboText(GetSceneComboValue(scene, names::kCSubLang, state->sub_lang));
  state->lector_lang = LanguageCodeFromComboText(GetSceneComboValue(scene, names::kCLectorLang, state->lector_lang));
  // Must follow the two assignments above, since the visibility depends on the languages just
  // read.
  ApplySubtitleServiceVisibility(*state, scene, polish_mode);
}

void SyncSaveOnlyOptions(State* state, ui::fmx::Scene* scene) {
  if (state == nullptr || scene == nullptr) return;
  ReadChecks(*state, scene, std::begin(kSavedChecks), std::end(kSavedChecks));
  double skip = state->skip_back_time;
  ui::fmx::get_node_value(scene, names::kButtonSkipBack, &skip);
  state->skip_back_time = RoundToInt(skip);
  double font = state->font_vol / 12.5;
  ui::fmx::get_node_value(scene, names::kFontVol, &font);
  // Rounded to a whole step first, then to a whole number: 7.4 becomes 7, then 87.5, stored as 88.
  // Showing 88 gives 7.04, so step 7 again, and repeated saves do not drift.
  state->font_vol = RoundToInt(RoundToInt(font) * 12.5);
  double speech = int64_t{state->volume} - state->ai_track_volume_div;
  ui::fmx::get_node_value(scene, names::kSpeechAIVolume, &speech);
  const int32_t shown = std::clamp(RoundToInt(speech), 0, 200);
  // The inverse of SpeechVolume: volume 150 with 110 shown stores 40. With volume 30 and distance
  // 40 the value starts at -10, is held at 0, and the distance becomes 30.
  state->ai_track_volume_div = state->volume - shown;
  ui::fmx::get_node_text(scene, names::kEFontName, &state->font_family);
  // Keeps the record's rule that the font family is never empty, even when the edit was cleared.
  if (state->font_family.empty()) state->font_family = L"Arial";
  ui::fmx::get_node_text(scene, names::kERozoziZIUserEmail, &state->lector_user_email);
  ui::fmx::get_node_text(scene, names::kERozoziZIUserCode, &state->lector_user_code);
}

std::wstring GetSceneComboValue(ui::fmx::Scene* scene, const char* combo_name, const std::wstring& fallback) {
  std::wstring value;
  // A selected item with an empty value counts as no selection, so the box's text is tried next.
  if (scene != nullptr && ui::fmx::get_node_item_value(scene, combo_name, &value) && !value.empty()) {
    return value;
  }
  std::wstring text = fallback;
  ui::fmx::get_node_text(scene, combo_name, &text);
  return text;
}

// One Polish language among the four tests is enough, and both groups always share the result.
void ApplySubtitleServiceVisibility(const State& state, ui::fmx::Scene* scene, bool polish_mode) {
  const bool visible = polish_mode || player_core::IsPolishLanguage(state.sel_lang) ||
                       player_core::IsPolishLanguage(state.sub_lang) ||
                       player_core::IsPolishLanguage(state.lector_lang);
  ui::fmx::set_node_visible(scene, names::kGSubNapisy24, visible);
  ui::fmx::set_node_visible(scene, names::kGSubNapi, visible);
}

}  // namespace player_setup::core
