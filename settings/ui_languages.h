// The UI languages the player knows by language code: the stems of the translation files.
#pragma once

#include <string_view>

namespace player_setup::core {

struct UiLanguage {
  std::wstring_view code;
  std::wstring_view ui_name;
};

// Lookups take the first matching row; "Polski" stands for the built-in texts.
inline constexpr UiLanguage kUiLanguages[] = {
    {L"pl", L"Polski"},          {L"en", L"english"},
    {L"ar", L"arabic"},          {L"bg", L"bulgarian"},
    {L"cs", L"cesky"},           {L"zh", L"chinese"},
    {L"zh-hant", L"chinese-traditional"},
    {L"hr", L"croatian"},        {L"da", L"danish"},
    {L"nl", L"dutch"},           {L"es", L"espanol"},
    {L"fi", L"finnish"},         {L"fr", L"french"},
    {L"de", L"german"},          {L"el", L"greek"},
    {L"he", L"hebrew"},          {L"hi", L"hindi"},
    {L"hu", L"hungarian"},       {L"id", L"indonesian"},
    {L"it", L"italian"},         {L"ja", L"japanese"},
    {L"ko", L"korean"},          {L"no", L"norwegian"},
    {L"fa", L"persian"},         {L"pt", L"portugues"},
    {L"pt-br", L"portugues-br"}, {L"ro", L"romanian"},
    {L"ru", L"russian"},         {L"sr", L"serbian"},
    {L"sk", L"slovak"},          {L"sl", L"slovenian"},
    {L"sv", L"swedish"},         {L"th", L"thai"},
    {L"tr", L"turkish"},         {L"uk", L"ukrainian"},
    {L"vi", L"vietnamese"},
};

}  // namespace player_setup::core
