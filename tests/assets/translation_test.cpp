// The shipped English translation (assets/Lang/english.ini) covers every text key the program
// looks up and every text of the forms, and switching the UI language to it through the real
// settings code and the Linux settings services changes them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_keys.h"
#include "core/text_keys.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "host/text_keys.h"
#include "lector/text_keys.h"
#include "platform/posix_settings_services.h"
#include "platform/text_keys.h"
#include "platform/strict_utf8.h"
#include "settings/ini_document.h"
#include "settings/ini_file.h"
#include "settings/state_paths.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"
#include "settings/ui_language.h"
#include "subtitles/text_keys.h"
#include "tests/assets/asset_scenes.h"
#include "tests/support/temp_dir.h"

namespace test {
namespace {

using player_setup::core::detail::IniDocument;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// Every (key, Polish text) list of the program, whatever the layer that looks it up.
std::vector<std::pair<std::string, std::wstring>> AllTextKeys() {
  std::vector<std::pair<std::string, std::wstring>> keys;
  const auto add = [&](const auto& list) {
    for (const auto& row : list) keys.emplace_back(std::string(row.key), std::wstring(row.polish));
  };
  add(player_core::text_keys::kCoreTexts);
  add(player_setup::core::text_keys::kSettingsTexts);
  add(player::platform::text_keys::kPlatformTexts);
  add(tl::text_keys::kHostTexts);
  add(tl::app::text_keys::kAppTexts);
  add(player::core::subtitle_services::text_keys::kSubtitleTexts);
  add(player_core::lector_text_keys::kLectorTexts);
  return keys;
}

constexpr std::string_view kMenuKeyPrefix = "Screen_Menu.";

// A few keys fall back on different Polish texts where one folder shows them in different
// places (a translation gives them all one text), declared side by side in that folder's
// list; every other key is declared once and falls back on one text wherever it is shown.
struct KeyShownSeveralWays {
  std::string_view key;
  std::set<std::wstring> polish;
};
const KeyShownSeveralWays kKeysShownSeveralWays[] = {
    {"Muted", {L"Wyciszono", L"Wyciszenie"}},
    {"OpenSubSearching",
     {L"OpenSubtitles: wyszukiwanie...", L"OpenSubtitles: trwa pobieranie", L"NapiProjekt: wyszukiwanie napisów..."}},
    {"SubtitleDownloaded", {L"Napisy pobrane", L"napisy pobrane"}},
};

TEST(TextKeys, EveryKeyIsNamedAndFallsBackOnItsPolishTexts) {
  std::map<std::string, std::set<std::wstring>> polish_texts;
  for (const auto& [key, polish] : AllTextKeys()) {
    EXPECT_FALSE(key.empty()) << "a text without a key: " << testing::PrintToString(polish);
    EXPECT_FALSE(polish.empty()) << key;
    EXPECT_EQ(key.find_first_of(" =[]\t\r\n"), std::string::npos) << key << " cannot be a translation file key";
    polish_texts[key].insert(polish);
  }
  std::set<std::string> several;
  for (const KeyShownSeveralWays& row : kKeysShownSeveralWays) {
    EXPECT_EQ(polish_texts[std::string(row.key)], row.polish) << row.key;
    several.insert(std::string(row.key));
  }
  for (const auto& [key, texts] : polish_texts) {
    if (several.count(key) != 0) continue;
    EXPECT_EQ(texts.size(), 1u) << key << " falls back on " << testing::PrintToString(texts);
  }
}

// Texts the program writes into these nodes itself (times, counts, names, states): the forms
// carry a sample, not a text to translate.
constexpr std::string_view kTextsSetByTheProgram[] = {
    "LabelFileName", "LabelTime", "OSDText", "OSDTime", "SliderPosHintTime", "LRozoziZIMyTotal2",
    "LRozoziZIMyUsed2", "LRozoziZIMyAvailable2", "LProgressAI", "LRozoziZIStatus", "LRozoziZIMovieName",
    "btnOnline", "MessageText", "LStatus"};
// Names, which every language writes the same.
constexpr std::string_view kNames[] = {"LabelAboutName"};
// Texts that read the same in English.
const std::set<std::wstring> kSameInEnglish = {L"OpenSubtitles", L"Napisy24", L"NapiProjekt", L"16:9", L"4:3",
                                               L"Tolvane Remote…", L"Login:", L"E-mail:", L"OK", L"✓"};

bool Listed(std::span<const std::string_view> list, std::string_view name) {
  for (const std::string_view entry : list) {
    if (entry == name) return true;
  }
  return false;
}

class EnglishTranslationTest : public ::testing::Test {
 protected:
  EnglishTranslationTest()
      : services_(vlc_lib::platform::Utf8ToWide(AssetsFolder().string().c_str()),
                  vlc_lib::platform::Utf8ToWide(config_.path().string().c_str())) {
    EXPECT_TRUE(player_setup::core::InitializePaths(services_, &state_));
    const std::wstring path = std::wstring(state_.language_dir) + L"english.ini";
    EXPECT_TRUE(player_setup::core::detail::LoadIniFile(services_, path.c_str(), &english_)) << "no english.ini";
  }

