/*
 * Checks how the menu bar is built from the popup menus and how it behaves in use. Forms stands in
 * for the program: the builder finds a menu there, has it prepared and then picks items out of it
 * into four sections, while delivered commands end up in a call log. The last two tests use small
 * recorders of their own for the opening and closing of the bar and for the redraw. The logs are
 * compared as whole lists, so the order of the calls and any extra call count as much as their
 * presence.
 */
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
// preparation adds marked by a check; the delivered commands recorded.
struct Forms : tl::app::MenuBarPorts {
  // The tests below reach into this tree by position: in "PopupMenu", MView comes first with
  // MScreenMode as its first child, MSoundMode is second and MPlayList last. Moving an item here
  // changes what those tests remove.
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
  std::vector<std::string> calls;
  bool waiting = false;

  // The caller gets a copy, so whatever prepare marks on it never shows in menus. For an unknown
  // name out is left as it was.
  bool findMenu(const char* name, PopupMenu* out) override {
    const auto found = menus.find(name);
    if (found == menus.end()) return false;
    *out = found->second;
    return true;
  }
  // Marks only the top level of the menu; children keep the state they were declared with.
  void prepare(PopupMenu& menu) override {
    prepared.push_back(menu.name);
    for (PopupMenuItem& item : menu.items) item.checked = true;
  }
  bool blocked() override { return waiting; }
  void execute(const std::string& command) override { calls.push_back("run " + command); }
  void refreshTitles() override { calls.push_back("retitle"); }
};

std::vector<std::string> Names(const std::vector<PopupMenuItem>& items) {
  std::vector<std::string> names;
  for (const PopupMenuItem& item : items) names.push_back(item.name);
  return names;
}

TEST(MenuBarSections, FourSectionsFromThePreparedPopupMenusWithTheirExtraItems) {
  Forms forms;
  player_setup::State settings;
  const auto sections = tl::app::BuildMenuBarSections(settings, forms);
  EXPECT_EQ(forms.prepared, (std::vector<std::string>{"MenuOpen", "MenuTXT", "PopupMenu", "PopupMenuAudioTrack"}));
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].title, L"Plik");
  EXPECT_EQ(sections[0].name, "MenuOpen");
  // The first section is joined from two menus: both items of MenuOpen, then MAutoResume and
  // MPlayList from the top level of PopupMenu.
  EXPECT_EQ(Names(sections[0].items), (std::vector<std::string>{"MOpenVideo", "MRecent", "MAutoResume", "MPlayList"}));
  EXPECT_TRUE(sections[0].items[0].checked) << "prepared before it was copied";
  EXPECT_EQ(sections[1].title, L"Napisy");
  EXPECT_EQ(sections[1].name, "MenuTXT");
  EXPECT_EQ(sections[2].title, L"Obraz");
  EXPECT_EQ(sections[2].name, "MScreenMode");
  // The children of MScreenMode are lifted to the top of the section, followed by MFullScreen,
  // which sits beside that group under MView.
  EXPECT_EQ(Names(sections[2].items), (std::vector<std::string>{"MAsp16x9", "MFFlip90", "MFullScreen"}));
  EXPECT_EQ(sections[3].title, L"Dźwięk");
  // Again two sources: the child of MSoundMode, then the items of PopupMenuAudioTrack.
  EXPECT_EQ(Names(sections[3].items), (std::vector<std::string>{"MHeadphone", "MNarrator"}));
  for (const auto& section : sections) {
    for (const auto& item : section.items) EXPECT_TRUE(item.enabled) << item.name;
  }
}

TEST(MenuBarSections, TitlesFollowTheLanguageAndMissingExtrasAreLeftOut) {
  Forms forms;
  // The menu stays defined and only loses its items, so the build goes on; erasing the menu itself
  // would make it throw, as the next test shows.
  forms.menus["PopupMenuAudioTrack"].items.clear();
  forms.menus["PopupMenu"].items.pop_back();  // no "MPlayList"
  player_setup::State settings;
  settings.translations["MenuFile"] = L"File";
  settings.translations["SubtitleLabel"] = L"Subtitles";
  const auto sections = tl::app::BuildMenuBarSections(settings, forms);
  EXPECT_EQ(sections[0].title, L"File");
  EXPECT_EQ(sections[1].title, L"Subtitles");
  EXPECT_EQ(Names(sections[0].items), (std::vector<std::string>{"MOpenVideo", "MRecent", "MAutoResume"}));
  EXPECT_EQ(Names(sections[3].items), std::vector<std::string>{"MHeadphone"});
}

