#include "settings/text_lookup.h"

namespace player_setup::core {

const wchar_t* Text(const State* state, const KeyedText& text) {
  if (state != nullptr && text.key != nullptr) {
    const auto it = state->translations.find(text.key);
    if (it != state->translations.end()) return it->second.c_str();
  }
  return text.polish == nullptr ? L"" : text.polish;
}

}  // namespace player_setup::core
