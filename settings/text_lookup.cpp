#include "settings/text_lookup.h"

namespace player_setup::core {

const wchar_t* Text(const State* state, const char* key, const wchar_t* polish_default) {
  if (state != nullptr && key != nullptr) {
    const auto it = state->translations.find(key);
    if (it != state->translations.end()) return it->second.c_str();
  }
  return polish_default == nullptr ? L"" : polish_default;
}

}  // namespace player_setup::core
