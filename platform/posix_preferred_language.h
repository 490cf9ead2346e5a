// The user's first preferred language as the environment gives it, in the order gettext
// reads it: LANGUAGE (a ":" list, honoured only when the locale is not C), else LC_ALL,
// LC_MESSAGES, LANG. Pure apart from the given variable lookup; any thread.
#pragma once

#include <functional>
#include <string>

namespace player::platform {

// Returns a variable's value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The first preferred language as a tag with script and region: "pl_PL.UTF-8" gives
// "pl-PL", "sr_RS@latin" "sr-Latn-RS". Empty for the C locale, nothing set, or text that
// is no locale name.
std::string PreferredLocaleTag(const EnvironmentLookup& lookup);

// The tag's language in lower case ("pl" for "pl-PL"); empty for an empty tag.
std::string LanguageOfLocaleTag(const std::string& tag);

}  // namespace player::platform
