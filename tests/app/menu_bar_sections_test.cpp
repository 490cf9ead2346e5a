#include "app/menu_bar_sections.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/state.h"

namespace {

using ui::fmx::PopupMenu;
using ui::fmx::PopupMenuItem;

PopupMenuItem Item(const std::string& name, const std::wstring& text, std::vector<PopupMenuItem> children = {}) {
  PopupMenuItem item;
  item.name = name;
  item.text = text;
  item.children = std::move(children);
  return item;
}

// The four popup menus as the form files declare them, with what the media menu's
// preparation adds marked by a check.
struct Forms {
  std::map<std::string, PopupMenu> menus{
      {"MenuOpen", {"MenuOpen", {Item("MOpenVideo", L"Otwórz"), Item("MRecent", L"Ostatnie")}}},
      {"MenuTXT", {"MenuTXT", {Item("MTXTSearch", L"Wczytaj napisy")}}},
      {"PopupMenu",
       {"PopupMenu",
        {Item("MView", L"Widok",
              {Item("MScreenMode", L"Obraz", {Item("MAsp16x9", L"16:9"), Item("MFFlip90", L"Obróć")}),
               Item("MFullScreen", L"Pełny ekran")}),
         Item("MSoundMode", L"Dźwięk", {Item("MHeadphone", L"Słuchawki")}), Item("MAutoResume", L"Wznawiaj"),
         Item("MPlayList", L"Playlista")}}},
      {"PopupMenuAudioTrack", {"PopupMenuAudioTrack", {Item("MNarrator", L"Lektor")}}},
  };
  std::vector<std::string> prepared;
  bool blocked = false;

  tl::app::MenuBarPorts Ports() {
    tl::app::MenuBarPorts ports;
    ports.findMenu = [this](const char* name, PopupMenu* out) {
      const auto found = menus.find(name);
      if (found == menus.end()) return false;
      *out = found->second;
      return true;
    };
    ports.prepare = [this](PopupMenu& menu) {
      prepared.push_back(menu.name);
      for (PopupMenuItem& item : menu.items) item.checked = true;
    };
    ports.blocked = [this] { return blocked; };
    return ports;
  }
};

std::vector<std::string> Names(const std::vector<PopupMenuItem>& items) {
  std::vector<std::string> names;
  for (const PopupMenuItem& item : items) names.push_back(item.name);
  return names;
}

TEST(MenuBarSections, FourSectionsFromThePreparedPopupMenusWithTheirExtraItems) {
  Forms forms;
  player_setup::State settings;
  const auto sections = tl::app::BuildMenuBarSections(settings, forms.Ports());
  EXPECT_EQ(forms.prepared, (std::vector<std::string>{"MenuOpen", "MenuTXT", "PopupMenu", "PopupMenuAudioTrack"}));
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].title, L"Plik");
  EXPECT_EQ(sections[0].name, "MenuOpen");
  EXPECT_EQ(Names(sections[0].items), (std::vector<std::string>{"MOpenVideo", "MRecent", "MAutoResume", "MPlayList"}));
  EXPECT_TRUE(sections[0].items[0].checked) << "prepared before it was copied";
  EXPECT_EQ(sections[1].title, L"Napisy");
  EXPECT_EQ(sections[1].name, "MenuTXT");
  EXPECT_EQ(sections[2].title, L"Obraz");
  EXPECT_EQ(sections[2].name, "MScreenMode");
  EXPECT_EQ(Names(sections[2].items), (std::vector<std::string>{"MAsp16x9", "MFFlip90", "MFullScreen"}));
  EXPECT_EQ(sections[3].title, L"Dźwięk");
  EXPECT_EQ(Names(sections[3].items), (std::vector<std::string>{"MHeadphone", "MNarrator"}));
  for (const auto& section : sections) {
    for (const auto& item : section.items) EXPECT_TRUE(item.enabled) << item.name;
  }
}

TEST(MenuBarSections, TitlesFollowTheLanguageAndMissingExtrasAreLeftOut) {
  Forms forms;
  forms.menus["PopupMenuAudioTrack"].items.clear();
  forms.menus["PopupMenu"].items.pop_back();  // no "MPlayList"
  player_setup::State settings;
  settings.translations["MenuFile"] = L"File";
  settings.translations["SubtitleLabel"] = L"Subtitles";
  const auto sections = tl::app::BuildMenuBarSections(settings, forms.Ports());
  EXPECT_EQ(sections[0].title, L"File");
  EXPECT_EQ(sections[1].title, L"Subtitles");
  EXPECT_EQ(Names(sections[0].items), (std::vector<std::string>{"MOpenVideo", "MRecent", "MAutoResume"}));
  EXPECT_EQ(Names(sections[3].items), std::vector<std::string>{"MHeadphone"});
}

