/*
 * Runs the interface-language change against fake settings services and checks the settings it
 * leaves and the calls it makes. One recorder is passed both as the feedback and as the language
 * ports, so a single list holds the calls of both and their order can be compared.
 */
#include "app/ui_language_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/state.h"
#include "tests/app/recorded_feedback.h"
#include "tests/settings/fake_settings_services.h"

namespace {

struct Recorder : test::RecordedFeedback, tl::app::LanguagePorts {
  bool agree = true;

  bool confirmServiceLanguages() override {
    calls.push_back("asked");
    return agree;
  }
  void applyFormsLanguage() override { calls.push_back("forms translated"); }
};

// Refusing changes only the service language: with "pl" set, agreement gives "en" and refusal
// keeps "pl", while the question, the save and the translation of the forms come in the same order
// either way.
TEST(UiLanguageCommand, AnotherLanguageAppliesAtOnceAndTheServiceLanguagesFollowWhenAgreed) {
  for (const bool agree : {true, false}) {
    test::FakeSettingsServices services;
    player_setup::State settings;
    settings.sel_lang = L"Polski";
    settings.lector_lang = L"pl";
    Recorder recorder;
    recorder.agree = agree;
    tl::app::ChangeUiLanguage(settings, services, nullptr, L"English", recorder, recorder);
    EXPECT_EQ(settings.sel_lang, L"English");
    EXPECT_EQ(settings.lector_lang, agree ? L"en" : L"pl");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"asked", "save", "forms translated"}));
    EXPECT_TRUE(recorder.messages.empty());
  }
}

// The second change reuses the same settings and recorder, so its expected calls hold only because
// the first one recorded nothing. Polish is stored and saved at once, but a message replaces the
// translation of the forms.
TEST(UiLanguageCommand, PolishWaitsForTheRestartAndTheCurrentLanguageDoesNothing) {
  test::FakeSettingsServices services;
  player_setup::State settings;
  settings.sel_lang = L"English";
  Recorder recorder;
  tl::app::ChangeUiLanguage(settings, services, nullptr, L"english", recorder, recorder);
  EXPECT_TRUE(recorder.calls.empty()) << "the same language, in any case";

  tl::app::ChangeUiLanguage(settings, services, nullptr, L"Polski", recorder, recorder);
  EXPECT_EQ(settings.sel_lang, L"Polski");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"asked", "save"})) << "the forms keep their texts";
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].find(L"Język polski"), 0u);
}

}  // namespace
