// The subtitle language list of the settings form, built from the flag pictures of its
// image list "ImageFlag". Main thread (reads the scene); the form file's list on any thread.
#pragma once

#include <string>
#include <vector>

namespace player::platform {
class SettingsServices;
}
namespace ui::fmx {
struct Scene;
}

namespace player_setup::core {

struct SubtitleLanguageChoice {
  std::wstring text;     // the language's name in the user's language
  std::wstring value;    // the flag picture's name as it stands ("ua", "pb", "de")
  int image_index = -1;  // position in "ImageFlag", -1 for none
};

// One choice per flag the platform can name, sorted by name ignoring ASCII case ("ua"
// is named as "uk", "pb" as "pt-BR"); the voice-over list without pictures when the
// scene has no flags or none could be named. The scene may be null.
std::vector<SubtitleLanguageChoice> SubtitleLanguageComboChoices(
    const player::platform::SettingsServices& services, ui::fmx::Scene* scene);

// The values of SubtitleLanguageComboChoices, in order.
std::vector<std::wstring> SubtitleLanguageValues(const player::platform::SettingsServices& services,
                                                 ui::fmx::Scene* scene);

// The values SubtitleLanguageValues gives for the settings form, taken from the form file
// in the assets folder without building the form: for the record read before the forms.
// The voice-over list's values when the file or its flag list cannot be read.
std::vector<std::wstring> SubtitleLanguageValuesFromFormFile(const player::platform::SettingsServices& services);

}  // namespace player_setup::core