TEST(MenuBarSections, MissingDefinitionsEndTheStartWithTheirTexts) {
  player_setup::State settings;
  for (const char* menu : {"MenuOpen", "MenuTXT", "PopupMenu", "PopupMenuAudioTrack"}) {
    // Made anew in each round, so that exactly one definition is missing at a time.
    Forms forms;
    forms.menus.erase(menu);
    try {
      tl::app::BuildMenuBarSections(settings, forms);
      // Reached only when nothing was thrown. An exception not derived from std::runtime_error
      // passes the catch and fails the test as well.
      ADD_FAILURE() << menu;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Brak definicji FMX menu systemowego") << menu;
    }
  }
  for (const char* group : {"MScreenMode", "MSoundMode"}) {
    Forms forms;
    auto& items = forms.menus["PopupMenu"].items;
    if (std::string(group) == "MSoundMode") {
      // Index 1 is MSoundMode; the other branch removes MScreenMode, the first child of MView. The
      // menus themselves are all found here, so the error text is the one about groups.
      items.erase(items.begin() + 1);
    } else {
      items[0].children.erase(items[0].children.begin());
    }
    try {
      tl::app::BuildMenuBarSections(settings, forms);
      ADD_FAILURE() << group;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Brak grup obrazu/dźwięku w FMX") << group;
    }
  }
}

TEST(MenuBarSections, WhileADialogWaitsTopLevelItemsAreDisabledAndCommandsDropped) {
  Forms forms;
  forms.waiting = true;
  player_setup::State settings;
  const auto sections = tl::app::BuildMenuBarSections(settings, forms);
  for (const auto& section : sections) {
    for (const auto& item : section.items) {
      EXPECT_FALSE(item.enabled) << item.name;
      for (const auto& child : item.children) EXPECT_TRUE(child.enabled) << child.name;
    }
  }
  // A command that arrives while blocked is dropped and not kept for later: after waiting ends,
  // the log holds one run, from the second delivery, and the titles are refreshed after it.
  tl::app::DeliverMenuBarCommand("MAutoResume", forms);
  EXPECT_TRUE(forms.calls.empty());
  forms.waiting = false;
  tl::app::DeliverMenuBarCommand("MAutoResume", forms);
  EXPECT_EQ(forms.calls, (std::vector<std::string>{"run MAutoResume", "retitle"}));
}

TEST(MenuBarSections, TrackingBlocksFormInputUntilTheMediaMenuIsFree) {
  struct Tracking : tl::app::MenuBarTrackingPorts {
    std::vector<std::string> calls;
    bool busy = false;
    void closePopupMenu() override { calls.push_back("popup closed"); }
    void endTimelineHover() override { calls.push_back("hover ended"); }
    void showCursor() override { calls.push_back("cursor"); }
    // Logs the value it was given, so the closing of the bar can be told apart by whether input
    // was freed.
    void setExternalModal(bool modal) override { calls.push_back(modal ? "blocked" : "free"); }
    bool mediaMenuBusy() override { return busy; }
  };
  // Opening the bar gives the same four calls in both rounds. Closing it adds one more, which
  // passes on the state of the media menu: with busy true the form input stays blocked, with false
  // it is freed.
  for (const bool busy : {false, true}) {
    Tracking ports;
    ports.busy = busy;
    tl::app::MenuBarTracking(true, ports);
    tl::app::MenuBarTracking(false, ports);
    EXPECT_EQ(ports.calls, (std::vector<std::string>{"popup closed", "hover ended", "cursor", "blocked",
                                               busy ? "blocked" : "free"}));
  }
}

TEST(MenuBarSections, TheRedrawKeepsPlaybackAndNarratorGoingAndDrawsEveryWindow) {
  struct Redraw : tl::app::MenuBarRedrawPorts {
    std::vector<std::string> calls;
    uint64_t now = 1000;
    bool player = false;
    bool hasPlayer() override { return player; }
    void RefreshPlaybackUi() override { calls.push_back("refresh"); }
    uint64_t nowMs() override { return now; }
    void syncNarrator() override { calls.push_back("narrator"); }
    uint64_t narratorSyncIntervalMs() override { return 0; }  // still called: the timer paces it
    void DrawAllWindows() override { calls.push_back("draw"); }
  } ports;
  uint64_t deadline = 2000;
  // At 1000 there is no player and the deadline of 2000 lies ahead, so only the windows are drawn.
  tl::app::MenuBarRedraw(deadline, ports);
  EXPECT_EQ(ports.calls, std::vector<std::string>{"draw"});
  ports.player = true;
  ports.now = 2000;
  ports.calls.clear();
  // With a player and the time at 2000, a deadline equal to the present time already counts as
  // reached. The narrator is synced between the refresh and the drawing, and with an interval of 0
  // the deadline stays at 2000.
  tl::app::MenuBarRedraw(deadline, ports);
  EXPECT_EQ(ports.calls, (std::vector<std::string>{"refresh", "narrator", "draw"}));
  EXPECT_EQ(deadline, 2000u);
}

}  // namespace
