// Language names through ICU. Any thread.
#pragma once

#include <string>

namespace player::platform {

// The name of the language tag (with its script and region, so "pt-BR" differs from
// "pt") in the language of `display_tag` ("pl-PL"; empty means English). Empty for an
// empty tag or one whose language ICU has no name for: ICU would echo the code back.
std::wstring LanguageDisplayName(const std::string& tag, const std::string& display_tag);

}  // namespace player::platform
