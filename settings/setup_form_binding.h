// Between the settings record and the controls of the settings form "frmSetup". A null
// scene, or a control the scene lacks, leaves the record (or the form) as it is. Main
// thread.
#pragma once

#include <string>

#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}
namespace ui::fmx {
struct Scene;
}

namespace player_setup::core {

// Fills every control of the form from the record: check boxes, the snapshot radio pair,
// the three value controls, the edits, the font list, both language lists with their
// flags, and the Polish service groups' visibility. Used by Load.
void ApplyStateToSetupScene(const player::platform::SettingsServices& services, const State& state,
                            ui::fmx::Scene* setup_form);

// The general options back into the record (check boxes, snapshot place, skip step).
void SyncGeneralOptions(State* state, ui::fmx::Scene* setup_form);

// The subtitle-service options, logins and both language lists back into the record
// (list texts become codes: "German (de)" gives "de", also without a scene), then the
// Polish service groups' visibility.
void SyncSubtitleServiceOptions(State* state, ui::fmx::Scene* setup_form, bool polish_mode);

// What only a save reads back: the check boxes "cAutoStartNextFile", "CIQLoadTXT" and
// "chkLectorInsertAudioTrack", the skip step, FontVol (x 12.5 after rounding), the
// voice-over volume (as its distance below `volume`, the shown value held in 0..200),
// the font family (empty gives "Arial") and the voice-over account. A missing control
// reads as the member's own value, so the rounding and limits still apply.
void SyncSaveOnlyOptions(State* state, ui::fmx::Scene* setup_form);

// The box's selected value (or text) when not empty; else the fallback, or the box's
// text when the scene has a node of that name.
std::wstring GetSceneComboValue(ui::fmx::Scene* scene, const char* combo_name, const std::wstring& fallback);

// "GSubNapisy24" and "GSubNapi" are shown in Polish mode or when the UI, subtitle or
// voice-over language is Polish, hidden otherwise.
void ApplySubtitleServiceVisibility(const State& state, ui::fmx::Scene* setup_form, bool polish_mode);

// Nearest integer, halves away from zero; NaN gives 0 and the int32 range bounds it.
int32_t RoundToInt(double value);

}  // namespace player_setup::core
