// The subtitle language list of the settings form, built from the flag pictures of its
// image list "ImageFlag". Main thread (reads the scene).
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

}  // namespace player_setup::core