TEST(MenuBarSections, MissingDefinitionsEndTheStartWithTheirTexts) {
  player_setup::State settings;
  for (const char* menu : {"MenuOpen", "MenuTXT", "PopupMenu", "PopupMenuAudioTrack"}) {
    Forms forms;
    forms.menus.erase(menu);
    try {
      tl::app::BuildMenuBarSections(settings, forms.Ports());
      ADD_FAILURE() << menu;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Brak definicji FMX menu systemowego") << menu;
    }
  }
  for (const char* group : {"MScreenMode", "MSoundMode"}) {
    Forms forms;
    auto& items = forms.menus["PopupMenu"].items;
    if (std::string(group) == "MSoundMode") {
      items.erase(items.begin() + 1);
    } else {
      items[0].children.erase(items[0].children.begin());
    }
    try {
      tl::app::BuildMenuBarSections(settings, forms.Ports());
      ADD_FAILURE() << group;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Brak grup obrazu/dźwięku w FMX") << group;
    }
  }
}

TEST(MenuBarSections, WhileADialogWaitsTopLevelItemsAreDisabledAndCommandsDropped) {
  Forms forms;
  forms.blocked = true;
  player_setup::State settings;
  const auto sections = tl::app::BuildMenuBarSections(settings, forms.Ports());
  for (const auto& section : sections) {
    for (const auto& item : section.items) {
      EXPECT_FALSE(item.enabled) << item.name;
      for (const auto& child : item.children) EXPECT_TRUE(child.enabled) << child.name;
    }
  }
  std::vector<std::string> calls;
  const auto execute = [&](const std::string& command) { calls.push_back("run " + command); };
  const auto refresh = [&] { calls.push_back("retitle"); };
  tl::app::DeliverMenuBarCommand("MAutoResume", forms.Ports(), execute, refresh);
  EXPECT_TRUE(calls.empty());
  forms.blocked = false;
  tl::app::DeliverMenuBarCommand("MAutoResume", forms.Ports(), execute, refresh);
  EXPECT_EQ(calls, (std::vector<std::string>{"run MAutoResume", "retitle"}));
}

TEST(MenuBarSections, TrackingBlocksFormInputUntilTheMediaMenuIsFree) {
  for (const bool busy : {false, true}) {
    std::vector<std::string> calls;
    tl::app::MenuBarTrackingPorts ports;
    ports.closePopupMenu = [&] { calls.push_back("popup closed"); };
    ports.endTimelineHover = [&] { calls.push_back("hover ended"); };
    ports.showCursor = [&] { calls.push_back("cursor"); };
    ports.setExternalModal = [&](bool modal) { calls.push_back(modal ? "blocked" : "free"); };
    ports.mediaMenuBusy = [&] { return busy; };
    tl::app::MenuBarTracking(true, ports);
    tl::app::MenuBarTracking(false, ports);
    EXPECT_EQ(calls, (std::vector<std::string>{"popup closed", "hover ended", "cursor", "blocked",
                                               busy ? "blocked" : "free"}));
  }
}

TEST(MenuBarSections, TheRedrawKeepsPlaybackAndNarratorGoingAndDrawsEveryWindow) {
  std::vector<std::string> calls;
  uint64_t now = 1000;
  bool player = false;
  tl::app::MenuBarRedrawPorts ports;
  ports.hasPlayer = [&] { return player; };
  ports.refreshPlayback = [&] { calls.push_back("refresh"); };
  ports.nowMs = [&] { return now; };
  ports.syncNarrator = [&] { calls.push_back("narrator"); };
  ports.narratorSyncIntervalMs = [] { return uint64_t{0}; };  // still called: the timer paces it
  ports.drawAllWindows = [&] { calls.push_back("draw"); };
  uint64_t deadline = 2000;
  tl::app::MenuBarRedraw(deadline, ports);
  EXPECT_EQ(calls, std::vector<std::string>{"draw"});
  player = true;
  now = 2000;
  calls.clear();
  tl::app::MenuBarRedraw(deadline, ports);
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "narrator", "draw"}));
  EXPECT_EQ(deadline, 2000u);
}

}  // namespace