  // The value the file gives a node of a scene translated with `prefix`, from the sections
  // in the order they are applied (the last one wins); null when no section names it.
  const std::wstring* FileText(const char* prefix, const std::string& node) const {
    const std::wstring* found = nullptr;
    for (const char* kind : {"Button", "Label", "Text", "CheckBox", "GroupBox", "TabSheet"}) {
      const auto* section = english_.find_section((std::string(prefix) + "_" + kind).c_str());
      if (section == nullptr) continue;
      const auto it = section->find(node);
      if (it != section->end()) found = &it->second;
    }
    return found;
  }

  TempDir config_;
  player::platform::PosixSettingsServices services_;
  player_setup::State state_;
  IniDocument english_;
  AssetFormServices forms_;
};

TEST_F(EnglishTranslationTest, EveryTextKeyOfTheProgramHasAnEnglishText) {
  const auto* runtime = english_.find_section("Runtime");
  const auto* menu = english_.find_section("Screen_Menu");
  ASSERT_NE(runtime, nullptr);
  ASSERT_NE(menu, nullptr);
  for (const auto& [key, polish] : AllTextKeys()) {
    if (key.starts_with(kMenuKeyPrefix)) {
      const auto it = menu->find(key.substr(kMenuKeyPrefix.size()));
      EXPECT_TRUE(it != menu->end() && !it->second.empty()) << "[Screen_Menu] lacks " << key;
    } else {
      const auto it = runtime->find(key);
      EXPECT_TRUE(it != runtime->end() && !it->second.empty()) << "[Runtime] lacks " << key;
    }
  }
}

TEST_F(EnglishTranslationTest, TheRuntimeSectionHoldsNoUnknownKey) {
  std::set<std::string> known;
  for (const auto& [key, polish] : AllTextKeys()) known.insert(key);
  for (const auto& [key, value] : *english_.find_section("Runtime")) {
    EXPECT_TRUE(known.count(key)) << "[Runtime] holds " << key << ", which nothing looks up";
  }
}

// The menu labels of the playback information text are the items' own texts: the form and the
// built-in text agree.
TEST_F(EnglishTranslationTest, MenuTextKeysAgreeWithTheMenuItemsOfTheForm) {
  SceneHandle top = LoadAssetScene(forms_, kMainForm, "PanelTopMenu");
  for (const auto& [key, polish] : AllTextKeys()) {
    if (!key.starts_with(kMenuKeyPrefix)) continue;
    const std::string item = key.substr(kMenuKeyPrefix.size());
    const ui::fmx::detail::MenuItemDef* found = nullptr;
    std::vector<const ui::fmx::detail::MenuItemDef*> stack;
    for (const auto& m : top->menus) {
      for (const auto& i : m.items) stack.push_back(&i);
    }
    while (!stack.empty() && found == nullptr) {
      const auto* i = stack.back();
      stack.pop_back();
      if (i->name == item) found = i;
      for (const auto& c : i->children) stack.push_back(&c);
    }
    if (item == "MClearLastOpen") continue;  // the clear row is made by the menu model
    ASSERT_NE(found, nullptr) << item;
    EXPECT_EQ(found->text, polish) << item;
  }
}

struct Translated {
  std::string root;
  const char* prefix;
  SceneHandle scene;
  std::map<std::string, std::wstring> polish;  // node name -> its text before
};

void RecordTexts(const Node& node, std::map<std::string, std::wstring>& out) {
  if (!node.text.empty() && node.kind != NodeKind::ComboBox && node.kind != NodeKind::Edit) {
    out[node.name] = node.text;
  }
  for (const auto& child : node.children) RecordTexts(*child, out);
}

TEST_F(EnglishTranslationTest, SwitchingToEnglishChangesEveryTextOfTheFormsAndMenus) {
  // The scenes of the form UI with the prefix the language code applies to each.
  std::vector<Translated> scenes;
  for (const FormScene& row : kFormScenes) {
    if (row.root == "ImageTOLLogo") continue;
    const char* prefix = row.root == "frmSetup"         ? "Setup"
                         : row.root == "OpenUrlDialog"  ? "OpenURL"
                         : row.root == "GenericMessage" ? "GenericMessage"
                         : row.root == "PasswordDlg"    ? "Password"
                                                        : "Screen";
    Translated t{std::string(row.root), prefix, LoadAssetScene(forms_, row), {}};
    ASSERT_NE(t.scene, nullptr) << row.root;
    RecordTexts(*t.scene->root, t.polish);
    scenes.push_back(std::move(t));
  }
  const auto scene = [&](std::string_view root) {
    for (auto& t : scenes) {
      if (t.root == root) return t.scene.get();
    }
    return static_cast<ui::fmx::Scene*>(nullptr);
  };
  std::map<std::string, std::wstring> polish_items;
  for (const auto& menu : scene("PanelTopMenu")->menus) {
    std::vector<const ui::fmx::detail::MenuItemDef*> stack;
    for (const auto& i : menu.items) stack.push_back(&i);
    while (!stack.empty()) {
      const auto* i = stack.back();
      stack.pop_back();
      if (!i->separator) polish_items[i->name] = i->text;
      for (const auto& c : i->children) stack.push_back(&c);
    }
  }

  // What the settings store does at start-up for a user who chose English, then what the
  // window helpers do for the other scenes.
  state_.sel_lang = L"english";
  player_setup::core::ApplyLanguage(services_, &state_, scene("PanelTopMenu"), scene("PanelBottomMenu"),
                                    scene("frmSetup"), scene("PanelColorControl"), scene("PanelList"),
                                    scene("PanelJestNapi"));
  for (auto& t : scenes) player_setup::core::ApplySceneLanguage(services_, &state_, t.scene.get(), t.prefix);

  for (auto& t : scenes) {
    for (const auto& [name, before] : t.polish) {
      if (Listed(kTextsSetByTheProgram, name) || Listed(kNames, name)) continue;
      const std::wstring* wanted = FileText(t.prefix, name);
      if (wanted == nullptr) {
        ADD_FAILURE() << "[" << t.prefix << "_*] does not name " << name << " of " << t.root;
        continue;
      }
      std::wstring now;
      ASSERT_TRUE(ui::fmx::get_node_text(t.scene.get(), name.c_str(), &now));
      EXPECT_EQ(now, *wanted) << name;
      if (!kSameInEnglish.count(before)) {
        EXPECT_NE(now, before) << name << " reads the same in English";
      }
    }
  }
  const auto* menu_section = english_.find_section("Screen_Menu");
  ASSERT_NE(menu_section, nullptr);
  for (const auto& [name, before] : polish_items) {
    const auto it = menu_section->find(name);
    if (it == menu_section->end()) {
      ADD_FAILURE() << "[Screen_Menu] does not name " << name;
      continue;
    }
    if (!kSameInEnglish.count(before)) {
      EXPECT_NE(it->second, before) << name << " reads the same in English";
    }
    // Every scene's own copy of the menus was translated, whichever the media menu asks.
    for (auto& t : scenes) {
      if (t.prefix != std::string_view("Screen")) continue;
      std::vector<const ui::fmx::detail::MenuItemDef*> stack;
      for (const auto& m : t.scene->menus) {
        for (const auto& i : m.items) stack.push_back(&i);
      }
      while (!stack.empty()) {
        const auto* i = stack.back();
        stack.pop_back();
        if (i->name == name) {
          EXPECT_EQ(i->text, it->second) << name << " in " << t.root;
        }
        for (const auto& c : i->children) stack.push_back(&c);
      }
    }
  }

  EXPECT_EQ(state_.settings_title, L"Tolvane - Settings");
  EXPECT_EQ(state_.open_media_title, L"Tolvane - Open a file");
  EXPECT_EQ(state_.open_subtitle_title, L"Tolvane - Choose subtitles");
  EXPECT_EQ(state_.snapshot_folder_title, L"Where to save the snapshot?");
  EXPECT_EQ(state_.all_files_label, L"All files");
  EXPECT_STREQ(player_setup::core::Text(&state_, player::core::subtitle_services::text_keys::kPlayVideoFirst),
               L"Open a movie first.");
  EXPECT_STREQ(player_setup::core::Text(&state_, player_core::text_keys::kScreenMenuClearLastOpen),
               L"Clear the list");
  const std::wstring question = player_setup::core::Text(&state_, player::platform::text_keys::kChangeServiceLanguages);
  EXPECT_NE(question.find(L'\n'), std::wstring::npos) << "a bar in the file starts a new line";
}

}  // namespace
}  // namespace test
