// Text lookups for presentation tests: the Polish defaults, or a translation that marks
// every text with its key so a test sees which key was asked.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/playback_feedback.h"

namespace test {

inline player::core::playback_presentation::TextLookup PolishTexts() {
  return [](const player::platform::KeyedText& text) { return text.polish; };
}

// "<key>" for every key; the strings live as long as the returned lookup.
inline player::core::playback_presentation::TextLookup KeyTexts() {
  auto cache = std::make_shared<std::map<std::string, std::wstring>>();
  return [cache](const player::platform::KeyedText& entry) {
    const std::string key = entry.key;
    auto& text = (*cache)[key];
    text = L"<" + std::wstring(key.begin(), key.end()) + L">";
    return text.c_str();
  };
}

}  // namespace test
